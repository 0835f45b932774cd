#pragma once
// Runs a program through the shell and collects its standard output and exit status, for the suites that test
// the project's programs as they are installed.
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

struct ProgramRun {
  std::string out;
  int status = -1;  // the exit status, -1 when the program did not exit normally
};

inline ProgramRun RunProgram(const std::string& command) {
  ProgramRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Waits until `done` holds or about `seconds` have passed (a started program's output or exit); returns done().
template <typename Done>
bool WaitFor(Done done, int seconds) {
  for (int i = 0; i < seconds * 20; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}
