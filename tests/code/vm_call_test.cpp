// Calls, returns and branches: built-in, script, script_execute, extension and function-value calls, frame
// records, stack growth across a deep call chain, and the branch handlers.
#include <functional>

#include "code/script.h"
#include "code/stack_trace.h"
#include "code/variable_access.h"
#include "code/vm_call.h"
#include "code/vm_fixture.h"
#include "code/vm_frame.h"
#include "code/vm_instructions.h"
#include "core/argument_getters.h"
#include "resource/extension.h"
#include "script/js_property.h"
#include "script/js_standard_objects.h"
#include "script/js_value.h"
#include "script/script_ref.h"

namespace {

// VMCallTest adds a helper that seeds self variables, plus one shared built-in, Routine, whose
// behaviour each test sets through s_body.
class VMCallTest : public VMTest {
 protected:
  // The helper frees its own copy after storing the value, so the variable's reference is the one
  // left, which the reference-count checks rely on; the returned id minus 100000 reaches the slot.
  int32_t SetSelfValue(char const* name, RValue value) {
    int32_t id = Var(name);
    Variable_SetValue_Direct(m_self, id, ARRAY_INDEX_NO_INDEX, &value);
    FREE_RValue(&value);
    return id;
  }
  // Routine has to be a plain function to register, so the per-test behaviour lives in this static
  // std::function.
  static inline std::function<void(RValue&, int, RValue*)> s_body;
  static void Routine(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { s_body(result, argc, args); }
};

TEST_F(VMCallTest, BuiltinCallsReplaceTheirArguments) {
  int32_t sink = Sink();
  int32_t s = SetSelfValue("s", Str("text"));
  int32_t n = SetSelfValue("n", Real(4));
  int index = Builtin("probe", Routine);
  bool inside = false;
  // From inside the call, this checks that g_pFunction points at the called entry and that the top
  // stack-trace record names "probe" with line -1.
  s_body = [&](RValue& result, int argc, RValue* args) {
    SQJStackTrace* head = *QJStackTraceHead();
    inside = g_pFunction == &the_functions[index] && head != nullptr && std::string(head->pName) == "probe" &&
             head->line == -1;
    // The last value pushed is argument 0, so with n then s pushed, args[1] is n and the result is
    // 4 * 10 = 40.
    result = Real(argc == 0 ? 100 : args[1].val * 10);
  };
  Assembler a;
  a.push_i64(99);  // a marker under everything (8 bytes keep the values aligned)
  a.call(index, 0);
  a.pop_var(kSelf, Ref(sink));
  a.push_var(kSelf, Ref(n));
  a.push_var(kSelf, Ref(s));
  a.call(index, 2);
  a.pop_var(kSelf, Ref(sink));
  // Popping the marker last, as 99, shows that both calls consumed exactly their own arguments.
  a.pop_var_i32(kSelf, Ref(sink), eVMT_Int64);
  Run(a);
  EXPECT_TRUE(inside);
  EXPECT_EQ(s_sunk, (std::vector<double>{100, 40, 99}));
  EXPECT_EQ(Variable_SlotCell(m_self, s - 100000)->pRefString->m_refCount, 1) << "the argument copy was released";
  // After the call returns, the current-function pointer and the stack-trace head are back to
  // null.
  EXPECT_EQ(g_pFunction, nullptr);
  EXPECT_EQ(*QJStackTraceHead(), nullptr);
}

TEST_F(VMCallTest, ArgumentsPackedOffTheirAlignmentAreHandedOverAligned) {
  int32_t sink = Sink();
  int32_t n = SetSelfValue("n", Real(4));
  int32_t m = SetSelfValue("m", Real(0.5));
  int index = Builtin("probe", Routine);
  bool aligned = false;
  s_body = [&](RValue& result, int, RValue* args) {
    // The arguments sit 4 bytes off their alignment on the stack, so this is true only if the call
    // hands them over at an aligned address.
    aligned = reinterpret_cast<uintptr_t>(args) % alignof(RValue) == 0;
    result = Real(args[0].val * args[1].val);
  };
  Assembler sum;  // argument0 + argument1
  // With m then n pushed, argument 0 is n (4) and argument 1 is m (0.5): the built-in's product
  // gives 2, and this script's sum gives 4.5.
  sum.push_var(kArgument, Ref(0));
  sum.push_var(kArgument, Ref(1));
  sum.raw(Assembler::Word(eVMO_Add, eVMT_Variable, eVMT_Variable, 0, false));
  sum.ret(eVMT_Variable);
  int script = AddScript(&sum);
  Assembler a;
  a.push_i32(7);  // a 4-byte item: the values pushed on it lie 4 bytes off their alignment
  a.push_var(kSelf, Ref(m));
  a.push_var(kSelf, Ref(n));
  a.call(index, 2);
  a.pop_var(kSelf, Ref(sink));
  a.push_var(kSelf, Ref(m));
  a.push_var(kSelf, Ref(n));
  a.call(FUNCTION_INDEX_SCRIPT + script, 2);
  a.pop_var(kSelf, Ref(sink));
  a.pop_var_i32(kSelf, Ref(sink), eVMT_Int32);
  Run(a);
  EXPECT_TRUE(aligned);
  // The 7 popped last shows that both calls left the 4-byte item under them in place.
  EXPECT_EQ(s_sunk, (std::vector<double>{2, 4.5, 7})) << "results in place and the item below kept";
}

// A built-in of fixed count called with fewer arguments sees every declared one, the missing ones
// undefined, rather than the stack items above the given ones; the given ones are released as usual.
TEST_F(VMCallTest, ABuiltinGivenFewerArgumentsThanDeclaredSeesTheRestUndefined) {
  int32_t sink = Sink();
  int32_t s = SetSelfValue("s", Str("text"));
  // probe3 is registered with a fixed count of 3, while the call below passes only one argument.
  Function_Add("probe3", Routine, 3, true);
  int index = -1;
  Code_Function_Find("probe3", &index);
  std::vector<uint32_t> kinds;
  int seenCount = -1;
  s_body = [&](RValue& result, int argc, RValue* args) {
    seenCount = argc;
    kinds.clear();
    for (int i = 0; i < argc; ++i) kinds.push_back(KindOf(&args[i]));
    result = Real(7);
  };
  Assembler a;
  a.push_i32(-1);  // a plain item the missing arguments would otherwise be read from
  // These plain items lie right above the marker, where the missing arguments would otherwise be
  // read.
  a.push_i32(1);
  a.push_i32(0);
  a.push_i32(0x41414141);
  a.push_var(kSelf, Ref(s));
  a.call(index, 1);
  a.pop_var(kSelf, Ref(sink));
  // Two 8-byte pops clear the four 4-byte items and the marker.
  a.pop_null(eVMT_Int64);
  a.pop_null(eVMT_Int64);
  Run(a);
  EXPECT_EQ(seenCount, 3);
  EXPECT_EQ(kinds, (std::vector<uint32_t>{VALUE_STRING, VALUE_UNDEFINED, VALUE_UNDEFINED}));
  EXPECT_EQ(s_sunk, (std::vector<double>{7}));
  EXPECT_EQ(Variable_SlotCell(m_self, s - 100000)->pRefString->m_refCount, 1) << "the argument copy was released";
}

TEST_F(VMCallTest, ScriptCallsFramesAndReturns) {
  int32_t sink = Sink();
  int probe = Builtin("frame_probe", Routine);
  std::vector<double> seen;
  // savedFrameOffset is counted back from the end of the stack, so the caller's frame is found
  // from stackBase + stackSize; the distance to the callee's frame and the first argument (or -1)
  // are recorded.
  s_body = [&](RValue& result, int, RValue*) {
    VMExec* e = g_pCurrentExec;
    VMFrame record = VM_LoadFrame(e->frame);
    uint8_t* caller = e->stackBase + e->stackSize - record.savedFrameOffset;
    seen.push_back(static_cast<double>(caller - e->frame));
    seen.push_back(g_ArgumentCount > 0 ? Argument[0].val : -1);
    result = Real(0);
  };
  Assembler plain;  // reads its argument through Argument, then falls off the end
  plain.call(probe, 0);
  plain.pop_null(eVMT_Variable);
  int falls = AddScript(&plain);
  Assembler exits;
  exits.push_i32(5);
  exits.exit();
  int exiting = AddScript(&exits);
  Assembler retInt;
  retInt.push_i32(77);
  retInt.ret(eVMT_Int32);
  int returnsInt = AddScript(&retInt);
  Assembler retUndefined;
  retUndefined.ret(eVMT_Short);
  int returnsUndefined = AddScript(&retUndefined);

  Assembler a;
  a.push_i64(1);  // 8 bytes above the callee's frame record
  a.call(100000 + falls, 0);
  a.pop_var(kSelf, Ref(sink));
  a.push_f64(3);
  // Storing 3 in a local and pushing it back makes the argument a variable value rather than a raw
  // double.
  a.pop_var(kLocal, Ref(UserId(2)), eVMT_Double);
  a.push_var(kLocal, Ref(UserId(2)));
  a.call(100000 + falls, 1);
  a.pop_var(kSelf, Ref(sink));
  // A script that falls off its end or exits hands its caller 0, even with 5 left on its stack;
  // ret of an int32 gives 77, and ret with eVMT_Short is sunk as -1.
  a.call(100000 + exiting, 0);
  a.pop_var(kSelf, Ref(sink));
  a.call(100000 + returnsInt, 0);
  a.pop_var_i32(kSelf, Ref(sink), eVMT_Int32);
  a.call(100000 + returnsUndefined, 0);
  a.pop_var(kSelf, Ref(sink));
  // This 8-byte pop removes the marker pushed at the start.
  a.pop_null(eVMT_Int64);
  a.push_i32(8);
  a.ret(eVMT_Int32);  // at depth 0: ends the code with the top as result
  // Nothing runs here, because the ret above already ended the code.
  a.push_i32(9);
  RValue result = Run(a);
  // The first call sees its caller 8 + 104 bytes away; the second call, with one variable
  // argument, sees it 16 bytes further away and reads 3.
  EXPECT_EQ(seen, (std::vector<double>{8 + 104, -1, 8 + 104 + 16, 3}));
  EXPECT_EQ(s_sunk, (std::vector<double>{0, 0, 0, 77, -1}));
  // The ret of an int32 ended the code: its bytes come back, but never as a value to free.
  EXPECT_EQ(KindOf(&result), VALUE_UNDEFINED);
  EXPECT_EQ(result.v32, 8);
}

TEST_F(VMCallTest, ScriptExecuteEmptyScriptsAndExtensions) {
  int32_t sink = Sink();
  int32_t s = SetSelfValue("s", Str("arg"));
  // Five scripts with no code take numbers 0 to 4, so the next one added is script 5.
  for (int i = 0; i < 5; ++i) AddScript(nullptr);
  Assembler five;
  five.push_var(kArgument, Ref(0));
  five.ret(eVMT_Variable);
  AddScript(&five);  // script 5 returns its first argument
  // The extension hook returns id * 100 + argc, so extension 3 called with one argument gives 301.
  g_pVMExtensionCall = [](int id, int argc, RValue*, RValue* result) {
    *result = Real(id * 100 + argc);
    return true;
  };
  Assembler a;
  a.push_var(kSelf, Ref(s));
  a.push_i32(5);
  a.pop_var(kLocal, Ref(UserId(2)), eVMT_Int32);
  a.push_var(kLocal, Ref(UserId(2)));  // argument 0: the script number
  // This index runs the script whose number is argument 0 and passes it the rest, so script 5 gets
  // s as its first argument and returns "arg".
  a.call(499999, 2);
  a.pop_var(kSelf, Ref(Var("got")));
  a.push_var(kSelf, Ref(s));
  a.call(100000 + 2, 1);  // a script without code: real 0, its argument gone
  a.pop_var(kSelf, Ref(sink));
  a.push_var(kSelf, Ref(s));
  a.call(500000 + 3, 1);
  a.pop_var(kSelf, Ref(sink));
  Run(a);
  RValue* got = Variable_SlotCell(m_self, Var("got") - 100000);
  ASSERT_EQ(KindOf(got), VALUE_STRING);
  EXPECT_STREQ(got->pRefString->m_thing, "arg");
  EXPECT_EQ(s_sunk, (std::vector<double>{0, 301}));
  EXPECT_EQ(Variable_SlotCell(m_self, s - 100000)->pRefString->m_refCount, 2) << "s and got share the text";
  // Registered for real with no extension loaded: no error, real 0.
  INITIALIZE_Extension_Calls();
  Assembler none;
  none.call(500000, 0);
  RValue zero = Run(none);
  EXPECT_EQ(KindOf(&zero), VALUE_REAL);
  EXPECT_EQ(zero.val, 0.0);
  g_pVMExtensionCall = nullptr;

  Assembler missing;
  // Only scripts 0 to 5 exist, so script 40 exits the process.
  missing.call(100000 + 40, 0);
  EXPECT_EXIT(Run(missing), testing::ExitedWithCode(255), "call to non-existent script");
}

TEST_F(VMCallTest, DeepCallChainGrowsTheStackInSteps) {
  // Each of the 2000 scripts passes its argument to the next one, and the last calls the probe,
  // which records the stack size at the deepest point before the string comes back up the chain.
  constexpr int kDepth = 2000;
  int probe = Builtin("size_probe", Routine);
  int32_t size = 0;
  s_body = [&](RValue& result, int, RValue*) {
    size = g_pCurrentExec->stackSize;
    result = Real(0);
  };
  std::vector<Assembler> scripts(kDepth);
  for (int i = 0; i < kDepth; ++i) {
    Assembler& s = scripts[static_cast<size_t>(i)];
    s.push_var(kArgument, Ref(0));
    if (i + 1 < kDepth) {
      s.call(100000 + i + 1, 1);
    } else {
      s.call(probe, 0);
      s.pop_null(eVMT_Variable);
    }
    s.ret(eVMT_Variable);
  }
  for (Assembler& s : scripts) AddScript(&s);
  Assembler a;
  a.push_var(kSelf, Ref(SetSelfValue("start", Str("deep"))));
  a.call(100000, 1);
  RValue result = Run(a);
  ASSERT_EQ(KindOf(&result), VALUE_STRING);
  EXPECT_STREQ(result.pRefString->m_thing, "deep");
  FREE_RValue(&result);
  // The stack grows in 16384-byte steps: at least 120 bytes per level, and less than two extra
  // steps beyond that; no stack pages are still in use afterwards.
  EXPECT_EQ(size % 16384, 0);
  EXPECT_GE(size, kDepth * 120);
  EXPECT_LT(size, kDepth * 120 + 2 * 16384);
  EXPECT_EQ(stackPages.m_inUse, 0);
}

// Adding 1000 when self is non-null shows in the sum whether the call bound a self.
void NativeSum(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  double sum = 0;
  for (int i = 0; i < argc; ++i) sum += args[i].val;
  result = Real(sum + (self != nullptr ? 1000 : 0));
}

TEST_F(VMCallTest, FunctionValues) {
  g_fJSGarbageCollection = true;
  int32_t sink = Sink();
  int probe = Builtin("args_probe", Routine);
  std::vector<double> seen;
  QJObjectBase* seenSelf = nullptr;
  // Besides the arguments (-1 when undefined), the body reads the arguments object from local slot
  // 0: its length plus 100, and the slot count of the storage in its internal slot 1 plus 200.
  s_body = [&](RValue& result, int, RValue*) {
    seen.push_back(g_ArgumentCount);
    for (int i = 0; i < g_ArgumentCount; ++i) seen.push_back(KindOf(&Argument[i]) == VALUE_UNDEFINED ? -1 : Argument[i].val);
    RValue* slot0 = JS_ExistingSlot(g_pCurrentExec->locals, 0);
    QJObjectBase* arguments = slot0 != nullptr ? JS_ObjectOf(slot0) : nullptr;
    if (arguments != nullptr) {
      RValue length;
      JS_GetProperty(arguments, &length, "length");
      seen.push_back(100 + length.val);
      seen.push_back(200 + JS_ExistingSlot(arguments, 1)->pObj->m_numSlots);
    }
    seenSelf = g_pCurrentExec->self;
    result = Real(0);
  };
  Assembler body;
  body.call(probe, 0);
  body.pop_null(eVMT_Variable);
  body.push_i32(1);
  body.ret(eVMT_Int32);
  int script = AddScript(&body, 1);  // code flag bit 0: an arguments object

  RValue fn;
  QJSetScriptRef(&fn);
  auto* ref = static_cast<CScriptRef*>(fn.pObj);
  ref->m_pScript = Script_Data(script);
  // A length of 3 gives three parameters, so a call with one argument sees three, the last two
  // undefined: hence 3, 1, -1, -1 and 103.
  ref->Add("length", 3.0, 0);
  int32_t f = SetSelfValue("f", fn);
  int32_t target = SetSelfValue("target", MakeValue(VALUE_OBJECT, 0));
  // The target's object pointer is replaced with m_other, so a call through target runs with
  // m_other as self.
  Variable_SlotCell(m_self, target - 100000)->pObj = m_other;
  int32_t one = SetSelfValue("one", Real(1));

  Assembler a;
  // call_value expects the arguments first, then the self value, then the function on top; its
  // operand is the argument count.
  a.push_var(kSelf, Ref(one));
  a.push_var(kSelf, Ref(target));
  a.push_var(kSelf, Ref(f));
  a.call_value(1);
  a.pop_var_i32(kSelf, Ref(sink), eVMT_Int32);
  Run(a);
  EXPECT_EQ(seen, (std::vector<double>{3, 1, -1, -1, 103, 203}));
  EXPECT_EQ(seenSelf, m_other);
  EXPECT_EQ(s_sunk, (std::vector<double>{1}));

  // A bound self and two bound arguments in front of the given one.
  RValue bound = MakeValue(VALUE_OBJECT, 0);
  bound.pObj = m_self;
  COPY_RValue(&ref->m_boundSelf, &bound);
  QJObjectBase* array = JS_NewOrdinaryObject(nullptr, "Array");
  QJObjectBase* storage = QJObjectBase::Alloc(0, VALUE_UNDEFINED, true);
  RValue b0 = Real(7), b1 = Real(8);
  SetArrayEntry(storage, 0, &b0);
  SetArrayEntry(storage, 1, &b1);
  RValue storageValue = MakeValue(VALUE_OBJECT, 0);
  storageValue.pObj = storage;
  // Array elements sit in a separate storage object held in internal slot 1, the same slot the
  // probe reads on the arguments object.
  JS_StoreCell(array, array->InternalGetQJVar(1), &storageValue, 0);
  RValue arrayValue = MakeValue(VALUE_OBJECT, 0);
  arrayValue.pObj = array;
  ref->Add("[[BoundArgs]]", arrayValue, 0);
  seen.clear();
  Run(a);
  // The bound self overrides the pushed target, and the bound 7 and 8 come before the given 1,
  // filling the three parameters.
  EXPECT_EQ(seen, (std::vector<double>{3, 7, 8, 1, 103, 203}));
  EXPECT_EQ(seenSelf, m_self);
  g_fJSGarbageCollection = false;
}

TEST_F(VMCallTest, FunctionValueErrorsAndNatives) {
  g_fJSGarbageCollection = true;
  int32_t sink = Sink();
  RValue fn;
  QJSetScriptRef(&fn);
  int32_t empty = SetSelfValue("empty", fn);
  RValue native;
  QJSetScriptRef(&native);
  static_cast<CScriptRef*>(native.pObj)->m_nativeFunction = NativeSum;
  int32_t sum = SetSelfValue("sum", native);
  int32_t number = SetSelfValue("number", Real(3));
  int32_t target = SetSelfValue("target", MakeValue(VALUE_OBJECT, 0));
  Variable_SlotCell(m_self, target - 100000)->pObj = m_other;
  struct Case {
    int32_t function;
    char const* message;
  } cases[] = {{Var("never_set"), "Invalid callv target"},
               {empty, "Invalid callv target #1"},
               {number, "Invalid callv target #2"}};
  // Each bad callee (an unset variable, a ref with no script, a number) leaves its own pending
  // exception instead of exiting.
  for (Case const& c : cases) {
    Assembler a;
    a.push_var(kSelf, Ref(target));
    a.push_var(kSelf, Ref(c.function));
    a.call_value(0);
    Run(a);
    EXPECT_EQ(TakePendingException(), c.message);
  }
  // With bad refs ignored, calling a number leaves no pending exception at all.
  g_fJSIgnoreBadRefs = true;
  Assembler ignored;
  ignored.push_var(kSelf, Ref(target));
  ignored.push_var(kSelf, Ref(number));
  ignored.call_value(0);
  Run(ignored);
  EXPECT_EQ(PendingExceptionMessage(), "");
  g_fJSIgnoreBadRefs = false;

  Assembler a;  // the native's result replaces the function, the self value and the arguments
  a.push_i64(42);
  a.push_var(kSelf, Ref(SetSelfValue("two", Real(2))));
  a.push_var(kSelf, Ref(SetSelfValue("five", Real(5))));
  a.push_var(kSelf, Ref(target));
  a.push_var(kSelf, Ref(sum));
  a.call_value(2);
  a.pop_var(kSelf, Ref(sink));
  a.pop_var_i32(kSelf, Ref(sink), eVMT_Int64);
  Run(a);
  // The two arguments plus 1000 for the bound target give 1007, and the marker 42 is still under
  // the result.
  EXPECT_EQ(s_sunk, (std::vector<double>{1007, 42}));

  Assembler undefinedSelf;
  undefinedSelf.push_var(kSelf, Ref(SetSelfValue("u", Undefined())));
  undefinedSelf.push_var(kSelf, Ref(sum));
  undefinedSelf.call_value(0);
  // A native called with an undefined self value cannot convert it to an object and exits.
  EXPECT_EXIT(Run(undefinedSelf), testing::ExitedWithCode(255), "could not convert rvalue of kind=5 to object");
  g_fJSGarbageCollection = false;
}

TEST_F(VMCallTest, SuppressedErrorPopsEveryFrame) {
  Assembler failing;
  failing.push_var(kNoone, Ref(UserId(5)));  // an error deep inside
  int inner = AddScript(&failing);
  Assembler middle;
  middle.push_var(kArgument, Ref(0));
  middle.call(100000 + inner, 1);
  int outer = AddScript(&middle);
  Assembler a;
  a.push_var(kSelf, Ref(SetSelfValue("s", Str("kept"))));
  a.call(100000 + outer, 1);
  bool failed = false;
  // Under suppression, the error inside the inner script unwinds both script frames; afterwards
  // the argument globals are reset, the copies of s are released, and no stack pages remain in
  // use.
  RValue result = RunSuppressed(a, &failed);
  FREE_RValue(&result);
  EXPECT_TRUE(failed);
  EXPECT_EQ(g_ArgumentCount, 0);
  EXPECT_EQ(Argument, nullptr);
  EXPECT_EQ(Variable_SlotCell(m_self, Var("s") - 100000)->pRefString->m_refCount, 1)
      << "the arguments of the abandoned frames were released";
  EXPECT_EQ(stackPages.m_inUse, 0);
}

TEST_F(VMCallTest, Branches) {
  uint8_t code[64] = {};
  int32_t index[17];
  for (int i = 0; i < 17; ++i) index[i] = i;
  VMExec e;
  e.code = code;
  e.indexOfWord = index;
  e.instrOffset = 8;
  e.pc = 12;
  // The target is instrOffset plus the offset field in 4-byte words: offset 0 gives 8, and
  // nextIndex is indexOfWord[8 / 4] = 2.
  DoBranch(static_cast<uint32_t>(eVMO_Branch) << 24, nullptr, nullptr, &e);
  EXPECT_EQ(e.pc, 8);
  EXPECT_EQ(e.nextIndex, 2);
  // The all-ones field 0x7FFFFF counts as -1 word, so the target is 8 - 4 = 4 and nextIndex is 1.
  DoBranch((static_cast<uint32_t>(eVMO_Branch) << 24) | 0x7FFFFF, nullptr, nullptr, &e);
  EXPECT_EQ(e.pc, 4);
  EXPECT_EQ(e.nextIndex, 1);
  uint8_t stack[8] = {};
  int32_t zero = 0, one = 1;
  memcpy(stack + 4, &one, 4);
  e.instrOffset = 0;
  e.pc = 4;
  // BranchTrue pops the int32 on top, moving sp up by 4 bytes, and since it is 1, jumps to 0 + 3 *
  // 4 = 12.
  uint8_t* sp = DoBranchTrue((static_cast<uint32_t>(eVMO_BranchTrue) << 24) | 3, stack + 4, nullptr, &e);
  EXPECT_EQ(sp, stack + 8);
  EXPECT_EQ(e.pc, 12);
  memcpy(stack + 4, &zero, 4);
  e.pc = 4;
  DoBranchTrue((static_cast<uint32_t>(eVMO_BranchTrue) << 24) | 3, stack + 4, nullptr, &e);
  EXPECT_EQ(e.pc, 4) << "zero does not jump";
  // BranchFalse jumps on the zero that BranchTrue ignored, landing on the same 12.
  DoBranchFalse((static_cast<uint32_t>(eVMO_BranchFalse) << 24) | 3, stack + 4, nullptr, &e);
  EXPECT_EQ(e.pc, 12);
}

}  // namespace
