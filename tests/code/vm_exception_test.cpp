// Script exceptions through the interpreter, calls of function objects (padding, arguments objects, this
// values, construction, bind) and the intrinsics around them.
#include <cmath>

#include "code/script.h"
#include "code/vm_exception.h"
#include "code/vm_fixture.h"
#include "core/variable_access.h"
#include "script/js_arguments.h"
#include "script/js_call.h"
#include "script/js_function.h"
#include "script/js_property.h"
#include "script/js_standard_objects.h"
#include "script/js_value.h"
#include "script/script_ref.h"

namespace {

class ScriptCallTest : public VMTest {
 protected:
  void SetUp() override {
    VMTest::SetUp();
    VM::Init();
    s_seen.clear();
  }
  static int Builtin(char const* name, BuiltinRoutine routine) {
    Function_Add(name, routine, -1, true);
    int index = -1;
    Code_Function_Find(name, &index);
    return index;
  }
  int32_t SetSelf(char const* name, RValue value) {
    int32_t id = Var(name);
    Variable_SetValue_Direct(m_self, id, ARRAY_INDEX_NO_INDEX, &value);
    FREE_RValue(&value);
    return id;
  }
  RValue* SelfCell(char const* name) { return Variable_SlotCell(m_self, Var(name) - 100000); }
  // Pushes args[0..n) (stored as self variables) so that the first lies on top, then calls the built-in.
  void CallWith(Assembler& a, int index, std::vector<int32_t> const& vars) {
    for (auto it = vars.rbegin(); it != vars.rend(); ++it) a.push_var(kSelf, Ref(*it));
    a.call(index, static_cast<int>(vars.size()));
    a.pop_null(eVMT_Variable);
  }
  // A function object running script `n`.
  QJObjectBase* ScriptFunction(int n, int length) {
    QJObjectBase* fn = JS_NewFunctionObject(nullptr, length);
    auto* ref = static_cast<CScriptRef*>(fn);
    ref->m_pScript = Script_Data(n);
    ref->m_pCode = Script_Data(n)->GetCode();
    ref->m_construct = F_JSObjectConstructor;
    return fn;
  }
  static void Record(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    s_self = reinterpret_cast<QJObjectBase*>(self);
    s_seen.clear();
    for (int i = 0; i < argc; ++i) s_seen.push_back(args[i]);
    FREE_RValue(&result);
    result = Real(argc);
  }
  static inline std::vector<RValue> s_seen;
  static inline QJObjectBase* s_self = nullptr;
};

void RaiseBoom(RValue&, CInstance*, CInstance*, int, RValue*) { JSThrowTypeError("boom"); }

TEST_F(ScriptCallTest, CatchFinallyAndRethrow) {
  int tryHook = Builtin("@@try_hook@@", F_JSTryHook);
  int tryUnhook = Builtin("@@try_unhook@@", F_JSTryUnHook);
  int finishCatch = Builtin("@@finish_catch@@", F_JSFinishCatch);
  int finishFinally = Builtin("@@finish_finally@@", F_JSFinishFinally);
  int doThrow = Builtin("@@throw@@", F_JSThrow);
  int raise = Builtin("raise_boom", RaiseBoom);
  int32_t cat = Var("cat"), fin = Var("fin"), outer = Var("outer"), none = Var("none");
  int32_t thrown = SetSelf("thrown", Str("x"));
  SetSelf("none", Real(-1));

  // try { raise_boom() } catch (e) { caught = e }
  Assembler a;
  Label catchBlock = a.label(), end = a.label();
  CallWith(a, tryHook, {cat, none});
  a.call(raise, 0);
  a.pop_null(eVMT_Variable);
  a.call(tryUnhook, 0);
  a.pop_null(eVMT_Variable);
  a.branch(end);
  a.bind(catchBlock);
  a.pop_var(kSelf, Ref(Var("caught")));
  a.call(tryUnhook, 0);
  a.pop_null(eVMT_Variable);
  a.call(finishCatch, 0);
  a.pop_null(eVMT_Variable);
  a.bind(end);
  a.Bytes();
  SetSelf("cat", Real(a.Offset(catchBlock)));
  Run(a);
  RValue* caught = SelfCell("caught");
  ASSERT_EQ(KindOf(caught), VALUE_OBJECT);
  RValue message, name;
  JS_GetProperty(caught->pObj, &message, "message");
  JS_GetProperty(caught->pObj, &name, "name");
  EXPECT_STREQ(JS_TextOf(&message), "boom");
  EXPECT_STREQ(JS_TextOf(&name), "TypeError");
  EXPECT_FALSE(g_fThrownExceptionUnwinding);
  EXPECT_FALSE(g_fDoExceptionUnwind);

  // try { try { throw "x" } finally { seen = e; finish_finally } } catch (e) { outerCaught = e }
  Assembler b;
  Label outerCatch = b.label(), innerFinally = b.label(), done = b.label();
  CallWith(b, tryHook, {outer, none});
  CallWith(b, tryHook, {none, fin});
  CallWith(b, doThrow, {thrown});
  b.branch(done);
  b.bind(innerFinally);
  b.pop_var(kSelf, Ref(Var("in_finally")));
  b.call(tryUnhook, 0);
  b.pop_null(eVMT_Variable);
  b.call(finishFinally, 0);
  b.pop_null(eVMT_Variable);
  b.branch(done);
  b.bind(outerCatch);
  b.pop_var(kSelf, Ref(Var("outer_caught")));
  b.call(tryUnhook, 0);
  b.pop_null(eVMT_Variable);
  b.call(finishCatch, 0);
  b.pop_null(eVMT_Variable);
  b.bind(done);
  b.Bytes();
  SetSelf("outer", Real(b.Offset(outerCatch)));
  SetSelf("fin", Real(b.Offset(innerFinally)));
  Run(b);
  EXPECT_STREQ(JS_TextOf(SelfCell("in_finally")), "x");
  EXPECT_STREQ(JS_TextOf(SelfCell("outer_caught")), "x");
  EXPECT_FALSE(g_fThrownExceptionUnwinding);

  Assembler uncaught;
  CallWith(uncaught, doThrow, {SetSelf("abc", Str("abc"))});
  EXPECT_EXIT(Run(uncaught), testing::ExitedWithCode(1), "Unable to find a handler for exception abc[[:space:]]+NO CALLSTACK");
}

TEST_F(ScriptCallTest, CallScriptRefPadsAndBuildsArguments) {
  g_fJSGarbageCollection = true;
  int record = Builtin("record", Record);
  int probe = Builtin("probe_arguments", [](RValue& result, CInstance*, CInstance*, int, RValue*) {
    s_seen.clear();
    for (int i = 0; i < g_ArgumentCount; ++i) s_seen.push_back(Argument[i]);
    RValue* slot0 = JS_ExistingSlot(g_pCurrentExec->locals, 0);
    QJObjectBase* arguments = slot0 != nullptr ? JS_ObjectOf(slot0) : nullptr;
    if (arguments != nullptr) {
      RValue length;
      JS_GetProperty(arguments, &length, "length");
      s_seen.push_back(length);
      s_seen.push_back(Real(JS_ExistingSlot(arguments, 1)->pObj->m_numSlots));
    }
    result = Real(0);
  });
  (void)record;
  Assembler body;
  body.call(probe, 0);
  body.pop_null(eVMT_Variable);
  int script = AddScript(&body, 1);
  QJObjectBase* f = ScriptFunction(script, 3);
  RValue one = Real(1), result = Undefined();
  EXPECT_EQ(Call_ScriptRef(m_self, &result, f, 1, &one), 0);
  ASSERT_EQ(s_seen.size(), 5u);
  EXPECT_EQ(s_seen[0].val, 1.0);
  EXPECT_EQ(KindOf(&s_seen[1]), VALUE_UNDEFINED);
  EXPECT_EQ(KindOf(&s_seen[2]), VALUE_UNDEFINED);
  EXPECT_EQ(s_seen[3].val, 3.0) << "the arguments object's length";
  EXPECT_EQ(s_seen[4].val, 3.0) << "its element cells";
  g_fJSGarbageCollection = false;
}

TEST_F(ScriptCallTest, CallApplyBindAndThis) {
  g_fSuppressErrors = true;  // raises outside any handler end in a recorded error, the exception pending
  QJObjectBase* f = JS_NewFunctionObject(Record, 2);
  QJObjectBase* o = JS_NewOrdinaryObject(nullptr, "Object");
  g_pScopeHead = m_other;
  RValue result = Undefined();
  RValue five = Real(5);
  JS_Function_prototype_call(result, reinterpret_cast<CInstance*>(f), nullptr, 1, &five);
  ASSERT_NE(s_self, nullptr);
  EXPECT_STREQ(s_self->m_pClassName, "Number");
  RValue null = MakeValue(VALUE_NULL, 0);
  JS_Function_prototype_call(result, reinterpret_cast<CInstance*>(f), nullptr, 1, &null);
  EXPECT_EQ(s_self, m_other) << "null this: the head of the scope chain";

  RValue applyArgs[2] = {ObjectValue(o), Real(3)};
  JS_Function_prototype_apply(result, reinterpret_cast<CInstance*>(f), nullptr, 2, applyArgs);
  EXPECT_EQ(TakePendingException(), "Second argument to Function.prototype.apply is not an object");
  QJObjectBase* list = JS_NewOrdinaryObject(nullptr, "Object");
  list->Add("length", 2.0, 7);
  list->Add("0", "a", 7);
  list->Add("1", "b", 7);
  applyArgs[1] = ObjectValue(list);
  JS_Function_prototype_apply(result, reinterpret_cast<CInstance*>(f), nullptr, 2, applyArgs);
  ASSERT_EQ(s_seen.size(), 2u);
  EXPECT_STREQ(JS_TextOf(&s_seen[0]), "a");
  EXPECT_STREQ(JS_TextOf(&s_seen[1]), "b");
  EXPECT_EQ(s_self, o);

  // f.bind(o, 3)(4): this o, arguments 3 and 4; its length is f's minus the bound ones.
  RValue bindArgs[2] = {ObjectValue(o), Real(3)};
  RValue bound = Undefined();
  JS_Function_prototype_bind(bound, reinterpret_cast<CInstance*>(f), nullptr, 2, bindArgs);
  ASSERT_EQ(KindOf(&bound), VALUE_OBJECT);
  RValue four = Real(4);
  EXPECT_EQ(Call_RValue(m_self, &result, &bound, 1, &four), 0);
  ASSERT_EQ(s_seen.size(), 2u);
  EXPECT_EQ(s_seen[0].val, 3.0);
  EXPECT_EQ(s_seen[1].val, 4.0);
  EXPECT_EQ(s_self, o);
  RValue length;
  JS_GetProperty(bound.pObj, &length, "length");
  EXPECT_EQ(length.val, 1.0);

  // The same through the interpreter's call of a function value.
  int32_t b = SetSelf("bound", bound);
  int32_t x = SetSelf("four", Real(4));
  Assembler a;
  a.push_var(kSelf, Ref(x));
  a.push_var(kSelf, Ref(Var("self_value")));
  a.push_var(kSelf, Ref(b));
  a.call_value(1);
  SetSelf("self_value", ObjectValue(m_other));
  s_seen.clear();
  Cell r(Run(a));
  ASSERT_EQ(s_seen.size(), 2u);
  EXPECT_EQ(s_seen[0].val, 3.0);
  EXPECT_EQ(s_self, o) << "the bound self wins";
}

TEST_F(ScriptCallTest, NewInstanceofAndToString) {
  g_fSuppressErrors = true;  // raises outside any handler end in a recorded error, the exception pending
  Assembler body;
  body.push_var(kSelf, Ref(SetSelf("some_object", ObjectValue(JS_NewOrdinaryObject(nullptr, "Object")))));
  body.ret(eVMT_Variable);
  int script = AddScript(&body, 0, 8, "make_thing");
  QJObjectBase* f = ScriptFunction(script, 0);
  QJObjectBase* proto = JS_NewOrdinaryObject(nullptr, "Object");
  RValue protoValue = ObjectValue(proto);
  JS_StoreCell(f, f->InternalGetQJVar(0), &protoValue, 6);
  RValue fValue = ObjectValue(f), made = Undefined();
  F_JSNew(made, nullptr, nullptr, 1, &fValue);
  ASSERT_EQ(KindOf(&made), VALUE_OBJECT);
  EXPECT_NE(made.pObj, SelfCell("some_object")->pObj) << "new ignores the returned object";
  EXPECT_EQ(made.pObj->m_pPrototype, proto);
  RValue instanceArgs[2] = {fValue, made}, answer = Undefined();
  F_JSInstanceOf(answer, nullptr, nullptr, 2, instanceArgs);
  EXPECT_EQ(answer.val, 1.0);

  RValue number = Real(7);
  JS_StoreCell(f, f->InternalGetQJVar(0), &number, 6);
  F_JSNew(made, nullptr, nullptr, 1, &fValue);
  EXPECT_EQ(made.pObj->m_pPrototype, nullptr);

  RValue five[2] = {Real(5), ObjectValue(proto)};
  F_JSInstanceOf(answer, nullptr, nullptr, 2, five);
  EXPECT_EQ(TakePendingException(), "Trying to look for instances of something which isn't an object");
  RValue unsetLeft[2] = {fValue, Unset()};
  F_JSInstanceOf(answer, nullptr, nullptr, 2, unsetLeft);
  EXPECT_EQ(TakePendingException(), "lhs of instanceof does not exist");
  RValue unset = Unset();
  F_JSNew(made, nullptr, nullptr, 1, &unset);
  EXPECT_EQ(TakePendingException(), "Trying to find a constructor which does not exist");

  Cell text;
  JS_Function_prototype_toString(text.v, reinterpret_cast<CInstance*>(f), nullptr, 0, nullptr);
  EXPECT_STREQ(JS_TextOf(&text.v), "function make_thing() {}");

  // new of a bound function constructs through its target.
  RValue bound = Undefined();
  RValue self = ObjectValue(m_other);
  JS_Function_prototype_bind(bound, reinterpret_cast<CInstance*>(f), nullptr, 1, &self);
  JS_StoreCell(f, f->InternalGetQJVar(0), &protoValue, 6);
  F_JSNew(made, nullptr, nullptr, 1, &bound);
  ASSERT_EQ(KindOf(&made), VALUE_OBJECT);
  EXPECT_EQ(made.pObj->m_pPrototype, proto);
}

}  // namespace
