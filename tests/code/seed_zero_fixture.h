#pragma once
// A fixture that starts and ends every test with the generator at seed 0 and the standard mask.
#include <gtest/gtest.h>

#include "code/random.h"

class SeedZeroFixture : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    ChangeToOldPoly(false);
    InitRandom(0);
  }
};
