// Push, pop and duplicate instructions: values by type, instance types, errors and stack rearrangement.
#include <bit>
#include <cmath>
#include <functional>

#include "code/variable_access.h"
#include "code/vm_fixture.h"
#include "script/js_property.h"
#include "script/js_standard_objects.h"
#include "script/js_value.h"
#include "script/script_ref.h"

namespace {

using VMPushPopTest = VMTest;

// Writes value into self's variable id with no array index, then frees the local value. Callers
// pass temporaries such as Real(1) or Str("text") and keep no copy of their own.
void SetSelf(QJObjectBase* self, int32_t id, RValue value) {
  Variable_SetValue_Direct(self, id, ARRAY_INDEX_NO_INDEX, &value);
  FREE_RValue(&value);
}

// Each push form is stored with a matching pop type into self's v and read back as a number.
// push_short(-2) and push_imm(300) are popped as int32.
TEST_F(VMPushPopTest, PushesByType) {
  struct Case {
    std::function<void(Assembler&)> push;
    int popType;
    double want;
  } cases[] = {
      {[](Assembler& a) { a.push_f64(2.5); }, eVMT_Double, 2.5},
      {[](Assembler& a) { a.push_i64(-7); }, eVMT_Int64, -7},
      {[](Assembler& a) { a.push_i32(-3); }, eVMT_Int32, -3},
      {[](Assembler& a) { a.push_bool(true); }, eVMT_Bool, 1},
      {[](Assembler& a) { a.push_short(-2); }, eVMT_Int32, -2},
      {[](Assembler& a) { a.push_imm(300); }, eVMT_Int32, 300},
  };
  int32_t v = Var("v");
  for (Case& c : cases) {
    Assembler a;
    c.push(a);
    a.pop_var(kSelf, Ref(v), c.popType);
    a.push_var(kSelf, Ref(v));
    Cell result(Run(a));
    EXPECT_EQ(Number(result.v), c.want);
  }
}

// 2^40 (1099511627776) does not fit an int32. Stored through pop_var_i32 it becomes a real, while
// pop_var keeps the exact int64. A bool stored through pop_var keeps its bool kind.
TEST_F(VMPushPopTest, StoreFormsOfTheSecondType) {
  int32_t v = Var("v");
  Assembler a;
  a.push_i64(int64_t{1} << 40);
  a.pop_var_i32(kSelf, Ref(v), eVMT_Int64);
  a.push_var(kSelf, Ref(v));
  Cell asReal(Run(a));
  EXPECT_EQ(KindOf(&asReal.v), VALUE_REAL) << "first type int32: a real";
  Assembler b;
  b.push_i64(int64_t{1} << 40);
  b.pop_var(kSelf, Ref(v), eVMT_Int64);
  b.push_var(kSelf, Ref(v));
  Cell asInt(Run(b));
  EXPECT_EQ(KindOf(&asInt.v), VALUE_INT64) << "first type variable: an int64";
  EXPECT_EQ(asInt.v.v64, int64_t{1} << 40);
  Assembler c;
  c.push_bool(true);
  c.pop_var(kSelf, Ref(v), eVMT_Bool);
  c.push_var(kSelf, Ref(v));
  Cell asBool(Run(c));
  EXPECT_EQ(KindOf(&asBool.v), VALUE_BOOL);
}

// Two pushes of string table entry 0 give two distinct holders, each counted once, even though
// both read hello.
TEST_F(VMPushPopTest, StringPushesMakeFreshHolders) {
  int32_t v = Var("v"), w = Var("w");
  Assembler a;
  a.push_str(0);
  a.pop_var(kSelf, Ref(v), eVMT_String);
  a.push_str(0);
  a.pop_var(kSelf, Ref(w), eVMT_String);
  Run(a);
  // Variable_SlotCell takes the slot index, which is the variable id less 100000.
  RValue* first = Variable_SlotCell(m_self, v - 100000);
  RValue* second = Variable_SlotCell(m_self, w - 100000);
  ASSERT_EQ(KindOf(first), VALUE_STRING);
  EXPECT_STREQ(first->pRefString->m_thing, "hello");
  EXPECT_NE(first->pRefString, second->pRefString);
  EXPECT_EQ(first->pRefString->m_refCount, 1);
  EXPECT_EQ(second->pRefString->m_refCount, 1);
}

TEST_F(VMPushPopTest, DupAndSwapAndRearrange) {
  int32_t a1 = Var("a1"), a2 = Var("a2"), a3 = Var("a3");
  SetSelf(m_self, a1, Real(1));
  SetSelf(m_self, a2, Real(2));
  SetSelf(m_self, a3, Real(3));
  // The sink variable records each number stored into it in s_sunk, in order.
  int32_t sink = Sink();
  auto drain = [&](Assembler& a, int n) {
    for (int i = 0; i < n; ++i) a.pop_var(kSelf, Ref(sink));
  };
  {
    Assembler a;  // 1 2 3 (3 on top), duplicated as a block: 1 2 3 1 2 3
    a.push_var(kSelf, Ref(a1));
    a.push_var(kSelf, Ref(a2));
    a.push_var(kSelf, Ref(a3));
    // A duplicate of variable type with operand 2 copies the top three values as a block. The six
    // pops then take them from the top, giving 3 2 1 3 2 1.
    a.dup(eVMT_Variable, 2);
    drain(a, 6);
    Run(a);
    EXPECT_EQ(s_sunk, (std::vector<double>{3, 2, 1, 3, 2, 1}));
  }
  s_sunk.clear();
  {
    Assembler a;  // 1 2 3 with 3 on top; swap a = 1, b = 2: the two below move up
    a.push_var(kSelf, Ref(a1));
    a.push_var(kSelf, Ref(a2));
    a.push_var(kSelf, Ref(a3));
    // Afterwards the stack reads 3 1 2 from the bottom, so the pops record 2, 1 and 3.
    a.swap(1, 2);
    drain(a, 3);
    Run(a);
    EXPECT_EQ(s_sunk, (std::vector<double>{2, 1, 3}));
  }
  s_sunk.clear();
  {
    Assembler a;  // two int32 items swapped by the rearrangement, then stored
    a.push_i32(10);
    a.push_i32(20);
    // The two int32s trade places, putting 10 on top, so the first store records 10 and the second
    // records 20.
    a.rearrange(eVMT_Int32, 1, 0);
    a.pop_var_i32(kSelf, Ref(sink), eVMT_Int32);
    a.pop_var_i32(kSelf, Ref(sink), eVMT_Int32);
    a.push_i32(1);
    a.push_i32(2);
    a.rearrange(eVMT_Int32, 0, 1);  // m = 1 pops one item
    // Only the 1 is left after the rearrangement, so this store records 1 and the stack ends
    // empty.
    a.pop_var_i32(kSelf, Ref(sink), eVMT_Int32);
    Run(a);
    EXPECT_EQ(s_sunk, (std::vector<double>{10, 20, 1}));
  }
  s_sunk.clear();
  {
    Assembler a;  // 8-byte and string items are dropped by their size
    a.push_i32(7);
    a.push_str(2);
    // The string from entry 2 and then the double are each dropped by their own size, leaving only
    // the int32 7 for the last store.
    a.pop_null(eVMT_String);
    a.push_f64(1.0);
    a.pop_null(eVMT_Double);
    a.pop_var_i32(kSelf, Ref(sink), eVMT_Int32);
    Run(a);
    EXPECT_EQ(s_sunk, (std::vector<double>{7}));
  }
}

// Reading a self variable that was never set gives an unset value when the collector flag is on.
// With it off, the run exits with code 255 and a message that names the variable and its id.
TEST_F(VMPushPopTest, CollectorDecidesWhetherUnsetReadsFail) {
  int32_t missing = Var("missing");
  Assembler a;
  a.push_var(kSelf, Ref(missing));
  g_fJSGarbageCollection = true;
  RValue result = Run(a);
  EXPECT_EQ(KindOf(&result), VALUE_UNSET);
  g_fJSGarbageCollection = false;
  EXPECT_EXIT(Run(a), testing::ExitedWithCode(255),
              "Variable <undefined>\\.missing\\(" + std::to_string(missing) +
                  ", -2147483648\\) not set before reading it\\.");
}

TEST_F(VMPushPopTest, ErrorTexts) {
  Variable_BuiltIn_Add("ro", [](CInstance*, int, RValue* out) { *out = Real(1); return true; }, nullptr, false);
  // Kept static so that the case lambdas, which capture nothing, can use it.
  static int32_t readOnly = Variable_BuiltIn_Find("ro");
  // builtin_numb itself is refused as an index, and the message prints it both as the index and as
  // the max.
  static std::string outOfRange = "DoPushBuiltin :: variable index is out of range " + std::to_string(builtin_numb) +
                                  " max is " + std::to_string(builtin_numb);
  struct Case {
    std::function<void(Assembler&)> program;
    char const* pattern;
  } cases[] = {
      {[](Assembler& a) { a.push_var_no_operand(kSelf); },
       "Push :: Execution Error - Variable Get -1\\..*\\(-1, -2147483648\\)"},
      {[](Assembler& a) { a.push_var(kNoone, Ref(UserId(5))); },
       "Unable to find any instance for object index '-4' name '<undefined>'"},
      {[](Assembler& a) { a.push_builtin(builtin_numb); }, outOfRange.c_str()},
      {[](Assembler& a) { a.push_local(UserId(3)); },
       "local variable .*\\(100003, -2147483648\\) not set before reading it\\."},
      {[](Assembler& a) { a.push_global(UserId(3)); },
       "global variable name '.*' index \\(100003\\) not set before reading it\\."},
      {[](Assembler& a) {
         a.push_i32(1);
         a.pop_var(kSelf, Ref(readOnly), eVMT_Int32);
       },
       "Pop :: Execution Error - Variable set failed ro - read only variable\\?"},
      {[](Assembler& a) {
         a.push_i32(1);
         a.pop_var(kAll, Ref(UserId(5)), eVMT_Int32);
       },
       "Pop :: Execution Error - Variable references invalid object \\(-3\\)\\."},
      {[](Assembler& a) {
         a.push_i32(1);
         a.pop_var(kNoone, Ref(UserId(5)), eVMT_Int32);
       },
       "Pop :: Execution Error - Variable references invalid object \\(-4\\)\\."},
      {[](Assembler& a) {
         a.push_i32(0);
         a.push_i32(1);
         // The low byte of 0x0102 names argument 2 and the high byte names scope 1, the same
         // layout that 0x0101 and 0x0300 use below. This run has no enclosing scope, so the store
         // fails with '2 / 1'.
         a.pop_var(kArgument, Ref(0x0102), eVMT_Int32);
       },
       "Unable to find any instance for argument scope '2 / 1'"},
  };
  for (Case& c : cases) {
    Assembler a;
    c.program(a);
    // EXPECT_EXIT runs each case in a child process, so one fatal error does not end the loop.
    EXPECT_EXIT(Run(a), testing::ExitedWithCode(255), c.pattern) << c.pattern;
  }
}

TEST_F(VMPushPopTest, IndexOutOfRangeOnRead) {
  int32_t arr = Var("arr");
  RValue array = Undefined();
  RValue one = Real(1);
  // Setting index 0 of an undefined value turns it into a one-element array holding 1.
  SET_RValue(&array, &one, 0);
  SetSelf(m_self, arr, array);
  Assembler a;
  a.push_i32(5);  // the index
  a.push_var(kSelf, Ref(arr).Indexed());
  EXPECT_EXIT(Run(a), testing::ExitedWithCode(255),
              "Push :: Execution Error - Variable Index \\[0,5\\] out of range \\[1,1\\] - -1\\.arr\\(100002,5\\)");
}

// The value pushed from s is one more reference to its string holder. The store through kAll
// fails, and the count back at 1 shows that the failed pop still freed the pushed copy.
TEST_F(VMPushPopTest, StoreToInvalidObjectStillReleasesTheValue) {
  int32_t s = Var("s");
  SetSelf(m_self, s, Str("text"));
  RefString* holder = Variable_SlotCell(m_self, s - 100000)->pRefString;
  Assembler a;
  a.push_var(kSelf, Ref(s));
  a.pop_var(kAll, Ref(s));
  bool failed = false;
  // RunSuppressed reports the error through failed instead of exiting the process.
  RunSuppressed(a, &failed);
  EXPECT_TRUE(failed);
  EXPECT_EQ(holder->m_refCount, 1) << "the pushed copy was released";
}

// A suppressed error stops the code with a plain number on the stack: the caller's result is left as it was,
// not filled from the stack's bytes.
TEST_F(VMPushPopTest, CodeStoppedByAnErrorGivesNoResult) {
  int32_t s = Var("s");
  Assembler a;
  a.push_i32(7);
  a.push_var(kSelf, Ref(s));
  // kAll is refused as an invalid object, which stops the code while 7 is still on the stack.
  a.pop_var(kAll, Ref(s));
  bool failed = false;
  RValue result = RunSuppressed(a, &failed);
  EXPECT_TRUE(failed);
  EXPECT_EQ(result.kind, VALUE_UNDEFINED);
}

// Code that ends with a typed item on top (running off its end, branching to it, a return or an exit at the
// context's own depth) hands back the item's bytes with no value kind, so that the caller's release frees
// nothing; the four int32s spell the bytes of a string value whose holder is garbage. A value returned is
// still handed over as one.
TEST_F(VMPushPopTest, TypedItemsAtTheEndAreNeverTakenAsValues) {
  struct Case {
    const char* name;
    std::function<void(Assembler&)> body;
    uint64_t bytes;  // the item's own bytes (4 for an int32 alone)
  };
  const std::vector<Case> cases = {
      {"four int32s", [](Assembler& a) { for (int32_t v : {1, 0, 0x41414141, 0x41414141}) a.push_i32(v); },
       0x4141414141414141},
      {"one int32", [](Assembler& a) { a.push_i32(-5); }, 0xFFFFFFFB},
      {"ret int32 at depth 0", [](Assembler& a) { a.push_i32(8); a.ret(eVMT_Int32); }, 8},
      {"exit over an int64", [](Assembler& a) { a.push_i64(int64_t{1} << 40); a.exit(); }, uint64_t{1} << 40},
      {"branch to the end over a double",
       [](Assembler& a) {
         // The branch targets the label bound directly after it, so the code ends with the
         // double's raw bits on top.
         Label end = a.label();
         a.push_f64(2.5);
         a.branch(end);
         a.bind(end);
       },
       std::bit_cast<uint64_t>(2.5)},
      {"a value on one path and an int32 on another",
       [](Assembler& a) {
         Label other = a.label(), end = a.label();
         a.push_bool(true);
         // The true condition takes the other path, where the top two int32s, 6 and 5, read back
         // as 0x0000000500000006 with the top item in the low half.
         a.branch_true(other);
         // The path that is not taken would leave a value on top instead.
         a.push_var(kSelf, Ref(Var("v")));
         a.branch(end);
         a.bind(other);
         a.push_i32(3);
         a.push_i32(4);
         a.push_i32(5);
         a.push_i32(6);
         a.bind(end);
       },
       0x0000000500000006},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Assembler a;
    c.body(a);
    RValue result = Run(a);
    EXPECT_EQ(result.kind, VALUE_UNDEFINED);
    const uint64_t got = static_cast<uint64_t>(result.v64);
    // Items of 4 bytes compare only the low 32 bits, because the high half holds whatever lies
    // beyond the item. For example, -5 compares as 0xFFFFFFFB.
    EXPECT_EQ(c.bytes <= 0xFFFFFFFF ? got & 0xFFFFFFFF : got, c.bytes);
    FREE_RValue(&result);
  }
  int32_t w = Var("w");
  Assembler value;
  value.push_i32(7);
  value.pop_var(kSelf, Ref(w), eVMT_Int32);
  value.push_var(kSelf, Ref(w));
  value.ret(eVMT_Variable);  // a value returned is one, whatever other ends of the code leave
  // These are never reached, since the ret above already ends the code with the value 7.
  value.push_i32(1);
  value.exit();
  Cell kept(Run(value));
  EXPECT_NE(KindOf(&kept.v), static_cast<uint32_t>(VALUE_UNDEFINED));
  EXPECT_EQ(Number(kept.v), 7);
}

// With the collector flag on, these failures become pending script exceptions instead of exits.
// One case stores an unset value; the other discards one.
TEST_F(VMPushPopTest, ScriptExceptionsOfStoresAndDiscards) {
  g_fJSGarbageCollection = true;
  int32_t v = Var("v");
  {
    Assembler a;
    a.push_var(kSelf, Ref(Var("never_set")));
    a.pop_var(kSelf, Ref(v));
    Run(a);
    EXPECT_EQ(TakePendingException(), "Attempting to set variable v to an invalid value");
  }
  {
    Assembler a;
    a.push_var(kSelf, Ref(Var("never_set")));
    a.pop_null(eVMT_Variable);
    Run(a);
    EXPECT_EQ(TakePendingException(), "DoPopNull : Could not find variable");
  }
  g_fJSGarbageCollection = false;
}

TEST_F(VMPushPopTest, SwapOfUnhandledTypeIsFatal) {
  Assembler a;
  // The raw duplicate word with operand 0x0111 reaches the swap mode with an int32 item type. That
  // mode exits with code 1.
  a.raw(Assembler::Word(eVMO_Dup, eVMT_Int32, 0, 0x0111, false));
  EXPECT_EXIT(Run(a), testing::ExitedWithCode(1), "Argument type 2 currently unhandled by DoDup swap mode");
}

// Two locals objects linked through the prototype: the enclosing one holds slot 2.
TEST_F(VMPushPopTest, EnclosingLocalsAndArguments) {
  QJObjectBase* outer = QJAllocLocalStackNew(8);
  QJObjectBase* inner = QJAllocLocalStackNew(8);
  // The prototype link makes outer the enclosing locals object that kEnclosingLocal reads and
  // writes.
  inner->m_pPrototype = outer;
  outer->m_slots[2] = Real(1);
  // The outer call's arguments: locals slot 0 -> arguments object -> slot 1 -> the argument list.
  QJObjectBase* list = QJObjectBase::Alloc(2, VALUE_UNDEFINED, true);
  list->m_slots[0] = Real(10);
  list->m_slots[1] = Real(11);
  QJObjectBase* arguments = QJObjectBase::Alloc(0, VALUE_UNSET, false);
  RValue listValue = MakeValue(VALUE_OBJECT, 0);
  listValue.pObj = list;
  *arguments->InternalGetQJVar(1) = listValue;
  // Locals slot 0 holds the arguments object, which is how argument lookups one scope out find the
  // list with 10 and 11.
  outer->m_slots[0] = MakeValue(VALUE_OBJECT, 0);
  outer->m_slots[0].pObj = arguments;

  int32_t sink = Sink();
  Assembler a;
  a.push_i32(5);
  a.pop_var(kEnclosingLocal, Ref(UserId(2)), eVMT_Int32);  // writes the outer slot
  a.push_var(kEnclosingLocal, Ref(UserId(2)));
  a.pop_var(kSelf, Ref(sink));
  a.push_var(kArgument, Ref(0x0000));  // argument 0 of this call
  a.pop_var(kSelf, Ref(sink));
  a.push_var(kArgument, Ref(0x0101));  // argument 1 one scope out
  a.pop_var(kSelf, Ref(sink));
  a.push_i32(12);
  // This writes argument 0 one scope out, so reading the same reference gives 12.
  a.pop_var(kArgument, Ref(0x0100), eVMT_Int32);
  a.push_var(kArgument, Ref(0x0100));
  a.pop_var(kSelf, Ref(sink));
  // Absent arguments and scopes read as undefined, which the sink records as -1.
  a.push_var(kArgument, Ref(0x0005));  // beyond the arguments: undefined
  a.pop_var(kSelf, Ref(sink));
  a.push_var(kArgument, Ref(0x0300));  // beyond the scope chain: undefined
  a.pop_var(kSelf, Ref(sink));
  // Deleting local 3, which was never set, pushes 0, the last number recorded.
  a.delete_var(kLocal, Ref(UserId(3)));
  a.pop_var(kSelf, Ref(sink));
  RValue args[1] = {Real(7)};
  // Inner is passed as the locals object, and its prototype reaches outer.
  Run(a, 1, args, inner);
  EXPECT_EQ(outer->m_slots[2].val, 5.0);
  // The enclosing store left inner's own slot 2 untouched.
  EXPECT_EQ(KindOf(&inner->m_slots[2]), VALUE_UNSET);
  EXPECT_EQ(s_sunk, (std::vector<double>{5, 7, 11, 12, -1, -1, 0}));

  // A slot set to undefined counts as present, unlike an unset slot, so the delete now pushes 1.
  inner->m_slots[3] = Undefined();
  Assembler d;
  d.delete_var(kLocal, Ref(UserId(3)));
  d.pop_var(kSelf, Ref(sink));
  s_sunk.clear();
  Run(d, 0, nullptr, inner);
  EXPECT_EQ(s_sunk, (std::vector<double>{1}));
}

// Frees whatever result held and then sets it to 9. It is installed below as the native function
// behind the acc getter.
void GetterNine(RValue& result, CInstance*, CInstance*, int, RValue*) {
  FREE_RValue(&result);
  result = Real(9);
}

TEST_F(VMPushPopTest, MembersAndElementsOfObjectValues) {
  g_fJSGarbageCollection = true;
  int32_t obj = Var("obj"), arr = Var("arr"), m = Var("m"), acc = Var("acc");
  QJObjectBase* o = JS_NewOrdinaryObject(nullptr, "Object");
  SetSelf(m_self, obj, MakeValue(VALUE_OBJECT, 0));
  Variable_SlotCell(m_self, obj - 100000)->pObj = o;
  // Adds member m with the value 4, which is the first number recorded.
  o->Add("m", 4.0, 7);
  RValue fn;
  QJSetScriptRef(&fn);
  static_cast<CScriptRef*>(fn.pObj)->m_nativeFunction = GetterNine;
  QJObjectBase* record = JS_NewAccessorRecord();
  // Half 0 of the accessor record gets the script reference, so reading acc calls GetterNine and
  // records 9.
  JS_SetAccessorHalf(record, 0, fn.pObj);
  RValue accessor = MakeValue(VALUE_OBJECT, 0);
  accessor.pObj = record;
  JS_DefineOwnProperty(o, "acc", &accessor, false);

  QJObjectBase* array = JS_NewOrdinaryObject(nullptr, "Array");
  // The element storage holds 21 at index 0 and is placed in the array's internal slot 1.
  QJObjectBase* storage = QJObjectBase::Alloc(0, VALUE_UNDEFINED, true);
  RValue element = Real(21);
  SetArrayEntry(storage, 0, &element);
  RValue storageValue = MakeValue(VALUE_OBJECT, 0);
  storageValue.pObj = storage;
  JS_StoreCell(array, array->InternalGetQJVar(1), &storageValue, 0);
  SetSelf(m_self, arr, MakeValue(VALUE_OBJECT, 0));
  Variable_SlotCell(m_self, arr - 100000)->pObj = array;

  int32_t sink = Sink();
  Assembler a;
  a.push_var(kSelf, Ref(obj));
  a.push_var(kStackMember, Ref(m));  // o.m
  a.pop_var(kSelf, Ref(sink));
  a.push_var(kSelf, Ref(obj));
  a.push_var(kStackMember, Ref(acc));  // o.acc through its getter
  a.pop_var(kSelf, Ref(sink));
  a.push_i32(0);
  a.pop_var(kLocal, Ref(UserId(4)), eVMT_Int32);
  a.push_var(kLocal, Ref(UserId(4)));  // key 0
  a.push_var(kSelf, Ref(arr));         // container
  // The element read takes the container from the top of the stack and the key 0 from below it,
  // giving 21.
  a.push_var(kStackElement, Ref(UserId(0)));
  a.pop_var(kSelf, Ref(sink));
  a.push_str(0);               // key "hello", as a value
  // The string key is converted to a value so that the element read can take it as one.
  a.raw(Assembler::Word(eVMO_Conv, eVMT_String, eVMT_Variable, 0, false));
  a.push_var(kSelf, Ref(obj));  // o["hello"] is absent: undefined
  a.push_var(kStackElement, Ref(UserId(0)));
  a.pop_null(eVMT_Variable);
  a.push_var(kSelf, Ref(obj));  // o.m = 6 through -9: the object lies below the value
  a.push_f64(6.0);
  // The store pops the 6 and the object beneath it, so m reads 6 afterwards.
  a.pop_var(kStackMember, Ref(m), eVMT_Double);
  Run(a);
  EXPECT_EQ(s_sunk, (std::vector<double>{4, 9, 21}));
  EXPECT_EQ(o->FindValue("m")->val, 6.0);
  // None of the reads or stores above left a pending exception.
  EXPECT_EQ(PendingExceptionMessage(), "");

  Assembler u;  // a member of undefined
  u.push_var(kSelf, Ref(Var("never_set")));
  u.push_var(kStackMember, Ref(m));
  Run(u);
  // The message names the object as <unknown_object> and gives the member's id.
  EXPECT_EQ(TakePendingException(),
            "Variable <unknown_object>.m(" + std::to_string(m) + ", -2147483648) cannot be resolved.");
  g_fJSGarbageCollection = false;
  // Releases the script reference created for the getter.
  FREE_RValue(&fn);
}

}  // namespace
