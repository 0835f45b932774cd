// Shared main of every test executable. Death tests use the "threadsafe" style because the runtime starts
// threads (mixer, collector) that a forked child must not inherit half-way.
#include <gtest/gtest.h>

#include "runner/error/error_context.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Error reports name their context and stop the game as in a started runner; no test changes this.
  INITIALIZE_ErrorReport_Hooks();
  return RUN_ALL_TESTS();
}
