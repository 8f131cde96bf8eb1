#include "ratio_reporter.h"

#include <algorithm>
#include <cstdio>

namespace chtets::bench {

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& r : runs) {
    if (r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
    // Repetitions of one benchmark share its name without "/repeats:N".
    const std::string name =
        r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
    ms_[name].push_back(r.GetAdjustedRealTime() * 1e3 /
                        benchmark::GetTimeUnitMultiplier(r.time_unit));
  }
  ConsoleReporter::ReportRuns(runs);
}

void RatioReporter::Finalize() {
  ConsoleReporter::Finalize();
  std::map<std::string, double> median;
  for (auto& [name, times] : ms_) {
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    median[name] = n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
  }
  std::printf("\n");
  for (const auto& [figure, baseline] : pairs_) {
    auto f = median.find(figure);
    auto b = median.find(baseline);
    if (f == median.end() || b == median.end() || b->second <= 0) continue;
    std::printf("%s: %.3f ms = %.2f x %s (%.3f ms)\n", figure.c_str(), f->second,
                f->second / b->second, baseline.c_str(), b->second);
  }
  for (const auto& [name, ms] : median) {
    std::printf("%s: %.4f ms (median of %zu)\n", name.c_str(), ms, ms_[name].size());
  }
}

}  // namespace chtets::bench
