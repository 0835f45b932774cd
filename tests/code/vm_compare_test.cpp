// The comparison instruction: typed kinds with the math epsilon, texts, undefined markers, placement and the
// script object model's comparisons.
#include <cmath>
#include <cstring>
#include <functional>

#include "code/math_epsilon.h"
#include "code/variable_access.h"
#include "code/vm_fixture.h"
#include "script/js_standard_objects.h"

namespace {

// Runs one comparison instruction on two pushed items and checks that its 4-byte result replaces
// both operands on the stack.
class VMCompareTest : public VMTest {
 protected:
  void SetUp() override {
    VMTest::SetUp();
    s_strings = {"abc", "b", "a", "1", "x"};
    InstallStrings();
  }
  // An undefined operand whose push emits nothing, so only its declared type reaches the
  // instruction word.
  static Item U() { return {eVMT_Undefined, [](Assembler&) {}}; }
  // Pushes a 99 marker, then left, then right, runs the comparison of kind `kind` and returns its
  // 4-byte result.
  int32_t Compare(int kind, Item left, Item right) {
    Assembler a;
    a.push_i64(99);  // a marker: the 4-byte result must sit right on it
    left.push(a);
    right.push(a);
    // The word names the top operand's type first, then the left one's; the kind sits from bit 8
    // up, so kind 3 becomes 0x300.
    a.raw(Assembler::Word(eVMO_Set, right.type, left.type, static_cast<uint32_t>(kind) << 8, false));
    RValue r = Run(a);
    int64_t marker;
    // Run's value covers the top of the stack: the result fills its first four bytes, and the
    // marker pushed first must follow at offset 4, which holds only if both operands were popped.
    memcpy(&marker, reinterpret_cast<uint8_t*>(&r) + 4, 8);
    EXPECT_EQ(marker, 99) << "one 4-byte item replaces the operands";
    return r.v32;
  }
};

TEST_F(VMCompareTest, TypedKinds) {
  struct Case {
    int kind;
    std::function<Item()> left, right;
    int want;
  } cases[] = {
      {3, [] { return D(0.1 + 0.2); }, [] { return D(0.3); }, 1},
      {1, [] { return I(1); }, [] { return L(2); }, 1},
      {3, [] { return S(0); }, [] { return D(1); }, 0},
      {4, [] { return S(0); }, [] { return D(1); }, 1},
      {3, [] { return U(); }, [] { return U(); }, 1},
      {3, [] { return U(); }, [] { return D(0); }, 0},
      {4, [] { return U(); }, [] { return D(0); }, 1},
      {3, [] { return D(0.5); }, [] { return B(false); }, 1},
      {3, [] { return L(1); }, [] { return B(true); }, 0},
      {4, [] { return L(1); }, [] { return B(true); }, 1},
      {1, [] { return L(1); }, [] { return B(true); }, 0},
      {6, [] { return S(1); }, [] { return S(2); }, 1},
      {1, [] { return L(INT64_MIN); }, [] { return L(INT64_MAX); }, 1},
      {3, [] { return D(1 + 5e-11); }, [] { return D(1); }, 1},
      {6, [] { return D(1 + 5e-11); }, [] { return D(1); }, 0},
      {2, [] { return D(1 + 5e-11); }, [] { return D(1); }, 1},
  };
  int n = 0;
  for (Case& c : cases) EXPECT_EQ(Compare(c.kind, c.left(), c.right()), c.want) << "case " << n++;
  // Undefined values held in variables compare equal under kind 3, like the undefined items in the
  // table.
  EXPECT_EQ(Compare(3, V(Undefined()), V(Undefined())), 1);
  EXPECT_EQ(Compare(3, D(2), V(Real(2))), 1) << "double against value";
  // A missing text (a null holder, from a patch string with no text) against a non-empty text compares as 1
  // whichever side holds it is asked about; against an empty text it is equal.
  char const* patch[] = {nullptr};
  g_ppDebugPatchStrings = patch;
  g_nDebugPatchStrings = 1;
  // Declared as a string but pushed as patch string 0, the word followed by its index; entry 0 of
  // the table is null.
  Item missing{eVMT_String, [](Assembler& a) {
                 a.raw(Assembler::Word(eVMO_Push, eVMT_PatchString, 0, 0, true));
                 a.raw(0);
               }};
  struct MissingCase {
    int kind;
    int right;  // string index: "abc" or the empty text
    int want;
  } missingCases[] = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 1}, {5, 0, 1}, {6, 0, 1}, {3, 5, 1}, {1, 5, 0}};
  s_strings.push_back("");
  // Reinstalling makes the appended text reachable as S(5).
  InstallStrings();
  for (MissingCase const& c : missingCases)
    EXPECT_EQ(Compare(c.kind, missing, S(c.right)), c.want) << "missing text, kind " << c.kind << ", right " << c.right;
  // Cleared so the following tests see no patch table.
  g_ppDebugPatchStrings = nullptr;
  g_nDebugPatchStrings = 0;
  // A text that does not read as a number ends the run with exit code 1; the message names the
  // type taken from the other operand, float against a double and int64 against an int32.
  EXPECT_EXIT(Compare(1, S(0), D(1)), testing::ExitedWithCode(1), "unable to convert string \"abc\" to float");
  EXPECT_EXIT(Compare(1, S(0), I(1)), testing::ExitedWithCode(1), "unable to convert string \"abc\" to int64");
  // A null value against a double ends the run with exit code 255.
  EXPECT_EXIT(Compare(3, D(1), V(MakeValue(VALUE_NULL, 0))), testing::ExitedWithCode(255),
              "DoSet :1: Malformed variable");
}

TEST_F(VMCompareTest, ScriptKinds) {
  // Suppressed so the raising kinds below leave a pending exception instead of ending the run.
  g_fSuppressErrors = true;
  EXPECT_EQ(Compare(7, S(2), S(1)), 1) << "\"a\" < \"b\"";
  EXPECT_EQ(Compare(8, D(2), D(1)), 1);
  // A NaN operand gives 0 under every kind from 7 to 10.
  for (int kind = 7; kind <= 10; ++kind) EXPECT_EQ(Compare(kind, D(NAN), D(1)), 0) << kind;
  EXPECT_EQ(Compare(10, D(1), D(1)), 1);
  // S(3) is the text "1" against the number 1: kinds 12 and 15 give 1, while 13 and 14 give 0;
  // kind 14 is the one whose error below names '==='/'!=='.
  EXPECT_EQ(Compare(12, S(3), D(1)), 1);
  EXPECT_EQ(Compare(13, S(3), D(1)), 0);
  EXPECT_EQ(Compare(14, D(1), S(3)), 0);
  EXPECT_EQ(Compare(15, D(1), S(3)), 1);
  // "x" lives only on the prototype, so kind 11 finds it through the prototype chain.
  QJObjectBase* proto = JS_NewOrdinaryObject(nullptr, "Object");
  proto->Add("x", 1.0, 7);
  QJObjectBase* obj = JS_NewOrdinaryObject(proto, "Object");
  RValue objValue = MakeValue(VALUE_OBJECT, 0);
  objValue.pObj = obj;
  EXPECT_EQ(Compare(11, S(4), V(objValue)), 1);

  // Like Compare without the marker: runs the instruction and returns the pending exception's
  // text.
  auto raises = [&](int kind, Item left, Item right) {
    Assembler a;
    left.push(a);
    right.push(a);
    a.raw(Assembler::Word(eVMO_Set, right.type, left.type, static_cast<uint32_t>(kind) << 8, false));
    Run(a);
    return TakePendingException();
  };
  EXPECT_EQ(raises(11, S(4), D(1)), "right-hand side of in operator must be an object");
  g_fJSGarbageCollection = true;  // unset variables are pushed unset
  // An unset operand gives a message that depends on the kind and on which side is unset.
  EXPECT_EQ(raises(7, V(Unset()), D(1)), "could not find lhs variable on assignment");
  EXPECT_EQ(raises(12, D(1), V(Unset())), "could not find variable after comparison");
  EXPECT_EQ(raises(14, V(Unset()), D(1)), "could not find variable before '==='/'!=='");
  // Restored for the tests that follow.
  g_fJSGarbageCollection = false;
}

}  // namespace
