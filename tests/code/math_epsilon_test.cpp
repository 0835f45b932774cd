// The math epsilon and its built-ins.
#include <gtest/gtest.h>

#include <limits>

#include "code/math_epsilon.h"
#include "support/builtin_call.h"

namespace {

// This value is captured during static initialisation, before any fixture writes the global, so it
// holds the value the program loads with.
const double kEpsilonAtLoad = g_ZSLMathEpsilon;

// These globals record the hook's last slot and value and how many times it was called.
int g_hookSlot = 0;
double g_hookValue = 0;
int g_hookCalls = 0;
void RecordHook(int slot, void* value) {
  g_hookSlot = slot;
  g_hookValue = *static_cast<double*>(value);
  ++g_hookCalls;
}

// Each test starts and ends with the default epsilon and no hook installed, so no state from Set
// leaks between tests.
class MathEpsilon : public ::testing::Test {
 protected:
  void SetUp() override {
    g_ZSLMathEpsilon = kDefaultMathEpsilon;
    g_pSetLLVMVar = nullptr;
    g_hookCalls = 0;
  }
  void TearDown() override { SetUp(); }

  // Set calls math_set_epsilon with one real argument. The result the helper passes in must still
  // be undefined afterwards.
  static void Set(double e) {
    ArgList args{MakeReal(e)};
    RValue result = CallBuiltin(F_MathSetEpsilon, args);
    EXPECT_EQ(result.kind, VALUE_UNDEFINED);  // the preset result stands
  }
};

TEST_F(MathEpsilon, StartsAt1e10) {
  EXPECT_EQ(kEpsilonAtLoad, 1e-10);
  EXPECT_EQ(CallReal(F_MathGetEpsilon, {}), 1e-10);
}

// An argument of 0 is accepted but stored as 1e-11. An argument of 1 or more, a negative one or
// NaN is rejected and leaves the earlier 1e-11 in place. 0.25 is stored as given.
TEST_F(MathEpsilon, SetAcceptsOnlyZeroToBelowOne) {
  Set(0);
  EXPECT_EQ(CallReal(F_MathGetEpsilon, {}), 1e-11);
  for (double rejected : {1.0, -1.0, 2.5, std::numeric_limits<double>::quiet_NaN()}) {
    Set(rejected);
    EXPECT_EQ(g_ZSLMathEpsilon, 1e-11) << rejected;
  }
  Set(0.25);
  EXPECT_EQ(CallReal(F_MathGetEpsilon, {}), 0.25);
}

// The hook runs only on an accepted set, receiving slot 1 and the value actually stored: 1e-11 for
// an input of 0. The rejected 1.0 leaves the call count at 1.
TEST_F(MathEpsilon, HookReceivesSlotOneAndTheNewValue) {
  Set(0.001);  // no hook installed: nothing to call
  g_pSetLLVMVar = RecordHook;
  Set(0);
  EXPECT_EQ(g_hookCalls, 1);
  EXPECT_EQ(g_hookSlot, 1);
  EXPECT_EQ(g_hookValue, 1e-11);
  Set(1.0);
  EXPECT_EQ(g_hookCalls, 1);
}

}  // namespace
