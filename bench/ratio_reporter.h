// A console reporter that also keeps each run's time, so a benchmark can
// print ratios between runs of the same process (the machines are noisy; a
// reference measured in the same run is the only fair comparison).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace ux::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      if (r.run_type == Run::RT_Iteration) seconds_[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double Time(const std::string& name) const {
    auto it = seconds_.find(name);
    return it == seconds_.end() ? 0.0 : it->second;
  }
  void PrintRatio(const char* label, const std::string& a, const std::string& b) const {
    const double ta = Time(a), tb = Time(b);
    if (ta > 0 && tb > 0) std::printf("%-52s %8.2fx\n", label, ta / tb);
  }

 private:
  std::map<std::string, double> seconds_;
};

}  // namespace ux::bench
