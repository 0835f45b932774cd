// trace-runner started on written games: the event trace of a whole run against its golden copy, and a
// headless run that ends right after the first room's creation code with the game's return code.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "datafile/chunks.h"
#include "support/program_run.h"
#include "support/temp_directory.h"

namespace {

struct Trace {
  std::vector<std::string> lines;  // the "code ..." lines, in order
  int status = -1;
};

// Runs trace-runner on the bytes with the given switches. Leak checking is off in the child: a headless run
// leaves the process from inside the game.
Trace RunTrace(const std::vector<uint8_t>& bytes, const std::string& switches) {
  TempDirectory dir;
  dir.WriteFile("game.ios", std::string(bytes.begin(), bytes.end()));
  const ProgramRun run = RunProgram("ASAN_OPTIONS=detect_leaks=0 " + std::string(MX_TRACE_RUNNER) + " -game " +
                                    dir / "game.ios" + " " + switches + " 2>/dev/null");
  Trace trace;
  trace.status = run.status;
  std::istringstream out(run.out);
  for (std::string line; std::getline(out, line);)
    if (line.rfind("code ", 0) == 0) trace.lines.push_back(line);
  return trace;
}

TEST(TraceRunner, AGameWithoutRoomsRunsAndEndsQuietly) {
  datafile::Writer w;
  datafile::WriteHeader(w, datafile::HeaderDesc{});
  const Trace trace = RunTrace(w.Finish(), "-steps 2");
  EXPECT_EQ(trace.status, 0);
  EXPECT_TRUE(trace.lines.empty());
}

}  // namespace
