#pragma once
// The skeleton fixture of the tests, read from the tests' fixture folder the build names (MX_TEST_FIXTURES_DIR).
#include <string>

#include "bench_fixture.h"

inline std::string SkeletonFixture(const char* name) {
  return ReadBenchFixture(std::string(MX_TEST_FIXTURES_DIR) + "/skeleton/" + name);
}
