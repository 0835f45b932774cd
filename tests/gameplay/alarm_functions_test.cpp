// alarm_set and alarm_get on the calling instance.
#include "gameplay/alarm_functions.h"

#include <gtest/gtest.h>

#include "core/rvalue.h"
#include "runner/instance/instance.h"

namespace {

// Builds a real argument cell; the value-initialised RValue zeroes the other fields before kind
// and val are set.
RValue Real(double v) {
  RValue r{};
  r.kind = VALUE_REAL;
  r.val = v;
  return r;
}

// Passes self as both self and other with one argument, and fails the test unless the result comes
// back a real.
double AlarmGet(CInstance* self, int index) {
  RValue args[] = {Real(index)};
  RValue result{};
  result.kind = VALUE_UNDEFINED;
  F_AlarmGet(result, self, self, 1, args);
  EXPECT_EQ(result.kind, VALUE_REAL);
  return result.val;
}

// F_AlarmSet must leave the result undefined.
void AlarmSet(CInstance* self, int index, int value) {
  RValue args[] = {Real(index), Real(value)};
  RValue result{};
  result.kind = VALUE_UNDEFINED;
  F_AlarmSet(result, self, self, 2, args);
  EXPECT_EQ(result.kind, VALUE_UNDEFINED);
}

}  // namespace

TEST(AlarmFunctions, SetAndGetOnTheCallingInstance) {
  CInstance inst(0, 0, 100001, 0, false);
  EXPECT_EQ(AlarmGet(&inst, 0), -1) << "alarms start off";
  AlarmSet(&inst, 3, 25);
  EXPECT_EQ(AlarmGet(&inst, 3), 25);
  AlarmSet(&inst, 12, 5);
  // Index 12 set to 5 still reads -1, as does index -1; index 11 was never set; a null caller
  // reads -1.
  EXPECT_EQ(AlarmGet(&inst, 12), -1);
  AlarmSet(&inst, -1, 5);
  EXPECT_EQ(AlarmGet(&inst, -1), -1);
  EXPECT_EQ(AlarmGet(&inst, 11), -1);
  EXPECT_EQ(AlarmGet(nullptr, 3), -1);
  AlarmSet(nullptr, 3, 1);
}
