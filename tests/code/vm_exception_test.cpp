// Script exceptions through the interpreter, calls of function objects (padding, arguments objects, this
// values, construction, bind) and the intrinsics around them.
#include <cmath>
#include <set>
#include <string>

#include "code/compiled_code.h"
#include "code/qjrvalue.h"
#include "code/script.h"
#include "code/type_functions.h"
#include "code/variable_access.h"
#include "code/vm_call.h"
#include "code/vm_exception.h"
#include "code/vm_fixture.h"
#include "script/js_arguments.h"
#include "script/js_call.h"
#include "script/js_function.h"
#include "script/js_property.h"
#include "script/js_standard_objects.h"
#include "script/js_value.h"
#include "script/script_ref.h"

namespace {

// Fixture for calls into scripts and function objects: helpers store values in self variables,
// build function objects over scripts and register built-ins that record their self and arguments
// in the static fields below.
class ScriptCallTest : public VMTest {
 protected:
  void SetUp() override {
    VMTest::SetUp();
    VM::Init();
    // The record is static, so it is emptied before each test to keep one test's calls out of the
    // next one's checks.
    s_seen.clear();
  }
  // Stores `value` in the self variable `name` and returns its id; the passed value is freed after
  // the store, so callers hand it over and must not free it again.
  int32_t SetSelf(char const* name, RValue value) {
    int32_t id = Var(name);
    Variable_SetValue_Direct(m_self, id, ARRAY_INDEX_NO_INDEX, &value);
    FREE_RValue(&value);
    return id;
  }
  // Ids from Var are offset by 100000 from the slot index that the cell lookup takes.
  RValue* SelfCell(char const* name) { return Variable_SlotCell(m_self, Var(name) - 100000); }
  // Pushes args[0..n) (stored as self variables) so that the first lies on top, then calls the built-in.
  void CallWith(Assembler& a, int index, std::vector<int32_t> const& vars) {
    for (auto it = vars.rbegin(); it != vars.rend(); ++it) a.push_var(kSelf, Ref(*it));
    // The argument count is the number of variables pushed.
    a.call(index, static_cast<int>(vars.size()));
    // Drops the built-in's result so the stack stays balanced.
    a.pop_null(eVMT_Variable);
  }
  // A function object running script `n`.
  QJObjectBase* ScriptFunction(int n, int length) {
    // No native routine: a call runs the script and code set below, and `length` becomes the
    // function's length.
    QJObjectBase* fn = JS_NewFunctionObject(nullptr, length);
    auto* ref = static_cast<CScriptRef*>(fn);
    ref->m_pScript = Script_Data(n);
    ref->m_pCode = Script_Data(n)->GetCode();
    ref->m_construct = F_JSObjectConstructor;
    return fn;
  }
  // Built-in that records its self and every argument, then returns the argument count, so callers
  // can check both what arrived and how many.
  static void Record(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    s_self = reinterpret_cast<QJObjectBase*>(self);
    s_seen.clear();
    for (int i = 0; i < argc; ++i) s_seen.push_back(args[i]);
    // The previous result is released before it is overwritten.
    FREE_RValue(&result);
    result = Real(argc);
  }
  // A script named `name` that calls the built-in "record_self" (recording its self in s_self) and returns
  // `answer`; its number. The built-in's index goes to m_recordSelf.
  int SelfRecordingScript(char const* name, double answer) {
    // The captureless lambda below cannot capture `answer`, so it reads the value from the static
    // field.
    s_answer = answer;
    // Registered anew on each call; m_recordSelf keeps the latest index for tests that look the
    // built-in up.
    m_recordSelf = Builtin("record_self", [](RValue& result, CInstance* self, CInstance*, int, RValue*) {
      s_self = reinterpret_cast<QJObjectBase*>(self);
      result = Real(s_answer);
    });
    Assembler body;
    body.call(m_recordSelf, 0);
    body.ret(eVMT_Variable);
    return AddScript(&body, 0, 8, name);
  }
  int m_recordSelf = -1;
  static inline std::vector<RValue> s_seen;
  static inline QJObjectBase* s_self = nullptr;
  static inline double s_answer = 0;
};

// State written by CompiledBody; the register count starts at -1, so a body that never ran can be
// told apart from one that saw no arguments.
QJObjectBase* s_compiledSelf = nullptr;
std::vector<RValue> s_compiledArgs;
int s_registerCount = -1;

// Raises a TypeError with the message "boom" from inside a built-in.
void RaiseBoom(RValue&, CInstance*, CInstance*, int, RValue*) { JSThrowTypeError("boom"); }

// Each try hook takes a catch offset and a finally offset from self variables, the first on top;
// "none" holds -1 where a hook has no such block.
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
  // Only a catch block: the catch offset comes from "cat" and the finally offset from "none".
  CallWith(a, tryHook, {cat, none});
  a.call(raise, 0);
  a.pop_null(eVMT_Variable);
  // Reached only if nothing was raised: unhooks and jumps past the catch block.
  a.call(tryUnhook, 0);
  a.pop_null(eVMT_Variable);
  a.branch(end);
  a.bind(catchBlock);
  // In the catch block the raised value is on top and is stored in "caught".
  a.pop_var(kSelf, Ref(Var("caught")));
  a.call(tryUnhook, 0);
  a.pop_null(eVMT_Variable);
  a.call(finishCatch, 0);
  a.pop_null(eVMT_Variable);
  a.bind(end);
  // Assembling fixes the labels, so the catch block's offset can be stored before the run; the
  // hook reads "cat" only when it runs.
  a.Bytes();
  SetSelf("cat", Real(a.Offset(catchBlock)));
  Run(a);
  RValue* caught = SelfCell("caught");
  ASSERT_EQ(KindOf(caught), VALUE_OBJECT);
  RValue message, name;
  // The raised error is an object carrying its message and its name.
  JS_GetProperty(caught->pObj, &message, "message");
  JS_GetProperty(caught->pObj, &name, "name");
  EXPECT_STREQ(JS_TextOf(&message), "boom");
  EXPECT_STREQ(JS_TextOf(&name), "TypeError");
  // Both unwinding flags are clear again once the catch has finished.
  EXPECT_FALSE(g_fThrownExceptionUnwinding);
  EXPECT_FALSE(g_fDoExceptionUnwind);

  // try { try { throw "x" } finally { seen = e; finish_finally } } catch (e) { outerCaught = e }
  Assembler b;
  Label outerCatch = b.label(), innerFinally = b.label(), done = b.label();
  // Two hooks: the outer one has only a catch, the inner one only a finally.
  CallWith(b, tryHook, {outer, none});
  CallWith(b, tryHook, {none, fin});
  CallWith(b, doThrow, {thrown});
  b.branch(done);
  b.bind(innerFinally);
  // The thrown text is on top in the finally block too, as the check of "in_finally" shows.
  b.pop_var(kSelf, Ref(Var("in_finally")));
  b.call(tryUnhook, 0);
  b.pop_null(eVMT_Variable);
  // No catch took the throw, so finishing the finally carries it on to the outer catch, which
  // receives the same "x".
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
  // An uncaught throw ends the run with exit code 1 and a message naming the thrown text.
  EXPECT_EXIT(Run(uncaught), testing::ExitedWithCode(1), "Unable to find a handler for exception abc[[:space:]]+NO CALLSTACK");
}

// A for-in loop left by an error never deletes its iterator: the context frees it when it finishes, and a
// copy of the iterator's value then reads as exhausted and deletes nothing.
TEST_F(ScriptCallTest, ForInIteratorsOfAFinishedContextAreFreed) {
  // Static, because the captureless built-in stores the iterator's value here.
  static RValue s_kept;
  const int forIn = Builtin("@@ForInIterator@@", F_JSForInIterator);
  const int keep = Builtin("keep_iterator", [](RValue& result, CInstance*, CInstance*, int, RValue* args) {
    s_kept = args[0];
    result = Real(0);
  });
  const int raise = Builtin("raise_boom", RaiseBoom);
  RValue pairs[2] = {Str("a"), Real(1)};
  RValue obj = Undefined();
  // Builds an object with one property "a" equal to 1 from name and value pairs.
  F_JSNewObject(obj, nullptr, nullptr, 2, pairs);
  for (RValue& p : pairs) FREE_RValue(&p);
  const int32_t source = SetSelf("source", obj);

  Assembler a;
  a.push_var(kSelf, Ref(source));
  // The iterator stays on the stack as the argument of keep_iterator, which keeps a copy of it.
  a.call(forIn, 1);
  a.call(keep, 1);
  a.pop_null(eVMT_Variable);
  // The raise ends the run before any delete of the iterator.
  a.call(raise, 0);
  a.pop_null(eVMT_Variable);
  bool failed = false;
  // Whether it failed is not checked: only what happened to the iterator matters here.
  Cell result(RunSuppressed(a, &failed));
  ASSERT_EQ(KindOf(&s_kept), VALUE_ITERATOR);
  RValue name = Undefined();
  // Reading the kept copy after its context finished gives undefined instead of "a".
  F_JSForInIteratorGetNext(name, nullptr, nullptr, 1, &s_kept);
  EXPECT_EQ(KindOf(&name), VALUE_UNDEFINED) << "the iterator went with its context";
  RValue none = Undefined();
  F_JSForInIteratorDelete(none, nullptr, nullptr, 1, &s_kept);
  EXPECT_EQ(KindOf(&s_kept), VALUE_UNDEFINED);
  // Clears the pending exception so the next test starts without one.
  JS_ClearException();
}

TEST_F(ScriptCallTest, CallScriptRefPadsAndBuildsArguments) {
  g_fJSGarbageCollection = true;
  int record = Builtin("record", Record);
  // Copies the argument registers, then reads from local slot 0 the arguments object's length and
  // the cell count of the object in its slot 1.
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
  // Length 3 and one argument given: the call pads the registers to 3 with undefined, so s_seen
  // gets 1, undefined, undefined, then the length 3 and 3 element cells.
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
  // A native function object of length 2 over Record, so every call records its self and
  // arguments.
  QJObjectBase* f = JS_NewFunctionObject(Record, 2);
  QJObjectBase* o = JS_NewOrdinaryObject(nullptr, "Object");
  g_pScopeHead = m_other;
  RValue result = Undefined();
  RValue five = Real(5);
  // A number given as this arrives as an object of class Number.
  JS_Function_prototype_call(result, reinterpret_cast<CInstance*>(f), nullptr, 1, &five);
  ASSERT_NE(s_self, nullptr);
  EXPECT_STREQ(s_self->m_pClassName, "Number");
  RValue null = MakeValue(VALUE_NULL, 0);
  JS_Function_prototype_call(result, reinterpret_cast<CInstance*>(f), nullptr, 1, &null);
  EXPECT_EQ(s_self, m_other) << "null this: the head of the scope chain";

  // The second argument 3 is not an object, so apply raises instead of calling.
  RValue applyArgs[2] = {ObjectValue(o), Real(3)};
  JS_Function_prototype_apply(result, reinterpret_cast<CInstance*>(f), nullptr, 2, applyArgs);
  EXPECT_EQ(TakePendingException(), "Second argument to Function.prototype.apply is not an object");
  QJObjectBase* list = JS_NewOrdinaryObject(nullptr, "Object");
  // An array-like object with length 2 and elements "0" and "1"; apply spreads them as the
  // arguments, with o as this.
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
  // Binds o as this and 3 as the first argument.
  JS_Function_prototype_bind(bound, reinterpret_cast<CInstance*>(f), nullptr, 2, bindArgs);
  ASSERT_EQ(KindOf(&bound), VALUE_OBJECT);
  RValue four = Real(4);
  // Calling with 4 appends it after the bound 3.
  EXPECT_EQ(Call_RValue(m_self, &result, &bound, 1, &four), 0);
  ASSERT_EQ(s_seen.size(), 2u);
  EXPECT_EQ(s_seen[0].val, 3.0);
  EXPECT_EQ(s_seen[1].val, 4.0);
  EXPECT_EQ(s_self, o);
  RValue length;
  JS_GetProperty(bound.pObj, &length, "length");
  // The length 2 minus the one bound argument gives 1.
  EXPECT_EQ(length.val, 1.0);

  // The same through the interpreter's call of a function value.
  int32_t b = SetSelf("bound", bound);
  int32_t x = SetSelf("four", Real(4));
  Assembler a;
  // Stack for call_value(1), bottom to top: the argument, the this value, the function.
  a.push_var(kSelf, Ref(x));
  a.push_var(kSelf, Ref(Var("self_value")));
  a.push_var(kSelf, Ref(b));
  a.call_value(1);
  // Set after assembly, because the variable is read only when the program runs; the this passed
  // is m_other, yet the bound o is what arrives.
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
  // The script returns the object held in "some_object", so the test can see that new ignores it.
  body.push_var(kSelf, Ref(SetSelf("some_object", ObjectValue(JS_NewOrdinaryObject(nullptr, "Object")))));
  body.ret(eVMT_Variable);
  int script = AddScript(&body, 0, 8, "make_thing");
  QJObjectBase* f = ScriptFunction(script, 0);
  QJObjectBase* proto = JS_NewOrdinaryObject(nullptr, "Object");
  RValue protoValue = ObjectValue(proto);
  // Internal variable 0 of f holds its prototype property; objects made by new take it as their
  // prototype.
  JS_StoreCell(f, f->InternalGetQJVar(0), &protoValue, 6);
  RValue fValue = ObjectValue(f), made = Undefined();
  F_JSNew(made, nullptr, nullptr, 1, &fValue);
  ASSERT_EQ(KindOf(&made), VALUE_OBJECT);
  EXPECT_NE(made.pObj, SelfCell("some_object")->pObj) << "new ignores the returned object";
  EXPECT_EQ(made.pObj->m_pPrototype, proto);
  RValue instanceArgs[2] = {fValue, made}, answer = Undefined();
  F_JSInstanceOf(answer, nullptr, nullptr, 2, instanceArgs);
  // 1 for true, because made's prototype is f's prototype object.
  EXPECT_EQ(answer.val, 1.0);

  RValue number = Real(7);
  // With a number as the prototype property, new gives an object with no prototype.
  JS_StoreCell(f, f->InternalGetQJVar(0), &number, 6);
  F_JSNew(made, nullptr, nullptr, 1, &fValue);
  EXPECT_EQ(made.pObj->m_pPrototype, nullptr);

  // The first argument takes the function's place, and 5 there raises the error.
  RValue five[2] = {Real(5), ObjectValue(proto)};
  F_JSInstanceOf(answer, nullptr, nullptr, 2, five);
  EXPECT_EQ(TakePendingException(), "Trying to look for instances of something which isn't an object");
  // An unset second argument is reported as a missing left side of instanceof.
  RValue unsetLeft[2] = {fValue, Unset()};
  F_JSInstanceOf(answer, nullptr, nullptr, 2, unsetLeft);
  EXPECT_EQ(TakePendingException(), "lhs of instanceof does not exist");
  RValue unset = Unset();
  F_JSNew(made, nullptr, nullptr, 1, &unset);
  EXPECT_EQ(TakePendingException(), "Trying to find a constructor which does not exist");

  Cell text;
  // The text is built from the script's name with an empty body.
  JS_Function_prototype_toString(text.v, reinterpret_cast<CInstance*>(f), nullptr, 0, nullptr);
  EXPECT_STREQ(JS_TextOf(&text.v), "function make_thing() {}");

  // new of a bound function constructs through its target.
  RValue bound = Undefined();
  RValue self = ObjectValue(m_other);
  JS_Function_prototype_bind(bound, reinterpret_cast<CInstance*>(f), nullptr, 1, &self);
  // The prototype is put back after it was set to 7 above, so the bound function's target has an
  // object prototype again.
  JS_StoreCell(f, f->InternalGetQJVar(0), &protoValue, 6);
  // new of the bound function builds through f, so made takes f's prototype.
  F_JSNew(made, nullptr, nullptr, 1, &bound);
  ASSERT_EQ(KindOf(&made), VALUE_OBJECT);
  EXPECT_EQ(made.pObj->m_pPrototype, proto);
  RValue boundInstance[2] = {bound, made};
  answer = Undefined();
  F_JSInstanceOf(answer, nullptr, nullptr, 2, boundInstance);
  EXPECT_EQ(answer.val, 1.0) << "instanceof of a bound function asks its target";
}

// The compiled routine of a script: records its self, arguments and argument registers; the result is the
// argument count.
QJRValue& CompiledBody(CInstance* self, CInstance*, QJRValue& result, int argc, QJRValue** args) {
  s_compiledSelf = reinterpret_cast<QJObjectBase*>(self);
  s_compiledArgs.clear();
  for (int i = 0; i < argc; ++i) s_compiledArgs.push_back(*args[i]);
  s_registerCount = g_ArgumentCount;
  // The old result is freed before the real is written over it.
  FREE_RValue(&result);
  result.kind = VALUE_REAL;
  result.val = argc;
  return result;
}

TEST_F(ScriptCallTest, CompiledScriptsRunThroughFunctionObjects) {
  // Static so the pointer stored in the script stays valid after this test's setup.
  static SZSLFunc entry{"compiled_script", reinterpret_cast<void*>(CompiledBody)};
  int script = AddScript(nullptr, 0, 8, "compiled_script");  // no code block, as in a compiled game
  // Compile index 9, the number that method() is asked for below.
  Script_Data(script)->m_index = 9;
  Script_Data(script)->m_pCompiledEntry = &entry;

  // Called as a function object: padded to its length, this as self, the registers restored afterwards.
  QJObjectBase* f = ScriptFunction(script, 3);
  // One argument passed to a function of length 3: the body sees argc 3 and returns 3, with the
  // last two arguments undefined.
  RValue one = Real(1), result = Undefined();
  // The argument registers are saved so the test can check that the call restores them.
  RValue* savedArgument = Argument;
  int savedCount = g_ArgumentCount;
  EXPECT_EQ(Call_ScriptRef(m_self, &result, f, 1, &one), 0);
  EXPECT_EQ(result.val, 3.0);
  EXPECT_EQ(s_compiledSelf, m_self);
  ASSERT_EQ(s_compiledArgs.size(), 3u);
  EXPECT_EQ(s_compiledArgs[0].val, 1.0);
  EXPECT_EQ(KindOf(&s_compiledArgs[2]), VALUE_UNDEFINED);
  EXPECT_EQ(s_registerCount, 3);
  EXPECT_EQ(Argument, savedArgument);
  EXPECT_EQ(g_ArgumentCount, savedCount);

  // method() finds a compiled script by its compile index and binds it to the instance.
  RValue args[2] = {ObjectValue(m_other), Real(9)}, method = Undefined();
  // Index 9 matches the script's compile index; the method is bound to m_other, which becomes the
  // self even though the call passes m_self.
  F_Method(method, nullptr, nullptr, 2, args);
  ASSERT_TRUE(JS_IsCallable(method));
  EXPECT_EQ(Call_RValue(m_self, &result, &method, 0, nullptr), 0);
  EXPECT_EQ(s_compiledSelf, m_other);

  // A compiled getter runs for the receiver.
  RValue halves[2] = {Undefined(), ObjectValue(f)};
  RValue accessor = Undefined();
  // Setter first and getter second; all attributes are set before the property is defined.
  F_JSNewProperty(accessor, nullptr, nullptr, 2, halves);
  accessor.flags = JS_ATTR_ALL;
  QJObjectBase* holder = JS_NewOrdinaryObject(nullptr, "Object");
  JS_DefineOwnProperty(holder, "computed", &accessor, false);
  RValue value;
  F_JS_Object_Get(holder, &value, "computed");
  EXPECT_EQ(value.val, 0.0) << "a getter takes no arguments";
  // The getter runs with the object holding the property as its self.
  EXPECT_EQ(s_compiledSelf, holder);
}

TEST_F(ScriptCallTest, ProfilerTimesTheCodeOfAScriptFunction) {
  static std::vector<std::string> log;
  log.clear();
  // The hooks are saved and restored so other tests keep theirs.
  auto savedPush = g_pVMProfilePush;
  auto savedPop = g_pVMProfilePop;
  g_pVMProfilePush = [](int kind, int index) {
    log.push_back("push " + std::to_string(kind) + " " + std::to_string(index));
  };
  g_pVMProfilePop = [] { log.push_back("pop"); };
  int mark = Builtin("mark", [](RValue& result, CInstance*, CInstance*, int, RValue*) {
    log.push_back("run");
    result = Real(0);
  });
  Assembler body;
  body.call(mark, 0);
  body.pop_null(eVMT_Variable);
  int script = AddScript(&body);
  // The code's index 42 is what the profiler's first push reports.
  Script_Data(script)->GetCode()->m_index = 42;
  RValue result = Undefined();
  QJObjectBase* function = ScriptFunction(script, 0);
  // Profiling is on only around the first call.
  g_bProfile = true;
  Call_ScriptRef(m_self, &result, function, 0, nullptr);
  g_bProfile = false;
  // With profiling off the hooks are not called at all.
  Call_ScriptRef(m_self, &result, function, 0, nullptr);
  g_pVMProfilePush = savedPush;
  g_pVMProfilePop = savedPop;
  // The first call logs a push for the code, a push for the built-in, the built-in's own run and
  // two pops; the second call logs only the run.
  EXPECT_EQ(log, (std::vector<std::string>{"push 1 42", "push 0 " + std::to_string(mark), "run", "pop", "pop",
                                           "run"}));
}

}  // namespace

namespace {

// Same fixture, grouped for references that name scripts.
class FunctionReferenceTest : public ScriptCallTest {};

TEST_F(FunctionReferenceTest, UnsetGlobalNamedLikeAScriptRunsIt) {
  // Three scripts first, so the recording script is number 3.
  for (int i = 0; i < 3; ++i) AddScript(nullptr, 0, 8, "other_script");
  SelfRecordingScript("scr", 33);  // script 3
  // A global named like the script but never assigned.
  int slot = g_VarNamesGlobal.AddPointer(QJStrDup("scr"));
  RValue reference = Undefined();
  // Reading the unset global gives a callable reference instead of an error.
  ASSERT_TRUE(Variable_Global_GetVar(100000 + slot, ARRAY_INDEX_NO_INDEX, &reference));
  ASSERT_TRUE(JS_IsCallable(reference));
  RValue result = Undefined();
  EXPECT_EQ(Call_RValue(m_other, &result, &reference, 0, nullptr), 0);
  EXPECT_EQ(result.val, 33.0);
  EXPECT_EQ(s_self, m_other) << "the script runs with the self it is called with";

  // The same reference called through the interpreter's call of a function value.
  int32_t f = SetSelf("f", reference);
  int32_t target = SetSelf("target", ObjectValue(m_self));
  Assembler a;
  a.push_var(kSelf, Ref(target));
  // The function sits above its this value, m_self, and the script then runs with that self.
  a.push_var(kSelf, Ref(f));
  a.call_value(0);
  s_self = nullptr;
  Cell r(Run(a));
  EXPECT_EQ(r.v.val, 33.0);
  EXPECT_EQ(s_self, m_self);
}

TEST_F(FunctionReferenceTest, ScopeChainReadsAndBuiltinNames) {
  SelfRecordingScript("chained", 44);
  // An unset name along the scope chain that names a script gives a reference running it.
  g_pScopeHead = m_other;
  RValue reference = Undefined();
  // The id of "chained", a name unset everywhere along the chain.
  ASSERT_TRUE(Variable_Scope_GetVar(Var("chained"), ARRAY_INDEX_NO_INDEX, &reference));
  ASSERT_TRUE(JS_IsCallable(reference));
  RValue result = Undefined();
  EXPECT_EQ(Call_RValue(m_self, &result, &reference, 0, nullptr), 0);
  EXPECT_EQ(result.val, 44.0);
  EXPECT_EQ(s_self, m_self);
  FREE_RValue(&reference);

  // A built-in's name still gives its own routine.
  int slot = g_VarNamesGlobal.AddPointer(QJStrDup("record_self"));
  ASSERT_TRUE(Variable_Global_GetVar(100000 + slot, ARRAY_INDEX_NO_INDEX, &reference));
  ASSERT_TRUE(JS_IsCallable(reference));
  auto* ref = static_cast<CScriptRef*>(reference.pObj);
  EXPECT_EQ(ref->m_pScript, nullptr);
  EXPECT_EQ(ref->m_nativeFunction, the_functions[m_recordSelf].routine);
  // Reset so later tests start without a scope chain.
  g_pScopeHead = nullptr;
}

TEST_F(FunctionReferenceTest, ScriptRefIntrinsicClosesOverLocals) {
  Assembler body;
  body.push_i32(1);
  body.ret(eVMT_Int32);
  int script = AddScript(&body, 0, 8, "closure");
  // The code's argument count becomes the function's length, 2.
  Script_Data(script)->GetCode()->m_argumentCount = 2;
  // Static for the captureless keep built-in.
  static RValue made;
  int makeRef = Builtin("@@script_ref@@", F_JSScriptRef);
  int keep = Builtin("keep", [](RValue&, CInstance*, CInstance*, int, RValue* args) { made = args[0]; });
  // The script's number offset by 100000 is the argument the intrinsic takes.
  int32_t index = SetSelf("index", Real(100000 + script));
  Assembler a;
  a.push_var(kSelf, Ref(index));
  a.call(makeRef, 1);
  a.call(keep, 1);
  a.pop_null(eVMT_Variable);
  QJObjectBase* locals = QJAllocLocalStackNew(8);
  // The locals passed here are what the new function closes over.
  Run(a, 0, nullptr, locals);
  ASSERT_TRUE(JS_IsCallable(made));
  auto* fn = static_cast<CScriptRef*>(made.pObj);
  EXPECT_EQ(fn->m_pScript, Script_Data(script));
  EXPECT_EQ(JS_ObjectOf(&fn->m_closureScope), locals);
  RValue length;
  JS_GetProperty(fn, &length, "length");
  EXPECT_EQ(length.val, 2.0);
  RValue* prototype = JS_ExistingSlot(fn, 0);
  ASSERT_NE(prototype, nullptr);
  EXPECT_STREQ(prototype->pObj->m_pClassName, "FunctionPrototype");
  // The prototype slot carries flags 6, the same value used for the prototype stores earlier in
  // this file.
  EXPECT_EQ(prototype->flags, 6u);
}

}  // namespace

namespace {

// Same fixture, grouped for the method intrinsics.
class MethodTest : public ScriptCallTest {};

TEST_F(MethodTest, MethodsOfScriptsBuiltinsAndCallables) {
  int script = SelfRecordingScript("script", 5);
  // Compile index 42 is how method() finds this script.
  Script_Data(script)->GetCode()->m_index = 42;
  Function_Add("point_direction", [](RValue&, CInstance*, CInstance*, int, RValue*) {}, 4, false);
  int pd = -1;
  // Code_Function_Find writes the built-in's index into pd.
  Code_Function_Find("point_direction", &pd);

  RValue args[2] = {ObjectValue(m_other), Real(42)}, method = Undefined();
  F_Method(method, nullptr, nullptr, 2, args);
  ASSERT_TRUE(JS_IsCallable(method));
  RValue result = Undefined();
  Call_RValue(m_self, &result, &method, 0, nullptr);
  EXPECT_EQ(result.val, 5.0);
  EXPECT_EQ(s_self, m_other) << "bound to the instance";
  RValue isMethod = Undefined();
  F_IsMethod(isMethod, nullptr, nullptr, 1, &method);
  // is_method gives 1 for the bound method and 0 for a plain object.
  EXPECT_EQ(isMethod.val, 1.0);
  RValue plain = ObjectValue(m_self);
  F_IsMethod(isMethod, nullptr, nullptr, 1, &plain);
  EXPECT_EQ(isMethod.val, 0.0);

  // The built-in's index with the 0x1000000 bit set gives a built-in's function, whose length is
  // the 4 arguments given to Function_Add.
  args[1] = Real(0x1000000 | pd);
  RValue builtin = Undefined();
  F_Method(builtin, nullptr, nullptr, 2, args);
  ASSERT_TRUE(JS_IsCallable(builtin));
  RValue length;
  JS_GetProperty(builtin.pObj, &length, "length");
  EXPECT_EQ(length.val, 4.0);

  // A callable as the second argument gives a new function object, unbound even though m_other is
  // passed.
  args[1] = method;
  RValue copy = Undefined();
  F_Method(copy, nullptr, nullptr, 2, args);
  ASSERT_TRUE(JS_IsCallable(copy));
  EXPECT_NE(copy.pObj, method.pObj);
  EXPECT_TRUE(JS_IsUnset(&static_cast<CScriptRef*>(copy.pObj)->m_boundSelf)) << "an unbound copy";

  // 77 matches no script and no callable, so the result keeps its -1.
  args[1] = Real(77);
  RValue untouched = Real(-1);
  F_Method(untouched, nullptr, nullptr, 2, args);
  EXPECT_EQ(untouched.val, -1.0);
}

}  // namespace

namespace {

class IntrinsicsTest : public ScriptCallTest {};

// Object construction from pairs, for-in iteration, an accessor with a script getter and deletion.
TEST_F(IntrinsicsTest, ObjectsPropertiesAndForIn) {
  RValue pairs[4] = {Str("a"), Real(1), Str("b"), Real(2)};
  RValue obj = Undefined();
  F_JSNewObject(obj, nullptr, nullptr, 4, pairs);
  for (RValue& p : pairs) FREE_RValue(&p);
  ASSERT_EQ(KindOf(&obj), VALUE_OBJECT);
  RValue iterator = Undefined();
  F_JSForInIterator(iterator, nullptr, nullptr, 1, &obj);
  ASSERT_EQ(KindOf(&iterator), VALUE_ITERATOR);
  // A multiset, so the check does not depend on the order the names come in.
  std::multiset<std::string> names;
  for (;;) {
    RValue name = Undefined();
    F_JSForInIteratorGetNext(name, nullptr, nullptr, 1, &iterator);
    // The iterator ends by returning something other than a text.
    if (KindOf(&name) != VALUE_STRING) break;
    names.insert(JS_TextOf(&name));
    FREE_RValue(&name);
  }
  EXPECT_EQ(names, (std::multiset<std::string>{"a", "b"}));
  RValue none = Undefined();
  F_JSForInIteratorDelete(none, nullptr, nullptr, 1, &iterator);
  EXPECT_EQ(KindOf(&iterator), VALUE_UNDEFINED);
  RValue undefinedIterator = Undefined();
  // For-in over undefined gives no iterator, only undefined.
  F_JSForInIterator(undefinedIterator, nullptr, nullptr, 1, &none);
  EXPECT_EQ(KindOf(&undefinedIterator), VALUE_UNDEFINED);

  // An accessor made by @@NewProperty@@ whose getter is a script function.
  Assembler getterBody;
  getterBody.push_f64(12);
  getterBody.ret(eVMT_Double);
  int script = AddScript(&getterBody);
  QJObjectBase* getter = ScriptFunction(script, 0);
  RValue halves[2] = {Undefined(), ObjectValue(getter)};  // setter, getter
  RValue accessor = Undefined();
  F_JSNewProperty(accessor, nullptr, nullptr, 2, halves);
  ASSERT_TRUE(JS_IsAccessorRecord(&accessor));
  // All attributes set before the definition.
  accessor.flags = JS_ATTR_ALL;
  JS_DefineOwnProperty(obj.pObj, "computed", &accessor, false);
  RValue value;
  F_JS_Object_Get(obj.pObj, &value, "computed");
  EXPECT_EQ(value.val, 12.0) << "the script getter ran through the interpreter";

  RValue deleted = Str("gone");
  RValue result = Real(1);
  // Deleting a bare text sets both the argument and the result to undefined.
  F_JSDelete(result, nullptr, nullptr, 1, &deleted);
  EXPECT_EQ(KindOf(&deleted), VALUE_UNDEFINED);
  EXPECT_EQ(KindOf(&result), VALUE_UNDEFINED);
}

}  // namespace
