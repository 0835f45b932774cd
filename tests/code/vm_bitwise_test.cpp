// Bitwise, shift and unary instructions, typed and in script-object mode.
#include <bit>
#include <cmath>
#include <functional>

#include "code/variable_access.h"
#include "code/vm_fixture.h"
#include "script/js_standard_objects.h"

namespace {

// VMBitwiseTest wraps one instruction around pushed operands and runs it through the fixture's
// Run, so each case checks only the value that instruction leaves behind.
class VMBitwiseTest : public VMTest {
 protected:
  void SetUp() override {
    VMTest::SetUp();
    // S(index) reads from this table: the negation case expects S(0) to read as 4, and S(1) is the
    // non-numeric string that And rejects.
    s_strings = {"4", "x", "", "12"};
    InstallStrings();
  }
  // Left is pushed first, so right is on top; the word names right's type before left's, and the
  // immediate carries flags such as 0x8000, which makes Shr unsigned (-8 >> 1 then gives
  // 0x7FFFFFFC instead of -4).
  RValue Binary(eVM_Opcode op, Item left, Item right, uint32_t immediate = 0) {
    Assembler a;
    left.push(a);
    right.push(a);
    a.raw(Assembler::Word(op, right.type, left.type, immediate, false));
    return Run(a);
  }
  // A 64-bit 77 sits under the operand as a marker, and mode moves into bits 8 and up, so mode 1
  // becomes the 0x0100 that the script-object Binary cases pass directly.
  RValue Unary(eVM_Opcode op, Item item, int mode = 0) {
    Assembler a;
    a.push_i64(77);
    item.push(a);
    a.raw(Assembler::Word(op, item.type, 0, static_cast<uint32_t>(mode) << 8, false));
    return Run(a);
  }
};

TEST_F(VMBitwiseTest, BitwiseAndShifts) {
  EXPECT_EQ(Binary(eVMO_And, I(6), I(3)).v32, 2);
  // A double operand is truncated before the operation: 6.9 becomes 6, 6 & 3 is 2, and the result
  // comes back as a double.
  EXPECT_EQ(Binary(eVMO_And, D(6.9), I(3)).val, 2.0);
  EXPECT_EQ(Binary(eVMO_Or, D(-1.5), I(0)).val, -1.0);
  EXPECT_EQ(Binary(eVMO_And, B(1), B(0)).v32, 0);
  EXPECT_EQ(Binary(eVMO_Or, B(1), B(0)).v32, 1);
  EXPECT_EQ(Binary(eVMO_Xor, B(1), B(1)).v32, 0);
  EXPECT_EQ(Binary(eVMO_Or, B(2), D(0.0)).val, 0.0) << "a bool counts 1 only when it equals 1";
  EXPECT_EQ(Binary(eVMO_And, D(NAN), I(1)).val, 0.0) << "NaN truncates to INT64_MIN";
  // An int32 shift count is taken modulo 32, so 33 shifts by 1 and -1 shifts by 31, giving
  // INT32_MIN; with a 64-bit left side, 1 << 33 is 8589934592.
  EXPECT_EQ(Binary(eVMO_Shl, I(1), I(33)).v32, 2);
  EXPECT_EQ(Binary(eVMO_Shl, L(1), I(33)).v64, 8589934592);
  EXPECT_EQ(Binary(eVMO_Shl, I(1), I(-1)).v32, INT32_MIN);
  EXPECT_EQ(Binary(eVMO_Shr, I(-8), I(1)).v32, -4);
  EXPECT_EQ(Binary(eVMO_Shr, I(-8), I(1), 0x8000).v32, 0x7FFFFFFC);
  // A double is shifted as an int64 and the result is read back as unsigned: -8 >> 1 is -4, which
  // as uint64 is 2^64 - 4, about 1.8446744073709552e19; the next case first truncates 1e30 to
  // INT64_MIN.
  EXPECT_EQ(Binary(eVMO_Shr, D(-8.0), I(1)).val, 1.8446744073709552e19);
  EXPECT_EQ(Binary(eVMO_Shr, D(1e30), I(1)).val, static_cast<double>(static_cast<uint64_t>(INT64_MIN >> 1)));
  // Each rejected operand kind (bool with double, array, undefined, string) ends the process with
  // code 255 and its own message.
  EXPECT_EXIT(Binary(eVMO_Xor, B(1), D(1)), testing::ExitedWithCode(255), "DoXor :: Execution Error");
  EXPECT_EXIT(Binary(eVMO_Shl, I(1), V(MakeValue(VALUE_ARRAY, 0))), testing::ExitedWithCode(255),
              "DoShl :: illegal array use");
  EXPECT_EXIT(Binary(eVMO_Shl, V(Undefined()), I(1)), testing::ExitedWithCode(255), "DoShl :2: undefined value");
  EXPECT_EXIT(Binary(eVMO_Xor, V(MakeValue(VALUE_ARRAY, 0)), I(1)), testing::ExitedWithCode(255),
              "DoXor :2: illegal array use");
  EXPECT_EXIT(Binary(eVMO_And, I(1), S(1)), testing::ExitedWithCode(255),
              "DoAnd :: Execution Engine - Cannot operate on string type");

  // Script-object mode.
  EXPECT_EQ(Binary(eVMO_Shr, V(Real(-1)), V(Real(0)), 0x8100).val, 4294967295.0);
  // Without the 0x8000 flag, the same operands keep the sign and give -1; with it, as in the case
  // above, -1 >>> 0 gives 4294967295.
  EXPECT_EQ(Binary(eVMO_Shr, V(Real(-1)), V(Real(0)), 0x0100).val, -1.0);
  EXPECT_EQ(Binary(eVMO_And, V(Real(6)), V(Real(3)), 0x0100).val, 2.0);
}

TEST_F(VMBitwiseTest, Unary) {
  EXPECT_EQ(Unary(eVMO_Neg, B(1)).v32, -1);
  // Negating INT32_MIN wraps back to INT32_MIN rather than widening.
  EXPECT_EQ(Unary(eVMO_Neg, I(INT32_MIN)).v32, INT32_MIN);
  // Not is logical on a bool, so 5 gives 0, but bitwise on numbers: ~0 is -1, and 2.7 truncates to
  // 2, so ~2 is -3.
  EXPECT_EQ(Unary(eVMO_Not, B(5)).v32, 0);
  EXPECT_EQ(Unary(eVMO_Not, I(0)).v32, -1);
  EXPECT_EQ(Unary(eVMO_Not, D(2.7)).val, -3.0);
  // A numeric string negates to a real: S(0) reads "4", giving -4.0.
  RValue negString = Unary(eVMO_Neg, S(0));
  EXPECT_EQ(KindOf(&negString), VALUE_REAL);
  EXPECT_EQ(negString.val, -4.0);
  EXPECT_EXIT(Unary(eVMO_Neg, V(MakeValue(VALUE_PTR, 0))), testing::ExitedWithCode(255), "DoNeg :1: illegal pointer use");
  EXPECT_EXIT(Unary(eVMO_Not, V(MakeValue(VALUE_PTR, 0))), testing::ExitedWithCode(255), "DoNot :: Malformed variable");

  // In mode 1, Not uses script truthiness: the empty string and 0 give 1, and an ordinary object
  // gives 0.
  EXPECT_EQ(Unary(eVMO_Not, V(Str("")), 1).v32, 1);
  EXPECT_EQ(Unary(eVMO_Not, V(Real(0)), 1).v32, 1);
  QJObjectBase* obj = JS_NewOrdinaryObject(nullptr, "Object");
  RValue objValue = MakeValue(VALUE_OBJECT, 0);
  objValue.pObj = obj;
  EXPECT_EQ(Unary(eVMO_Not, V(objValue), 1).v32, 0);
  // In mode 2, Neg turns "12" into the number 12 with no change of sign.
  EXPECT_EQ(Unary(eVMO_Neg, V(Str("12")), 2).val, 12.0);
  RValue nan = Unary(eVMO_Neg, V(Real(NAN)), 1);
  // NaN never compares equal, so the result is checked by its bit pattern.
  EXPECT_EQ(std::bit_cast<uint64_t>(nan.val), 0x7FFFFFFFFFFFFFFFull);
  // In mode 2, Not truncates 5.7 to 5, and ~5 is -6.
  EXPECT_EQ(Unary(eVMO_Not, V(Real(5.7)), 2).val, -6.0);
  // With errors suppressed, the unset operand leaves a pending exception instead of exiting, and
  // TakePendingException collects it.
  g_fSuppressErrors = true;
  g_fJSGarbageCollection = true;
  Unary(eVMO_Neg, V(Unset()), 1);
  EXPECT_EQ(TakePendingException(), "could not find lhs variable in unary-");
  g_fJSGarbageCollection = false;
}

}  // namespace
