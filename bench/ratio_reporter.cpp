#include "ratio_reporter.h"

#include <cstdio>

namespace chtets::bench {

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& r : runs) {
    if (r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
    ms_[r.benchmark_name()] = r.GetAdjustedRealTime() * 1e3 /
                              benchmark::GetTimeUnitMultiplier(r.time_unit);
  }
  ConsoleReporter::ReportRuns(runs);
}

void RatioReporter::Finalize() {
  ConsoleReporter::Finalize();
  std::printf("\n");
  for (const auto& [figure, baseline] : pairs_) {
    auto f = ms_.find(figure);
    auto b = ms_.find(baseline);
    if (f == ms_.end() || b == ms_.end() || b->second <= 0) continue;
    std::printf("%s: %.3f ms = %.2f x %s (%.3f ms)\n", figure.c_str(), f->second,
                f->second / b->second, baseline.c_str(), b->second);
  }
  for (const auto& [name, ms] : ms_) std::printf("%s: %.4f ms\n", name.c_str(), ms);
}

}  // namespace chtets::bench
