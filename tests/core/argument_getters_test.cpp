/*
 * Checks the getters that read one entry of a built-in's argument array by index, converting it to
 * a real, float, 32- or 64-bit integer, boolean, pointer or C string. Reals are truncated toward
 * zero and narrowed by keeping low bits, and reals out of range have fixed results. A string is
 * turned into a number only when it begins with a digit. A refused kind ends the process with a
 * message naming the function that g_pFunction points at, unless errors are suppressed, in which
 * case each getter returns a fallback and sets Code_Error_Occured. Texts made from numbers live in
 * the string nursery until it is reset, and TearDown finalizes the nursery so that no test sees
 * another's texts.
 */
#include "core/argument_getters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "code/error.h"
#include "code/function_table.h"
#include "core/string_nursery.h"
#include "support/value_cells.h"

namespace {

class ArgumentGetters : public testing::Test {
 protected:
  void SetUp() override {
    strcpy(entry_.name, "test_fn");
    // Error messages take the function name from g_pFunction, so it must point at this entry while
    // the getters run.
    g_pFunction = &entry_;
    g_fSuppressErrors = false;
    Code_Error_Occured = false;
  }
  void TearDown() override {
    g_pFunction = nullptr;
    g_fSuppressErrors = false;
    FINALIZE_StringNursery();
  }
  BuiltinFunctionEntry entry_{};
};

TEST_F(ArgumentGetters, NumericConversions) {
  RValue a[] = {Real(3.9), Real(-3.9), Real(4294967301.0), Real(-1.0), Real(0.5), Real(0.51), Bool(true),
                Int64(0x100000007LL), Int32(-2)};
  EXPECT_EQ(QJGetInt32(a, 0), 3);
  EXPECT_EQ(QJGetInt32(a, 1), -3);
  // 4294967301 is 2^32 + 5: the value truncates to 64 bits and its low 32 bits give 5, and
  // QJGetUint32 on the same entry gives 5u too.
  EXPECT_EQ(QJGetInt32(a, 2), 5);
  // -1.0 becomes the 32-bit pattern of -1, which read as unsigned is 4294967295.
  EXPECT_EQ(QJGetUint32(a, 3), 4294967295u);
  EXPECT_EQ(QJGetUint32(a, 2), 5u);
  // 0.5 reads false and 0.51 reads true, so a boolean is true only strictly above 0.5.
  EXPECT_FALSE(QJGetBool(a, 4));
  EXPECT_TRUE(QJGetBool(a, 5));
  EXPECT_TRUE(QJGetBool(a, 6));
  EXPECT_EQ(QJGetReal(a, 6), 1.0);
  // Int64 0x100000007 keeps only its low 32 bits, 7, when read as an int32.
  EXPECT_EQ(QJGetInt32(a, 7), 7);
  EXPECT_EQ(QJGetInt64(a, 7), 0x100000007LL);
  EXPECT_EQ(QJGetInt64(a, 8), -2);
  EXPECT_EQ(QJGetUint32(a, 8), 4294967294u);
  EXPECT_FLOAT_EQ(QJGetFloat(a, 0), 3.9f);
  EXPECT_EQ(QJGetPtrOrInt(a, 8), -2);
}

TEST_F(ArgumentGetters, OutOfRangeRealsHaveDefinedResults) {
  RValue a[] = {Real(NAN), Real(1e300), Real(-1e300)};
  // The 64-bit truncation gives INT64_MIN for these; its low 32 bits are 0.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(QJGetInt64(a, i), INT64_MIN);
    EXPECT_EQ(QJGetInt32(a, i), 0);
  }
  EXPECT_EQ(QJGetUint32(a, 2), 0x80000000u);  // negative: signed 32-bit truncation
}

TEST_F(ArgumentGetters, DigitLedStringsGoThroughToNumber) {
  Cell a(Str("12")), b(Str("12abc")), c(Str("2.5"));
  EXPECT_EQ(QJGetReal(&a.v, 0), 12.0);
  // "12abc" begins with a digit, so it is not refused; the conversion yields NaN instead of a
  // fatal error.
  EXPECT_TRUE(std::isnan(QJGetReal(&b.v, 0)));
  EXPECT_EQ(QJGetInt32(&c.v, 0), 2);
}

TEST_F(ArgumentGetters, RefusalsAreFatalAndNameTheFunction) {
  // "-12" does not begin with a digit, so it is refused although it reads as a number; the
  // argument number in the message counts from 1.
  EXPECT_EXIT(
      {
        RValue s = Str("-12");
        QJGetReal(&s, 0);
      },
      testing::ExitedWithCode(1), "test_fn argument 1 incorrect type \\(string\\) expecting a Number \\(QJGR\\)");
  EXPECT_EXIT(
      {
        RValue s[2];
        s[0] = Real(0);
        s[1] = Str(" 12");
        QJGetReal(s, 1);
      },
      testing::ExitedWithCode(1), "test_fn argument 2 incorrect type \\(string\\) expecting a Number \\(QJGR\\)");
  EXPECT_EXIT(
      {
        RValue s = Str("1");
        QJGetBool(&s, 0);
      },
      testing::ExitedWithCode(1), "incorrect type \\(string\\) expecting a Number \\(QJGB\\)");
  EXPECT_EXIT(
      {
        RValue u = Undefined();
        QJGetString(&u, 0);
      },
      testing::ExitedWithCode(1), "incorrect type \\(undefined\\) expecting a String \\(QJGS\\)");
}

TEST_F(ArgumentGetters, SuppressedRefusalsReturnFallbacks) {
  g_fSuppressErrors = true;
  RValue a[] = {Undefined(), MakeValue(VALUE_NULL, 0)};
  // Each getter returns zero or its own fallback instead of ending the process: false, nullptr,
  // and -1 for QJGetPtrOrInt.
  EXPECT_EQ(QJGetReal(a, 0), 0.0);
  EXPECT_EQ(QJGetFloat(a, 0), 0.0f);
  EXPECT_EQ(QJGetInt32(a, 0), 0);
  EXPECT_EQ(QJGetUint32(a, 0), 0u);
  EXPECT_EQ(QJGetInt64(a, 0), 0);
  EXPECT_FALSE(QJGetBool(a, 1));
  EXPECT_EQ(QJGetPtr(a, 0), nullptr);
  EXPECT_EQ(QJGetPtrOrInt(a, 0), -1);
  EXPECT_EQ(QJGetString(a, 0), nullptr);
  EXPECT_TRUE(Code_Error_Occured);
}

TEST_F(ArgumentGetters, StringsAndPointers) {
  Cell s(Str("text"));
  EXPECT_EQ(QJGetString(&s.v, 0), s.v.pRefString->m_thing);  // not copied
  int x = 0;
  RValue p = MakeValue(VALUE_PTR, 0);
  p.ptr = &x;
  EXPECT_EQ(QJGetPtr(&p, 0), &x);
  EXPECT_EQ(QJGetPtrOrInt(&p, 0), reinterpret_cast<int64_t>(&x));
  RValue n[] = {Real(2.5), Int32(-7), Bool(false)};
  // Reals are formatted with two decimals, while integers and booleans have none.
  EXPECT_STREQ(QJGetString(n, 0), "2.50");
  EXPECT_STREQ(QJGetString(n, 1), "-7");
  EXPECT_STREQ(QJGetString(n, 2), "0");
}

TEST_F(ArgumentGetters, NurseryTextsSurviveGrowthUntilReset) {
  RValue args[] = {Real(1.5), Int32(22), Int64(333)};
  const char* t0 = QJGetString(args, 0);
  int size0 = g_nStringNurserySize;
  NurseryAlloc(g_nStringNurserySize);  // more than is left: forces a new block
  const char* t1 = QJGetString(args, 1);
  NurseryAlloc(g_nStringNurserySize * 2);
  const char* t2 = QJGetString(args, 2);
  // Growth is visible in the size, yet t0 and t1, made in earlier blocks, still hold their texts.
  EXPECT_GT(g_nStringNurserySize, size0);
  EXPECT_STREQ(t0, "1.50");
  EXPECT_STREQ(t1, "22");
  EXPECT_STREQ(t2, "333");
  NurseryReset();
  // After the reset, allocation starts again in the first block, and new texts are still produced
  // correctly.
  EXPECT_EQ(g_pCurrStringNursery, g_pStringNursery);
  EXPECT_STREQ(QJGetString(args, 1), "22");
}

}  // namespace
