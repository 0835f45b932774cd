// min, max, mean, median, clamp and lerp.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "code/math_statistics.h"
#include "support/builtin_call.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// With no arguments both give 0. With NaN the result depends on its position: max(1, NaN) is 1 and
// min(1, NaN) is NaN, while min(NaN, 1) is 1 and max(NaN, 1) is NaN.
TEST(MathStatistics, MinAndMaxOfReals) {
  EXPECT_EQ(CallReal(F_Min, {}), 0.0);
  EXPECT_EQ(CallReal(F_Max, {}), 0.0);
  EXPECT_EQ(CallReal(F_Min, {3, 1, 2}), 1.0);
  EXPECT_EQ(CallReal(F_Max, {3, 1, 2}), 3.0);
  EXPECT_EQ(CallReal(F_Max, {1, kNaN}), 1.0);
  EXPECT_TRUE(std::isnan(CallReal(F_Min, {1, kNaN})));
  EXPECT_EQ(CallReal(F_Min, {kNaN, 1}), 1.0);  // a non-number current pick is always replaced
  EXPECT_TRUE(std::isnan(CallReal(F_Max, {kNaN, 1})));
  EXPECT_EQ(CallReal(F_Min3, {4, -2, 9}), -2.0);
  EXPECT_EQ(CallReal(F_Max3, {4, -2, 9}), 9.0);
}

// The result is a copy of the chosen argument with its own kind; ties keep the earlier argument.
TEST(MathStatistics, MinAndMaxReturnTheChosenArgument) {
  // The int64 5 beats the real 7 and keeps its int64 kind. In the tie between 2 and 2.0, both min
  // and max return the first argument.
  ArgList mixed{MakeInt64(5), MakeReal(7)};
  RValue r = CallBuiltin(F_Min, mixed);
  EXPECT_EQ(r.kind, VALUE_INT64);
  EXPECT_EQ(r.v64, 5);

  ArgList tie{MakeInt64(2), MakeReal(2.0)};
  r = CallBuiltin(F_Min, tie);
  EXPECT_EQ(r.kind, VALUE_INT64);
  r = CallBuiltin(F_Max, tie);
  EXPECT_EQ(r.kind, VALUE_INT64);

  // The string "1" is compared as a number and wins. The result shares the argument's string,
  // which raises the reference count to 2. Freeing the result drops it back to 1.
  ArgList text{MakeUndefined(), MakeReal(2)};
  QJCreateString(&text[0], "1");
  r = CallBuiltin(F_Min, text);
  ASSERT_EQ(r.kind, VALUE_STRING);
  EXPECT_EQ(r.pRefString, text[0].pRefString);
  EXPECT_EQ(text[0].pRefString->m_refCount, 2);
  FREE_RValue(&r);
  EXPECT_EQ(text[0].pRefString->m_refCount, 1);
}

// The fast entries take an array of pointers and write into result. With a count of 0, max writes
// the real 0.
TEST(MathStatistics, FastEntriesPickLikeTheBuiltins) {
  QJRValue a{}, b{}, c{};
  a.kind = VALUE_REAL;
  a.val = 4;
  b.kind = VALUE_INT64;
  b.v64 = -3;
  c.kind = VALUE_REAL;
  c.val = 8;
  QJRValue* args[] = {&a, &b, &c};
  QJRValue result{};
  result.kind = VALUE_UNDEFINED;
  QJZSL_min(result, 3, args);
  EXPECT_EQ(result.kind, VALUE_INT64);
  EXPECT_EQ(result.v64, -3);
  QJZSL_max(result, 3, args);
  EXPECT_EQ(result.kind, VALUE_REAL);
  EXPECT_EQ(result.val, 8.0);
  QJZSL_max(result, 0, args);
  EXPECT_EQ(result.kind, VALUE_REAL);
  EXPECT_EQ(result.val, 0.0);
}

// An empty call gives 0. Input is ordered before picking, so both orders of 1 to 4 give 3, the
// upper of the two middle values. The nine shuffled values give 5.
TEST(MathStatistics, MeanAndMedian) {
  EXPECT_EQ(CallReal(F_Mean, {}), 0.0);
  EXPECT_EQ(CallReal(F_Mean, {2, 4}), 3.0);
  EXPECT_EQ(CallReal(F_Median, {}), 0.0);
  EXPECT_EQ(CallReal(F_Median, {1, 2, 3, 4}), 3.0);  // the upper middle for an even count
  EXPECT_EQ(CallReal(F_Median, {4, 3, 2, 1}), 3.0);
  EXPECT_EQ(CallReal(F_Median, {9, -1, 5}), 5.0);
  EXPECT_EQ(CallReal(F_Median, {7}), 7.0);
  EXPECT_EQ(CallReal(F_Median, {5, 1, 4, 2, 3, 9, 8, 7, 6}), 5.0);
}

// When lo is greater than hi, hi wins: clamp(5, 10, 0) gives 0. lerp extrapolates past t = 1, so
// lerp(2, 4, 2) is 6. Its result is compared exactly against (b - a) * t + a.
TEST(MathStatistics, ClampAndLerp) {
  const struct {
    double x, lo, hi, expected;
  } clamps[] = {{5, 10, 0, 0}, {5, 0, 10, 5}, {-1, 0, 10, 0}, {11, 0, 10, 10}};
  for (const auto& c : clamps) EXPECT_EQ(CallReal(F_Clamp, {c.x, c.lo, c.hi}), c.expected);
  EXPECT_EQ(CallReal(F_Lerp, {2, 4, 0.5}), 3.0);
  EXPECT_EQ(CallReal(F_Lerp, {2, 4, 2}), 6.0);
  EXPECT_EQ(CallReal(F_Lerp, {0.1, 0.7, 0.3}), (0.7 - 0.1) * 0.3 + 0.1);
}

}  // namespace
