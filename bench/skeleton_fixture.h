#pragma once
// The skeleton fixture of the tests, read from the source tree beside the benchmarks.
#include <fstream>
#include <sstream>
#include <string>

inline std::string SkeletonFixture(const char* name) {
  std::string path = __FILE__;
  path = path.substr(0, path.find_last_of('/')) + "/../tests/fixtures/skeleton/" + name;
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}
