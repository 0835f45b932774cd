/*
 * Checks QJCompareVal against a table of value pairs, each with the result it must return. Reals
 * are compared with a precision of 1e-08 and raise off. Some pairs answer 1 in both orders, and
 * some values answer 1 against themselves, so swapping the arguments does not always flip the
 * sign. With raise on, a string that cannot be read as a number ends the process with exit code 1
 * and a message naming the text.
 */
#include "core/value_compare.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/value_cells.h"

namespace {

constexpr double kPrec = 1e-08;

TEST(QJCompareVal, PairsByKind) {
  // noText is a string value with no text: it equals the empty string, yet answers 1 against "x"
  // in both orders.
  Cell s10(Str("10")), abc(Str("abc")), e3(Str("1e3")), sp5(Str(" 5")), a(Str("a")), b(Str("b")),
      empty(Str("")), noText(Str(nullptr)), x(Str("x")), t(Str("true")), neg(Str("-3"));
  RValue obj = MakeValue(VALUE_OBJECT, 0x1000);
  // Pointers order against numbers' sense: the lower address answers 1.
  RValue p1 = MakeValue(VALUE_PTR, 0x1000), p2 = MakeValue(VALUE_PTR, 0x2000);
  Cell arr1, arr2;
  // Two arrays with equal contents answer 1; only the same array answers 0.
  RValue one = Real(1);
  SET_RValue(&arr1.v, &one, 0);
  SET_RValue(&arr2.v, &one, 0);
  // 0.1 + 0.2 and 0.3 differ by far less than 1e-8, so they are equal. 1 and 1.00000002 differ by
  // 2e-8, so they are not. Int32 16777217 against real 16777216 answers 0 even though the two
  // differ by 1. Both 3.7 against int64 3 and -3.7 against -3 answer 0.
  struct Case {
    const char* what;
    RValue l, r;
    int want;
  } cases[] = {
      {"0.1+0.2 vs 0.3", Real(0.1 + 0.2), Real(0.3), 0},
      {"1 vs 1.00000002", Real(1), Real(1.00000002), -1},
      {"1.00000002 vs 1", Real(1.00000002), Real(1), 1},
      {"bool vs real", Bool(true), Real(1), 0},
      {"int32 16777217 vs real 16777216", Int32(16777217), Real(16777216), 0},
      {"real 16777216 vs int32 16777217", Real(16777216), Int32(16777217), 0},
      {"real 3.7 vs int64 3", Real(3.7), Int64(3), 0},
      {"real -3.7 vs int64 -3", Real(-3.7), Int64(-3), 0},
      {"int64 3 vs real 4.2", Int64(3), Real(4.2), -1},
      {"int32 min vs 1", Int32(INT32_MIN), Int32(1), -1},
      {"int32 max vs min", Int32(INT32_MAX), Int32(INT32_MIN), 1},
      {"int32 vs bool", Int32(1), Bool(true), 0},
      {"bool vs int32", Bool(true), Int32(2), -1},
      {"int32 vs int64", Int32(-1), Int64(1LL << 40), -1},
      {"int64 vs int32", Int64(1LL << 40), Int32(5), 1},
      {"int64 vs int64", Int64(INT64_MIN), Int64(INT64_MAX), -1},
      {"'10' vs 10", s10.v, Real(10), 0},
      {"10 vs '10'", Real(10), s10.v, 0},
      {"'abc' vs 10", abc.v, Real(10), 1},
      {"10 vs 'abc'", Real(10), abc.v, 1},
      {"'1e3' vs 1000", e3.v, Real(1000), 0},
      {"' 5' vs 5", sp5.v, Real(5), 1},
      {"'-3' vs 2", neg.v, Real(2), -1},
      {"2 vs '-3'", Real(2), neg.v, 1},
      {"'10' vs int32 11", s10.v, Int32(11), -1},
      {"int32 11 vs '10'", Int32(11), s10.v, 1},
      {"'abc' vs int32", abc.v, Int32(1), 1},
      {"'10' vs int64 10", s10.v, Int64(10), 0},
      {"'true' vs bool", t.v, Bool(true), 0},
      {"bool false vs 'true'", Bool(false), t.v, -1},
      {"'b' vs 'a'", b.v, a.v, 1},
      {"'a' vs 'b'", a.v, b.v, -1},
      {"'a' vs 'a'", a.v, a.v, 0},
      {"empty vs no text", empty.v, noText.v, 0},
      {"no text vs no text", noText.v, noText.v, 0},
      {"no text vs 'x'", noText.v, x.v, 1},
      {"'x' vs no text", x.v, noText.v, 1},
      {"same object", obj, obj, 1},
      {"undefined vs undefined", Undefined(), Undefined(), 0},
      {"0 vs undefined", Real(0), Undefined(), -1},
      {"undefined vs 0", Undefined(), Real(0), 1},
      {"same array", arr1.v, arr1.v, 0},
      {"other arrays", arr1.v, arr2.v, 1},
      {"ptr equal", p1, p1, 0},
      {"ptr lower", p1, p2, 1},
      {"ptr higher", p2, p1, -1},
      {"NaN vs 1", Real(NAN), Real(1), 0},
      {"marked kind", MakeValue(0x80000000u | VALUE_INT32, 4), Int32(4), 0},
      {"null vs null", MakeValue(VALUE_NULL, 0), MakeValue(VALUE_NULL, 0), 1},
  };
  // raise is false, so an unreadable string yields a result instead of exiting.
  for (const Case& c : cases) EXPECT_EQ(QJCompareVal(c.l, c.r, kPrec, false), c.want) << c.what;
}

// The message quotes the text and names the type it was being read as.
TEST(QJCompareVal, RaiseMakesUnreadableTextFatal) {
  EXPECT_EXIT(
      {
        RValue s = Str("abc");
        QJCompareVal(s, Real(10), kPrec, true);
      },
      testing::ExitedWithCode(1), "unable to convert string \"abc\" to float");
  // ".5" cannot be read when the other side is an int64, though it is a valid real.
  EXPECT_EXIT(
      {
        RValue s = Str(".5");
        QJCompareVal(Int64(1), s, kPrec, true);
      },
      testing::ExitedWithCode(1), "unable to convert string \".5\" to int64");
}

}  // namespace
