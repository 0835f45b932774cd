// Arithmetic and conversion instructions: typed pairs, strings, value kinds, result placement, script-object
// mode and DoConv.
#include <bit>
#include <cmath>
#include <functional>

#include "code/variable_access.h"
#include "code/vm_fixture.h"
#include "script/js_standard_objects.h"
#include "script/js_value.h"
#include "script/script_ref.h"

namespace {

class VMArithmeticTest : public VMTest {
 protected:
  void SetUp() override {
    VMTest::SetUp();
    // The test's string table; S(n) pushes entry n, so S(0) is "2.7" and S(3) + S(4) gives "abx".
    // It has to be assigned before InstallStrings runs.
    s_strings = {"2.7", "5", "abc", "ab", "x", "12abc", "0x1A", "a", ""};
    InstallStrings();
  }
  // A pushed operand: its type and how to push it.
  // left op right; the raw 16 bytes at the top afterwards (only the result's own bytes are meaningful).
  RValue Binary(eVM_Opcode op, Item left, Item right, int mode = 0) {
    Assembler a;
    left.push(a);
    right.push(a);
    // The instruction word carries the right operand's type before the left's, and the mode is
    // shifted to start at bit 8.
    a.raw(Assembler::Word(op, right.type, left.type, static_cast<uint32_t>(mode) << 8, false));
    return Run(a);
  }
};

TEST_F(VMArithmeticTest, TypedNumbers) {
  struct Case {
    eVM_Opcode op;
    Item left, right;
    double want;
    char kind;  // 'D', 'I', 'L'
  } cases[] = {{eVMO_Rem, I(7), I(2), 3, 'I'},
               {eVMO_Rem, D(7.9), D(2.5), 3, 'D'},
               {eVMO_Mod, I(-7), I(3), -1, 'I'},
               {eVMO_Mod, I(7), I(-3), 1, 'I'},
               {eVMO_Mod, D(5.5), I(2), 1.5, 'D'},
               {eVMO_Div, D(1.0), D(0.0), INFINITY, 'D'},
               {eVMO_Div, I(-7), I(2), -3, 'I'},
               {eVMO_Add, I(0x7FFFFFFF), I(1), -2147483648.0, 'I'},
               {eVMO_Add, I(2), L(int64_t{1} << 40), 1099511627778.0, 'L'},
               {eVMO_Div, I(INT32_MIN), I(-1), -2147483648.0, 'I'},
               {eVMO_Mod, L(INT64_MIN), L(-1), 0, 'L'},
               {eVMO_Rem, L(INT64_MIN), I(-1), -9223372036854775808.0, 'L'},
               {eVMO_Sub, D(1), S(0), 1 - 2.7, 'D'},
               {eVMO_Add, D(1), S(0), 3, 'D'},
               {eVMO_Add, I(1), S(1), 6, 'I'}};
  int n = 0;
  for (Case& c : cases) {
    RValue r = Binary(c.op, c.left, c.right);
    // The expected kind picks which payload field to read: val for double, v32 for int32, v64 for
    // int64.
    double got = c.kind == 'D' ? r.val : c.kind == 'I' ? r.v32 : static_cast<double>(r.v64);
    EXPECT_EQ(got, c.want) << "case " << n++;
  }
}

TEST_F(VMArithmeticTest, StringsAndValueKinds) {
  auto text = [](RValue r) {
    std::string s = r.pRefString != nullptr && r.pRefString->m_thing != nullptr ? r.pRefString->m_thing : "";
    // The result's string reference is dropped right after reading, since nothing else releases
    // it.
    if (r.pRefString != nullptr) r.pRefString->dec();
    return s;
  };
  EXPECT_EQ(text(Binary(eVMO_Add, S(3), S(4))), "abx");
  // A string times a number repeats it; 2.9 is cut to 2, and a count of 0 or below gives "".
  EXPECT_EQ(text(Binary(eVMO_Mul, D(2.9), S(3))), "abab");
  EXPECT_EQ(text(Binary(eVMO_Mul, I(0), S(3))), "");
  EXPECT_EQ(text(Binary(eVMO_Mul, I(-1), S(3))), "");
  // A bool value plus an int32 gives a real value, so 4.0 is read from val.
  RValue boolPlusInt = Binary(eVMO_Add, V(Bool(true)), I(3));
  EXPECT_EQ(KindOf(&boolPlusInt), VALUE_REAL);
  EXPECT_EQ(boolPlusInt.val, 4.0);
  RValue valueString = Binary(eVMO_Add, V(Str("ab")), V(Str("x")));
  ASSERT_EQ(KindOf(&valueString), VALUE_STRING);
  EXPECT_STREQ(valueString.pRefString->m_thing, "abx");
  FREE_RValue(&valueString);
}

TEST_F(VMArithmeticTest, ResultPlacement) {
  int32_t sink = Sink();
  struct Case {
    Item left, right;
    int resultType;
  } cases[] = {{I(1), I(2), eVMT_Int32}, {I(1), V(Real(2)), eVMT_Variable}, {D(1), S(0), eVMT_Double}};  // "2.7" adds 2
  for (Case& c : cases) {
    Assembler a;
    // 77 lies under both operands. Popping the result into the sink at its own type, then popping
    // the marker as int64, must give {3, 77}. That shows the add took both operands off the stack
    // and left one result of exactly that type.
    a.push_i64(77);  // a marker below the operands
    c.left.push(a);
    c.right.push(a);
    a.raw(Assembler::Word(eVMO_Add, c.right.type, c.left.type, 0, false));
    if (c.resultType == eVMT_Variable)
      a.pop_var(kSelf, Ref(sink));
    else
      a.pop_var_i32(kSelf, Ref(sink), c.resultType);
    a.pop_var_i32(kSelf, Ref(sink), eVMT_Int64);
    s_sunk.clear();
    Run(a);
    EXPECT_EQ(s_sunk, (std::vector<double>{3, 77}));
  }
}

TEST_F(VMArithmeticTest, TypedErrors) {
  struct Case {
    eVM_Opcode op;
    // The items are built by functions, so each is created fresh inside the death-test child.
    std::function<Item()> left, right;
    char const* pattern;
    int exitCode;
  } cases[] = {
      {eVMO_Rem, [] { return I(5); }, [] { return D(0.5); }, "DoRem :: Divide by zero", 255},
      {eVMO_Mod, [] { return D(1); }, [] { return D(1e-11); }, "DoMod :: Divide by zero", 255},
      {eVMO_Mod, [] { return I(7); }, [] { return I(0); }, "DoMod :: Divide by zero", 255},
      {eVMO_Div, [] { return I(1); }, [] { return I(0); }, "DoDiv :: Divide by zero", 255},
      {eVMO_Add, [] { return S(3); }, [] { return I(1); }, "DoAdd :: Execution Error", 255},
      {eVMO_Mul, [] { return S(3); }, [] { return I(2); }, "DoMul :: Execution Error", 255},
      // "ab" 1,073,741,823 times fits a 32-bit length but not the memory manager's largest block.
      {eVMO_Mul, [] { return I(1073741823); }, [] { return S(3); }, "DoMul :: Execution Error", 255},
      {eVMO_Sub, [] { return D(1); }, [] { return S(2); }, "DoSub :: Execution Engine - Cannot operate on string type", 255},
      {eVMO_Add, [] { return D(1); }, [] { return S(2); }, "unable to convert string \"abc\" to float", 1},
      {eVMO_Add, [] { return I(1); }, [] { return S(2); }, "unable to convert string \"abc\" to int64", 1},
      {eVMO_Sub, [] { return I(1); }, [] { return Item{eVMT_Float, [](Assembler& a) { a.push_f32(1); }}; },
       "DoSub:: Execution Error", 255},
  };
  for (Case& c : cases) EXPECT_EXIT(Binary(c.op, c.left(), c.right()), testing::ExitedWithCode(c.exitCode), c.pattern);
  // In these cases the number after the routine name is 1 when the right operand is at fault and 2
  // when the left is. An array value on the right reports illegal use, while on the left it
  // reports a malformed variable.
  EXPECT_EXIT(Binary(eVMO_Div, D(1), V(Str("abc"))), testing::ExitedWithCode(255),
              "DoDiv :1: Execution Engine - Cannot operate on string type");
  EXPECT_EXIT(Binary(eVMO_Sub, D(1), V(MakeValue(VALUE_PTR, 0))), testing::ExitedWithCode(255),
              "DoSub :1: illegal pointer use");
  EXPECT_EXIT(Binary(eVMO_Div, V(Undefined()), D(1)), testing::ExitedWithCode(255), "DoDiv :2: undefined value");
  EXPECT_EXIT(Binary(eVMO_Mul, D(1), V(MakeValue(VALUE_ARRAY, 0))), testing::ExitedWithCode(255), "illegal array use");
  EXPECT_EXIT(Binary(eVMO_Mul, V(MakeValue(VALUE_ARRAY, 0)), D(1)), testing::ExitedWithCode(255),
              "Variable is malformed");
}

TEST_F(VMArithmeticTest, ScriptObjectMode) {
  // Mode 1 is passed in the last argument. Its failures below become pending exceptions read back
  // through TakePendingException.
  g_fSuppressErrors = true;
  // In this mode a number plus a string concatenates the text, giving "1a".
  RValue r = Binary(eVMO_Add, V(Real(1)), V(Str("a")), 1);
  ASSERT_EQ(KindOf(&r), VALUE_STRING);
  EXPECT_STREQ(r.pRefString->m_thing, "1a");
  FREE_RValue(&r);
  EXPECT_EQ(Binary(eVMO_Add, V(Real(1)), V(Real(2)), 1).val, 3.0);
  EXPECT_TRUE(std::isnan(Binary(eVMO_Add, V(Undefined()), V(Real(1)), 1).val));
  // Mod keeps the left operand when the divisor is infinite, and keeps the sign of -0.0. Infinity
  // mod 3 gives a NaN whose exact bits are pinned.
  EXPECT_EQ(Binary(eVMO_Mod, V(Real(5)), V(Real(INFINITY)), 1).val, 5.0);
  RValue negativeZero = Binary(eVMO_Mod, V(Real(-0.0)), V(Real(3)), 1);
  EXPECT_TRUE(std::signbit(negativeZero.val));
  RValue nan = Binary(eVMO_Mod, V(Real(INFINITY)), V(Real(3)), 1);
  EXPECT_EQ(std::bit_cast<uint64_t>(nan.val), 0x7FFFFFFFFFFFFFFFull);
  EXPECT_EQ(Binary(eVMO_Rem, I(7), I(2), 1).v32, 3) << "DoRem has no script-object mode";

  g_fJSGarbageCollection = true;  // an unset variable is pushed unset
  Assembler a;
  a.push_i64(5);
  a.push_var(kSelf, Ref(Var("never_set")));
  a.push_var(kSelf, Ref(Var("one")));
  a.raw(Assembler::Word(eVMO_Add, eVMT_Variable, eVMT_Variable, 1u << 8, false));
  // Only the context left by the exception is read back; 5 lies under the operands.
  RValue top = Run(a);  // the raise ends the code: what lies under the operands is no result
  EXPECT_EQ(TakePendingException(), "could not find variable before '+' operator");
  EXPECT_EQ(top.kind, VALUE_UNDEFINED) << "a context left by an exception gives no result";
  g_fJSGarbageCollection = false;

  QJObjectBase* o = JS_NewOrdinaryObject(nullptr, "Object");
  RValue self = MakeValue(VALUE_OBJECT, 0);
  self.pObj = o;
  RValue returnsObject;
  QJSetScriptRef(&returnsObject);
  // Both valueOf and toString are set to this native, which returns an object rather than a number
  // or text. Converting the left side of the subtraction therefore fails and raises an exception.
  static_cast<CScriptRef*>(returnsObject.pObj)->m_nativeFunction = [](RValue& result, CInstance* s, CInstance*, int,
                                                                      RValue*) {
    result.v64 = 0;
    result.pObj = reinterpret_cast<QJObjectBase*>(s);
    result.kind = VALUE_OBJECT;
  };
  o->Add("valueOf", returnsObject, 7);
  o->Add("toString", returnsObject, 7);
  Binary(eVMO_Sub, V(self), V(Real(1)), 1);
  EXPECT_EQ(TakePendingException(), "Could not convert left-hand-side of subtraction operator to a number");
}

TEST_F(VMArithmeticTest, Conversions) {
  auto conv = [&](Item source, int target, int mode = 0) {
    Assembler a;
    source.push(a);
    // For a conversion, the word carries the source type and then the target type.
    a.raw(Assembler::Word(eVMO_Conv, source.type, target, static_cast<uint32_t>(mode) << 8, false));
    return Run(a);
  };
  auto text = [](RValue r) {
    std::string s = r.pRefString != nullptr ? r.pRefString->m_thing : "";
    if (r.pRefString != nullptr) r.pRefString->dec();
    return s;
  };
  EXPECT_EQ(conv(D(2.7), eVMT_Int32).v32, 2);
  EXPECT_EQ(conv(D(-2.7), eVMT_Int32).v32, -2);
  // A double turns true only above 0.5, so 0.5 is false and 0.51 is true; NaN counts as true.
  // Int32 -1 also converts to false.
  EXPECT_EQ(conv(D(0.5), eVMT_Bool).v32, 0);
  EXPECT_EQ(conv(D(0.51), eVMT_Bool).v32, 1);
  EXPECT_EQ(conv(D(NAN), eVMT_Bool).v32, 1);
  EXPECT_EQ(conv(I(1), eVMT_Bool).v32, 1);
  EXPECT_EQ(conv(I(-1), eVMT_Bool).v32, 0);
  EXPECT_EQ(conv(Item{eVMT_Bool, [](Assembler& a) { a.push_bool(true); }}, eVMT_Int32).v32, 1);
  // A bool item holding a stored value other than 0 or 1 reads as 1 when non-zero, else 0, also into bool.
  for (int32_t stored : {0, 1, 2, -7}) {
    EXPECT_EQ(conv(B(stored), eVMT_Bool).v32, stored != 0 ? 1 : 0) << "bool " << stored << " to bool";
    EXPECT_EQ(conv(B(stored), eVMT_Int32).v32, stored != 0 ? 1 : 0) << "bool " << stored << " to int32";
  }
  EXPECT_EQ(conv(Item{eVMT_Float, [](Assembler& a) { a.push_f32(2.5f); }}, eVMT_Double).val, 2.5);
  // A typed int32 becomes a real value, while a typed int64 stays an int64 value.
  RValue seven = conv(I(7), eVMT_Variable);
  EXPECT_EQ(KindOf(&seven), VALUE_REAL);
  EXPECT_EQ(seven.val, 7.0);
  RValue longSeven = conv(L(7), eVMT_Variable);
  EXPECT_EQ(KindOf(&longSeven), VALUE_INT64);
  EXPECT_EQ(text(conv(D(0.1), eVMT_String)), "0.1");
  EXPECT_EQ(text(conv(D(1e20), eVMT_String)), "1e+20");
  // A typed bool converts to "true", but a bool value converts to "1".
  EXPECT_EQ(text(conv(Item{eVMT_Bool, [](Assembler& a) { a.push_bool(true); }}, eVMT_String)), "true");
  EXPECT_EQ(text(conv(V(Bool(true)), eVMT_String)), "1");
  EXPECT_EQ(conv(V(Undefined()), eVMT_Bool).v32, 0);
  // Only the leading digits are read, so "12abc" gives 12.
  EXPECT_EQ(conv(V(Str("12abc")), eVMT_Int32).v32, 12);
  EXPECT_EXIT(conv(V(Undefined()), eVMT_Double), testing::ExitedWithCode(255), "DoConv :1: illegal undefined/null use");
  EXPECT_EXIT(conv(V(Str("abc")), eVMT_Int32), testing::ExitedWithCode(1), "unable to convert string \"abc\" to int64");
  // Target type 9 has no conversion and stops with an execution error.
  EXPECT_EXIT(conv(I(1), 9), testing::ExitedWithCode(255), "DoConv :: Execution Error");

  // Script-object modes.
  RValue number = conv(V(Str("0x1A")), eVMT_Variable, 2);
  EXPECT_EQ(number.val, 26.0);
  EXPECT_TRUE(std::isnan(conv(V(Undefined()), eVMT_Variable, 2).val));
  QJObjectBase* obj = JS_NewOrdinaryObject(nullptr, "Object");
  RValue objValue = MakeValue(VALUE_OBJECT, 0);
  objValue.pObj = obj;
  // In mode 1 an object converts to true.
  EXPECT_EQ(conv(V(objValue), eVMT_Bool, 1).v32, 1);
  g_fSuppressErrors = true;
  g_fJSGarbageCollection = true;  // an unset variable is pushed unset
  conv(V(Unset()), eVMT_Variable, 2);
  EXPECT_EQ(TakePendingException(), "could not find lhs variable on conv");
  g_fJSGarbageCollection = false;

  // DoConvIntToVariable is the typed I -> value.
  int32_t sink = Sink();
  Assembler a;
  // 9 is a marker below the int32 4. The sink must receive 4 as a value and then 9 as int64, which
  // shows the conversion replaced only the top entry.
  a.push_i64(9);
  a.push_i32(4);
  a.raw(0x07520000u);  // int32 to value, chosen as DoConvIntToVariable
  a.pop_var(kSelf, Ref(sink));
  a.pop_var_i32(kSelf, Ref(sink), eVMT_Int64);
  s_sunk.clear();
  Run(a);
  EXPECT_EQ(s_sunk, (std::vector<double>{4, 9}));
}

}  // namespace
