#pragma once
// Runs a program through the shell and collects its standard output and exit status, for the suites that test
// the project's programs as they are installed.
#include <sys/wait.h>

#include <cstdio>
#include <string>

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
