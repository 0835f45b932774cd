// The leak checker as the test trees run it, shown on a probe program (tests/host/leak_check/leak_probe.cpp).
// A library that keeps a heap block only in its own static data and is then closed (as a GL context's close
// unloads its driver) leaves the block unreachable, and the checker reports it; pinned with
// PinLibrariesLoadedSince (os/loaded_libraries.h), as the context seam pins what its open loaded, the library
// stays loaded and the checker is quiet. A deliberate leak of the runtime's is still reported under both GL
// test environments after the probe has opened and closed the contexts they serve, so no remedy for the
// driver's blocks may switch the checker off for the project's code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace {
constexpr const char* kLeakReport = "LeakSanitizer: detected memory leaks";

// The lines of an environment file written by cmake/TestEnvironment.cmake (NAME=value each).
std::vector<std::string> EnvironmentFile(const char* name) {
  std::vector<std::string> lines;
  std::ifstream in(std::string(MX_TEST_ENVIRONMENT_DIR) + "/" + name);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

// Runs the probe with leak checking asked for, then the given environment over it, under `prefix` (a command
// that runs another, or nothing); stdout and stderr together. A probe still running after two minutes is
// stopped, so a hung context open fails the case.
ProgramRun RunProbe(const std::vector<std::string>& environment, const std::string& arguments,
                    const std::string& prefix = "") {
  std::string command = "timeout 120 " + prefix + " env 'ASAN_OPTIONS=detect_leaks=1:abort_on_error=0'";
  for (const std::string& variable : environment) command += " '" + variable + "'";
  command += " '" MX_LEAK_PROBE "' " + arguments + " 2>&1";
  return RunProgram(command);
}

bool LeakCheckedTree() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#else
  return false;
#endif
}

TEST(LeakCheck, AClosedModulesStaticBlockIsReportedUnlessItsLoadIsPinned) {
  if (!LeakCheckedTree()) GTEST_SKIP() << "this tree is not built with the address sanitizer's leak checker";
  const std::vector<std::string> gl = EnvironmentFile("gl-test-environment");
  ASSERT_FALSE(gl.empty()) << "no gl-test-environment in " << MX_TEST_ENVIRONMENT_DIR;

  const ProgramRun unpinned = RunProbe(gl, "module '" MX_STATIC_BLOCK_MODULE "'");
  EXPECT_NE(unpinned.out.find("module unloaded"), std::string::npos) << unpinned.out;
  EXPECT_NE(unpinned.out.find(kLeakReport), std::string::npos) << unpinned.out;
  EXPECT_NE(unpinned.out.find("Direct leak of 128 byte(s)"), std::string::npos) << unpinned.out;
  EXPECT_NE(unpinned.status, 0) << unpinned.out;

  const ProgramRun pinned = RunProbe(gl, "module '" MX_STATIC_BLOCK_MODULE "' pin");
  EXPECT_NE(pinned.out.find("module still loaded"), std::string::npos) << pinned.out;
  EXPECT_EQ(pinned.out.find(kLeakReport), std::string::npos) << pinned.out;
  EXPECT_EQ(pinned.status, 0) << pinned.out;
}

// The probe first opens, draws into and closes the contexts each environment is given for (the window one
// under an X server: the caller's, or a virtual one of its own), so a remedy that quietened the checker once
// a context had been open would show here.
TEST(LeakCheck, ALeakOfTheRuntimesIsReportedUnderEachGLTestEnvironment) {
  if (!LeakCheckedTree()) GTEST_SKIP() << "this tree is not built with the address sanitizer's leak checker";
  const char* display = getenv("DISPLAY");
  const std::string xServer =
      display != nullptr && display[0] != '\0' ? "" : "xvfb-run -a -s '-screen 0 1024x768x24 -noreset'";
  const struct {
    const char* file;
    std::vector<std::string> contexts;
    std::vector<std::string> extraEnvironment;
    std::string prefix;
  } rows[] = {
      {"gl-test-environment", {"headless"}, {}, ""},
      {"window-test-environment", {"headless", "window"}, {"SDL_VIDEODRIVER=x11"}, xServer},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    std::vector<std::string> environment = EnvironmentFile(row.file);
    EXPECT_FALSE(environment.empty()) << "no " << row.file << " in " << MX_TEST_ENVIRONMENT_DIR;
    environment.insert(environment.end(), row.extraEnvironment.begin(), row.extraEnvironment.end());
    std::string arguments = "leak";
    for (const std::string& context : row.contexts) arguments += " " + context;
    const ProgramRun run = RunProbe(environment, arguments, row.prefix);
    for (const std::string& context : row.contexts)
      EXPECT_NE(run.out.find(context + " opened and closed"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(kLeakReport), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("LeakABlockOfTheRuntime"), std::string::npos) << run.out;
    EXPECT_NE(run.status, 0) << run.out;
  }
}
}  // namespace
