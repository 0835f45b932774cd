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
#include "support/trace_game.h"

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
  const ProgramRun run = RunProgram("ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy " +
                                    std::string(MX_TRACE_RUNNER) + " -game " + dir / "game.ios" + " " + switches +
                                    " 2>/dev/null");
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

std::vector<std::string> Golden() {
  std::ifstream file(std::string(MX_FIXTURES_DIR) + "/trace_golden.txt");
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

TEST(TraceRunner, GoldenTraceOfAWholeRun) {
  const Trace trace = RunTrace(TraceGameFile(), "-steps 3");
  EXPECT_EQ(trace.status, 0);
  EXPECT_EQ(trace.lines, Golden());
}

TEST(TraceRunner, HeadlessEndsAfterTheFirstRoomsCreationCode) {
  const struct {
    bool fails;
    int status;  // the game's return code: 1 after a reported error
  } cases[] = {{false, 0}, {true, 1}};
  for (const auto& c : cases) {
    TraceGameOptions options;
    options.room0CodeFails = c.fails;
    const Trace trace = RunTrace(TraceGameFile(options), "-headless");
    EXPECT_EQ(trace.status, c.status);
    // The start of a whole run up to the room's creation code, then nothing (no Room Start).
    const std::vector<std::string> golden = Golden();
    ASSERT_FALSE(trace.lines.empty());
    EXPECT_EQ(trace.lines.back().rfind("code " + std::to_string(kRoom0Creation) + ":", 0), 0u) << trace.lines.back();
    ASSERT_LE(trace.lines.size(), golden.size());
    EXPECT_TRUE(std::equal(trace.lines.begin(), trace.lines.end(), golden.begin()));
  }
}

}  // namespace
