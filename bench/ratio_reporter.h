#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace chtets::bench {

// Prints the usual table, then each measured figure beside its baseline
// measured in the same run, as "name: X ms = R x baseline", each the median
// of all its repetitions.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // figure and baseline are benchmark names as registered.
  void Compare(std::string figure, std::string baseline) {
    pairs_.emplace_back(std::move(figure), std::move(baseline));
  }

  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

 private:
  // Every repetition's time of each benchmark, in ms.
  std::map<std::string, std::vector<double>> ms_;
  struct Median {
    double ms;
    size_t of;  // repetitions
  };
  // The median of each benchmark as its aggregate reports it, for a run
  // that reports only the aggregates.
  std::map<std::string, Median> reported_median_;
  std::vector<std::pair<std::string, std::string>> pairs_;
};

}  // namespace chtets::bench
