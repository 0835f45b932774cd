/*
 * Checks that the runner's version text contains exactly two dots.
 */
#include "core/version.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Version, IsDottedTriple) {
  const char* v = RunnerVersion();
  int dots = 0;
  for (const char* p = v; *p; ++p) dots += (*p == '.');
  EXPECT_EQ(dots, 2);
}
