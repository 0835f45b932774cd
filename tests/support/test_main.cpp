// Shared main of every test executable. Death tests use the "threadsafe" style because the runtime starts
// threads (mixer, collector) that a forked child must not inherit half-way.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  return RUN_ALL_TESTS();
}
