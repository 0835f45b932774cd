/*
 * Checks F_JS_ToNumber. For texts, white space around a number is ignored, and empty or all-space
 * text gives 0. Trailing junk, a lone dot, a bare exponent, a hex prefix or "inf" give NaN, while
 * "5." is accepted. Every text case returns 0 and yields a real. Among the other kinds, true
 * becomes 1, int64 becomes a real, null becomes 0, and undefined and objects become NaN.
 */
#include "script/js_to_number.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/value_cells.h"

namespace {

TEST(JsToNumber, Texts) {
  struct Case {
    const char* text;
    double want;  // NAN: expect NaN
  } cases[] = {{"12", 12},     {" 12 ", 12},  {"-1.5e2", -150}, {"+.5", 0.5},   {"", 0},        {"   ", 0},
               {"12abc", NAN}, {".", NAN},    {"1e", NAN},      {"0x10", NAN},  {"inf", NAN},   {"1 2", NAN},
               {"5.", 5}};
  for (const Case& c : cases) {
    Cell s(Str(c.text));
    Cell out;
    EXPECT_EQ(F_JS_ToNumber(out.v, &s.v), 0);
    EXPECT_EQ(out.v.kind, VALUE_REAL);
    // NaN never compares equal, so expected-NaN rows are checked with isnan.
    if (std::isnan(c.want))
      EXPECT_TRUE(std::isnan(out.v.val)) << c.text;
    else
      EXPECT_EQ(out.v.val, c.want) << c.text;
  }
}

TEST(JsToNumber, OtherKinds) {
  Cell out;
  RValue obj = MakeValue(VALUE_OBJECT, 0x100), b = Bool(true), i = Int64(-4), u = Undefined(),
         n = MakeValue(VALUE_NULL, 0);
  F_JS_ToNumber(out.v, &obj);
  EXPECT_TRUE(std::isnan(out.v.val));
  F_JS_ToNumber(out.v, &b);
  EXPECT_EQ(out.v.val, 1.0);
  F_JS_ToNumber(out.v, &i);
  EXPECT_EQ(out.v.val, -4.0);
  F_JS_ToNumber(out.v, &u);
  EXPECT_TRUE(std::isnan(out.v.val));
  F_JS_ToNumber(out.v, &n);
  EXPECT_EQ(out.v.val, 0.0);
}

}  // namespace
