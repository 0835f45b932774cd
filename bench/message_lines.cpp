// A message of one long line laid out in the rows of the system's message box (56 characters, broken at
// blanks), at 400 KB and at 4 MB. Prints the ratio of the two: about 10 where the time grows with the text's
// length, about 100 where it grows with its square.
#include "host/message_lines.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "host/error_window.h"
#include "ratio_reporter.h"

namespace {

std::string OneLine(size_t bytes) {
  std::string line;
  line.reserve(bytes + 16);
  for (size_t i = 0; line.size() < bytes; ++i) line += "\"key" + std::to_string(i) + "\":[1,2.5,\"text\"], ";
  line.resize(bytes);
  return line;
}

void BM_WrapOneLine(benchmark::State& state) {
  const std::string line = OneLine(static_cast<size_t>(state.range(0)));
  size_t rows = 0;
  for (auto _ : state) {
    const auto laid = MessageLines(line, [](const std::string& row) {
      return MessageCharacterCount(row) <= static_cast<size_t>(kMessageBoxColumns);
    });
    rows = laid.size();
    benchmark::DoNotOptimize(rows);
  }
  if (rows < line.size() / kMessageBoxColumns) state.SkipWithError("the line was not laid out in rows");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_WrapOneLine)->Arg(400 << 10)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  if (!RunBenchmarks(argc, argv, reporter)) return 1;
  std::printf("one line laid out in rows: 4 MB / 400 KB = %.1f (10 is linear)\n",
              reporter.Ratio("BM_WrapOneLine/4194304", "BM_WrapOneLine/409600"));
  return 0;
}
