/*
 * Collects each benchmark's times in milliseconds as the usual console table prints, then, once
 * all runs are over, reduces them to medians and prints the ratio of each compared pair, followed
 * by every median.
 */
#include "ratio_reporter.h"

#include <algorithm>
#include <cstdio>

namespace chtets::bench {

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& r : runs) {
    // Repetitions of one benchmark share its name without "/repeats:N".
    const std::string name =
        r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
    // The time comes in the benchmark's own unit: 2500 in microseconds gives 2500 * 1e3 / 1e6 =
    // 2.5 ms.
    const double ms = r.GetAdjustedRealTime() * 1e3 / benchmark::GetTimeUnitMultiplier(r.time_unit);
    if (r.run_type == Run::RT_Iteration && r.iterations > 0) ms_[name].push_back(ms);
    // With only the aggregates reported, their median is all there is.
    if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
      reported_median_[name] = {ms, static_cast<size_t>(r.repetitions)};
    }
  }
  ConsoleReporter::ReportRuns(runs);
}

void RatioReporter::Finalize() {
  ConsoleReporter::Finalize();
  std::map<std::string, Median> median = reported_median_;
  for (auto& [name, times] : ms_) {
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    // Replaces any reported median; an even count averages the middle two, so 1, 2, 4, 9 gives 3.
    median[name] = {n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2, n};
  }
  std::printf("\n");
  for (const auto& [figure, baseline] : pairs_) {
    auto f = median.find(figure);
    auto b = median.find(baseline);
    // A pair is skipped when either side has no median, as when a filter left it out, or when the
    // baseline cannot be divided by.
    if (f == median.end() || b == median.end() || b->second.ms <= 0) continue;
    std::printf("%s: %.3f ms = %.2f x %s (%.3f ms)\n", figure.c_str(), f->second.ms,
                f->second.ms / b->second.ms, baseline.c_str(), b->second.ms);
  }
  for (const auto& [name, m] : median) {
    std::printf("%s: %.4f ms (median of %zu)\n", name.c_str(), m.ms, m.of);
  }
}

}  // namespace chtets::bench
