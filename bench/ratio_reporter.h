#pragma once
// A console reporter that also keeps each run's real time per iteration by name, so a benchmark program can
// print the ratios of its runs at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// A console reporter that counts the runs a benchmark ended with an error (State::SkipWithError): such a run
// measured nothing, so the program prints no figure and ends with status 1 (RunBenchmarks).
class CheckedReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.error_occurred) ++failedRuns;
    ConsoleReporter::ReportRuns(runs);
  }
  int failedRuns = 0;
};

class RatioReporter : public CheckedReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (!run.error_occurred) times[run.benchmark_name()] = run.GetAdjustedRealTime();
    CheckedReporter::ReportRuns(runs);
  }
  // times[numerator] / times[denominator], or 0 when either is missing.
  double Ratio(const std::string& numerator, const std::string& denominator) const {
    auto n = times.find(numerator), d = times.find(denominator);
    return n != times.end() && d != times.end() && d->second > 0 ? n->second / d->second : 0.0;
  }
  std::map<std::string, double> times;
};

// Runs the registered benchmarks, reporting through `reporter`: false when the command line holds arguments
// the library does not know or when a run ended with an error (the program then ends with status 1, printing
// no figure).
inline bool RunBenchmarks(int argc, char** argv, CheckedReporter& reporter) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.failedRuns == 0) return true;
  std::fflush(stdout);
  std::fprintf(stderr, "%d benchmark run(s) ended with an error: nothing was measured\n", reporter.failedRuns);
  return false;
}

// A benchmark program's main that prints nothing past the runs: status 1 when a run ended with an error.
inline int RunCheckedBenchmarks(int argc, char** argv) {
  CheckedReporter reporter;
  return RunBenchmarks(argc, argv, reporter) ? 0 : 1;
}

// Two roads of one workload measured per size n: the runs "<numerator>/<n>" and "<denominator>/<n>", printed
// as "<title> <n>: mean step A us (<numeratorRoad>), B us (<denominatorRoad>), ratio A / B".
struct RoadComparison {
  const char* title;
  const char* numerator;
  const char* numeratorRoad;
  const char* denominator;
  const char* denominatorRoad;
  std::vector<int> sizes;
};

// A benchmark program's main: runs the registered benchmarks, then prints the comparison for each size both
// roads ran.
inline int RunRoadComparison(int argc, char** argv, const RoadComparison& c) {
  RatioReporter reporter;
  if (!RunBenchmarks(argc, argv, reporter)) return 1;
  for (int n : c.sizes) {
    const std::string a = std::string(c.numerator) + "/" + std::to_string(n);
    const std::string b = std::string(c.denominator) + "/" + std::to_string(n);
    if (reporter.times.count(a) == 0 || reporter.times.count(b) == 0) continue;
    std::printf("%s %d: mean step %.1f us (%s), %.1f us (%s), ratio %.3f\n", c.title, n, reporter.times[a],
                c.numeratorRoad, reporter.times[b], c.denominatorRoad, reporter.Ratio(a, b));
  }
  return 0;
}

// A benchmark program's main for one comparison: runs the registered benchmarks, then prints `format` with
// the ratio of the run `numerator` to the run `denominator`.
inline int RunAndPrintRatio(int argc, char** argv, const char* format, const char* numerator,
                            const char* denominator) {
  RatioReporter reporter;
  if (!RunBenchmarks(argc, argv, reporter)) return 1;
  std::printf(format, reporter.Ratio(numerator, denominator));
  return 0;
}
