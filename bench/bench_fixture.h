#pragma once
// Reading a benchmark's input file. A benchmark never measures, nor prints a figure for, input it did not read:
// a file that cannot be read, or that is empty, ends the program with status 1 and says which file it was.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

inline std::string ReadBenchFixture(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  if (in) text << in.rdbuf();
  if (text.str().empty()) {
    std::fflush(stdout);
    std::fprintf(stderr, "cannot read the benchmark's input %s\n", path.c_str());
    std::exit(1);
  }
  return text.str();
}
