/*
 * Checks the global comparison precision theprec and its two setters, and DoOperation, which
 * combines a target value with an operand in place according to an operation code. TearDown resets
 * the precision, so a setting made in one test cannot change comparisons in the next.
 */
#include "data/ds_precision.h"

#include <gtest/gtest.h>

#include <string>

#include "core/value_compare.h"
#include "support/value_cells.h"

namespace {

class DsPrecision : public testing::Test {
 protected:
  void TearDown() override { DS_ResetPrecision(); }
};

// The default 1e-08 ranks 1 below 1.0005, giving -1. F_DsSetPrecision stores the absolute value of
// its argument and leaves result undefined. With 0.001 stored, the same pair compares equal.
// DS_SetPrecision returns the value it stored.
TEST_F(DsPrecision, SetPrecisionStoresAbsoluteValue) {
  EXPECT_EQ(theprec, 1e-08);
  EXPECT_EQ(QJCompareVal(Real(1), Real(1.0005), theprec, false), -1);
  RValue result = Undefined();
  RValue arg = Real(-0.001);
  F_DsSetPrecision(result, nullptr, nullptr, 1, &arg);
  EXPECT_EQ(theprec, 0.001);
  EXPECT_EQ(result.kind, VALUE_UNDEFINED);
  EXPECT_EQ(QJCompareVal(Real(1), Real(1.0005), theprec, false), 0);
  EXPECT_EQ(DS_SetPrecision(-2.0), 2.0);
}

// Assumes v holds a string.
std::string TextOf(RValue const& v) { return v.pRefString->m_thing; }

// Code 2 joins two strings into the target and leaves the operand's ref count at 1. With a real
// target and a string operand, the target takes the operand's very string. Code 3 leaves a string
// target unchanged. Int32 4 plus 3 becomes the real 7, and times 3 gives 21. Code 1 replaces the
// target, and code 4 leaves 9 as it is.
TEST(DoOperation, SetAddMultiply) {
  Cell t(Str("ab")), cd(Str("cd")), x(Str("x"));
  DoOperation(2, &t.v, &cd.v);
  EXPECT_EQ(TextOf(t.v), "abcd");
  EXPECT_EQ(cd.v.pRefString->m_refCount, 1);

  Cell five(Real(5));
  DoOperation(2, &five.v, &x.v);  // exactly one string: becomes a copy of the operand
  EXPECT_EQ(five.v.pRefString, x.v.pRefString);

  Cell xs(Str("x"));
  RValue five2 = Real(5);
  DoOperation(3, &xs.v, &five2);
  EXPECT_EQ(TextOf(xs.v), "x");

  Cell n(Int32(4));
  RValue three = Real(3);
  DoOperation(2, &n.v, &three);
  EXPECT_EQ(n.v.kind, VALUE_REAL);
  EXPECT_EQ(n.v.val, 7.0);
  DoOperation(3, &n.v, &three);
  EXPECT_EQ(n.v.val, 21.0);
  DoOperation(1, &n.v, &x.v);
  EXPECT_EQ(TextOf(n.v), "x");

  Cell keep(Real(9));
  DoOperation(4, &keep.v, &three);
  EXPECT_EQ(keep.v.val, 9.0);
}

// A joined string is capped at 1023 bytes: 1000 'a' bytes plus the first 23 'b' bytes. A 5000-byte
// target is itself cut to 1023.
TEST(DoOperation, ConcatenationIsCutTo1023Bytes) {
  std::string a(1000, 'a'), b(100, 'b');
  Cell t(Str(a.c_str())), o(Str(b.c_str()));
  DoOperation(2, &t.v, &o.v);
  EXPECT_EQ(TextOf(t.v), a + std::string(23, 'b'));
  std::string huge(5000, 'h');
  Cell t2(Str(huge.c_str()));
  DoOperation(2, &t2.v, &o.v);
  EXPECT_EQ(TextOf(t2.v), std::string(1023, 'h'));
}

}  // namespace
