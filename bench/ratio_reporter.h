#pragma once
// A console reporter that also keeps each run's real time per iteration by name, so a benchmark program can
// print the ratios of its runs at the end.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  // times[numerator] / times[denominator], or 0 when either is missing.
  double Ratio(const std::string& numerator, const std::string& denominator) const {
    auto n = times.find(numerator), d = times.find(denominator);
    return n != times.end() && d != times.end() && d->second > 0 ? n->second / d->second : 0.0;
  }
  std::map<std::string, double> times;
};
