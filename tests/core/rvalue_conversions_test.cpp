/*
 * Tests the string checks and value conversions: which strings count as numbers, integers or
 * bools, how strings and other kinds become bool, real or integer, and how doubles are truncated.
 * With reporting off, a failed conversion only sets an out flag; when a conversion refuses, the
 * process ends with exit code 1 and a message. Doubles that are NaN or out of integer range turn
 * into the minimum integer.
 */
#include "core/rvalue_conversions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "code/error.h"
#include "core/float_to_int.h"
#include "support/value_cells.h"

namespace {

// A leading space, a bare sign, an empty string and a sign before a leading dot all fail every
// check. Bool text is matched without regard to case.
TEST(RValueConversions, StringTests) {
  struct Case {
    const char* text;
    bool number, integer, boolean;
  } cases[] = {{"12", true, true, true},     {"-1", true, true, true},   {"+1", true, true, true},
               {".5", true, false, true},    {" 5", false, false, false}, {"-", false, false, false},
               {"abc", false, false, false}, {"TrUe", false, false, true}, {"false", false, false, true},
               {"", false, false, false},    {"-.5", false, false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(isValidNumber(c.text), c.number) << c.text;
    EXPECT_EQ(isValidInteger(c.text), c.integer) << c.text;
    EXPECT_EQ(isValidBool(c.text), c.boolean) << c.text;
  }
}

// With reporting off, text after a number still converts, so 1e3x gives 1000. A fraction fails as
// an integer and sets the flag. Numeric text converts to bool, with 0.5 reading as false without
// failure, while other words set the flag.
TEST(RValueConversions, ConvertStringWithoutReport) {
  bool failed = false;
  EXPECT_EQ(ConvertStringToDouble("1e3x", false, &failed), 1000.0);
  EXPECT_FALSE(failed);
  EXPECT_EQ(ConvertStringToInt64(".5", false, &failed), 0);
  EXPECT_TRUE(failed);
  failed = false;
  EXPECT_TRUE(ConvertStringToBool("TRUE", false, &failed));
  EXPECT_FALSE(ConvertStringToBool("0.5", false, &failed));
  EXPECT_FALSE(failed);
  EXPECT_FALSE(ConvertStringToBool("yes", false, &failed));
  EXPECT_TRUE(failed);
}

// The text 0.75 counts as true, a null text holder as false and as real 0, the text ff gives
// pointer 255, and -42x gives -42. Both 1e20 and NaN go to the minimum integer.
TEST(RValueConversions, SingleValueConversions) {
  Cell t(Str("TRUE")), ff(Str("ff")), n(Str("0.75")), i(Str("-42x")), nullText(Str(nullptr));
  EXPECT_TRUE(BOOL_RValue(&t.v));
  EXPECT_TRUE(BOOL_RValue(&n.v));
  EXPECT_FALSE(BOOL_RValue(&nullText.v));
  EXPECT_EQ(PTR_RValue(&ff.v), 255);
  EXPECT_EQ(REAL_RValue_Ex(&n.v), 0.75);
  EXPECT_EQ(REAL_RValue_Ex(&nullText.v), 0.0);
  EXPECT_EQ(INT32_RValue(&i.v), -42);
  EXPECT_EQ(INT64_RValue(&i.v), -42);
  RValue big = Real(1e20);
  EXPECT_EQ(INT64_RValue(&big), INT64_MIN);
  EXPECT_EQ(INT32_RValue(&big), INT32_MIN);
  RValue nan = Real(NAN);
  EXPECT_EQ(INT32_RValue(&nan), INT32_MIN);
  RValue b = Bool(true), u = Undefined();
  EXPECT_EQ(INT32_RValue(&b), 1);
  EXPECT_FALSE(BOOL_RValue(&u));
}

TEST(RValueConversions, RefusalsAreFatal) {
  EXPECT_EXIT(
      {
        RValue s = Str("yes");
        BOOL_RValue(&s);
      },
      testing::ExitedWithCode(1), "unable to convert string \"yes\" to bool");
  EXPECT_EXIT(
      {
        RValue u = Undefined();
        REAL_RValue_Ex(&u);
      },
      testing::ExitedWithCode(1), "REAL argument is undefined");
  EXPECT_EXIT(
      {
        RValue v = MakeValue(VALUE_VEC3, 0);
        INT64_RValue(&v);
      },
      testing::ExitedWithCode(1), "I64 argument incorrect type 4");
  EXPECT_EXIT(
      {
        RValue p = MakeValue(VALUE_PTR, 0);
        BOOL_RValue(&p);
      },
      testing::ExitedWithCode(1), "bool argument is ptr");
  EXPECT_EXIT(ConvertStringToDouble("abc", true, nullptr), testing::ExitedWithCode(1),
              "unable to convert string \"abc\" to float");
}

// Truncation goes toward zero. Both 2^63 and -2^63 give INT64_MIN, values just inside the int32
// limits stay in range, and 2^31 gives INT32_MIN. The wrapping form keeps the low 32 bits, so
// 2^32+5 gives 5.
TEST(RValueConversions, TruncationHelper) {
  EXPECT_EQ(DoubleToInt64(-3.9), -3);
  EXPECT_EQ(DoubleToInt64(NAN), INT64_MIN);
  EXPECT_EQ(DoubleToInt64(9223372036854775808.0), INT64_MIN);
  EXPECT_EQ(DoubleToInt64(-9223372036854775808.0), INT64_MIN);
  EXPECT_EQ(DoubleToInt32(2147483647.9), INT32_MAX);
  EXPECT_EQ(DoubleToInt32(-2147483648.9), INT32_MIN);
  EXPECT_EQ(DoubleToInt32(2147483648.0), INT32_MIN);
  EXPECT_EQ(DoubleToInt32Wrap(4294967301.0), 5);
}

}  // namespace
