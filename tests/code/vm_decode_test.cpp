// The release loop's decoded steps against the general handlers: every operator on every operand-type pair,
// the sequences the decode pass joins, error messages and lines from inside a sequence, breakpoints written
// while code runs, single stepping and code decoded while breakpoints cover it. The general handlers run
// through the debug loop (a connected debugger with nothing to step).
#include <cstring>
#include <string>
#include <vector>

#include "code/function_table.h"
#include "code/vm_buffer.h"
#include "code/vm_decode.h"
#include "code/vm_exec.h"
#include "code/vm_fixture.h"
#include "code/vm_instructions.h"

namespace {

// An operand: its declared stack type and its value (a constant's number, or the value a local holds).
struct Operand {
  char const* name;
  int type;
  RValue value;
};

// The slots of the programs: two operands, a destination and a spare.
constexpr int kLeft = 1, kRight = 2, kTarget = 3, kSpare = 4;

class VMDecodeTest : public VMTest {
 protected:
  void SetUp() override {
    VMTest::SetUp();
    m_operands = {{"D 2.5", eVMT_Double, Real(2.5)},      {"D 0", eVMT_Double, Real(0)},
                  {"I 7", eVMT_Int32, Int32(7)},          {"I 0", eVMT_Int32, Int32(0)},
                  {"I -1", eVMT_Int32, Int32(-1)},        {"L 3", eVMT_Int64, Int64(3)},
                  {"V real", eVMT_Variable, Real(1.5)},   {"V int32", eVMT_Variable, Int32(4)},
                  {"V int64", eVMT_Variable, Int64(9)},   {"V bool", eVMT_Variable, Bool(true)},
                  {"V text", eVMT_Variable, Str("12")},   {"V undefined", eVMT_Variable, Undefined()}};
  }
  void TearDown() override {
    for (Operand& o : m_operands) FREE_RValue(&o.value);
    g_pVMDebuggerConnected = nullptr;
    g_pVMDebuggerMessageLoop = nullptr;
    g_DoSingleStep = false;
    VM::ResetBreakpoints();
    VMTest::TearDown();
  }

  // Constants of three types and values of six kinds.
  std::vector<Operand> m_operands;

  // Pushes an operand: a constant of its type, or the value from its local slot.
  static void Push(Assembler& a, Operand const& o, int slot) {
    switch (o.type) {
      case eVMT_Double: a.push_f64(o.value.val); break;
      case eVMT_Int32: a.push_i32(o.value.v32); break;
      case eVMT_Int64: a.push_i64(o.value.v64); break;
      default: a.push_var(kLocal, Ref(UserId(slot))); break;
    }
  }

  struct Outcome {
    RValue top;
    bool failed;
    std::vector<RValue> slots;
  };

  // Runs the program on fresh locals and fresh variables of self (left and right in their slots of both)
  // through the decoded steps or the general handlers, errors suppressed.
  Outcome RunOn(Assembler& a, Operand const& left, Operand const& right, bool general) {
    QJObjectBase* locals = QJAllocLocalStackNew(8);
    for (QJObjectBase* holder : {locals, m_self}) {
      for (int i = 0; i < 8; ++i) {
        FREE_RValue(&holder->m_slots[i]);
        holder->m_slots[i] = Unset();
      }
      COPY_RValue(&holder->m_slots[kLeft], &left.value);
      COPY_RValue(&holder->m_slots[kRight], &right.value);
      holder->m_slots[kTarget] = Real(-1);  // a store into a set cell keeps its flags; the spare stays unset
    }
    g_pVMDebuggerConnected = general ? +[] { return true; } : nullptr;
    g_fSuppressErrors = true;
    Code_Error_Occured = false;
    Program program(a);
    Outcome out{Undefined(), false, {}};
    VM::Exec(program.code(), m_self, m_other, &out.top, locals, 0, nullptr, 0, nullptr);
    out.failed = Code_Error_Occured;
    g_fSuppressErrors = false;
    g_pVMDebuggerConnected = nullptr;
    for (QJObjectBase* holder : {locals, m_self})
      for (int i = 0; i < 8; ++i) out.slots.push_back(holder->m_slots[i]);
    return out;
  }

  static std::string Describe(RValue const& v) {
    char bytes[64];
    uint64_t payload;
    memcpy(&payload, &v, 8);
    snprintf(bytes, sizeof bytes, "%016llx/%08x/%08x", static_cast<unsigned long long>(payload), v.flags, v.kind);
    if (KindOf(&v) == VALUE_STRING && v.pRefString != nullptr && v.pRefString->m_thing != nullptr)
      return std::string("text ") + v.pRefString->m_thing + " " + (bytes + 17);
    return bytes;
  }

  // Runs the program both ways and compares the value left on top, the error state and every slot.
  void ExpectSameBothWays(Assembler& a, Operand const& left, Operand const& right, std::string const& what) {
    Outcome general = RunOn(a, left, right, true);
    Outcome fast = RunOn(a, left, right, false);
    EXPECT_EQ(fast.failed, general.failed) << what;
    EXPECT_EQ(Describe(fast.top), Describe(general.top)) << what;
    for (size_t i = 0; i < fast.slots.size(); ++i)
      EXPECT_EQ(Describe(fast.slots[i]), Describe(general.slots[i])) << what << ", slot " << i;
    // After a suppressed error the top may be an operand's released bytes: only a clean result is owned.
    for (Outcome* o : {&general, &fast})
      if (!o->failed && KindOf(&o->top) == VALUE_STRING) FREE_RValue(&o->top);
  }
};

// Rounds of target = target + 1.5 while (left = left - 1) != 0, as the joined sequences the decode pass
// finds; the offset of the constant push.
int32_t SumRounds(Assembler& a) {
  Label top = a.label();
  a.bind(top);
  a.push_var(kLocal, Ref(UserId(kTarget)));
  int32_t constantAt = a.Size();
  a.push_f64(1.5);
  a.raw(Assembler::Word(eVMO_Add, eVMT_Double, eVMT_Variable, 0, false));
  a.pop_local_fast(UserId(kTarget));
  a.push_var(kLocal, Ref(UserId(kLeft)));
  a.push_i32(1);
  a.raw(Assembler::Word(eVMO_Sub, eVMT_Int32, eVMT_Variable, 0, false));
  a.pop_local_fast(UserId(kLeft));
  a.push_var(kLocal, Ref(UserId(kLeft)));
  a.raw(Assembler::Word(eVMO_Conv, eVMT_Variable, eVMT_Int32, 0, false));
  a.branch_true(top);
  return constantAt;
}

// Stores the value on top into slot `slot` of the holder (locals or self) with the store the compiler emits.
void StoreValue(Assembler& a, int16_t holder, int slot) {
  if (holder == kLocal)
    a.pop_local_fast(UserId(slot));
  else
    a.pop_var(holder, Ref(UserId(slot)));
}

// Branches on the int32 on top (when true or when false) and stores 1 into the holder's target where it
// branched, else 2, as a typed store of `type` (int32 or double).
void BranchAndStore(Assembler& a, bool onTrue, int type, int16_t holder) {
  Label taken = a.label(), end = a.label();
  onTrue ? a.branch_true(taken) : a.branch_false(taken);
  for (int value : {2, 1}) {
    if (value == 1) a.bind(taken);
    type == eVMT_Int32 ? a.push_i32(value) : a.push_f64(value);
    a.pop_var(holder, Ref(UserId(kTarget)), type);
    if (value == 2) a.branch(end);
  }
  a.bind(end);
}

constexpr eVM_Opcode kArithmetic[] = {eVMO_Add, eVMO_Sub, eVMO_Mul, eVMO_Div, eVMO_Rem, eVMO_Mod};

TEST_F(VMDecodeTest, EveryOperatorOnEveryPairAgreesWithTheGeneralHandlers) {
  for (Operand const& left : m_operands) {
    for (Operand const& right : m_operands) {
      std::string pair = std::string(left.name) + " , " + right.name;
      for (eVM_Opcode op : kArithmetic) {
        for (int mode : {0, 1}) {
          Assembler a;  // left op right, the result on top
          Push(a, left, kLeft);
          Push(a, right, kRight);
          a.raw(Assembler::Word(op, right.type, left.type, static_cast<uint32_t>(mode) << 8, false));
          std::string what = "op " + std::to_string(op) + " mode " + std::to_string(mode) + ": " + pair;
          ExpectSameBothWays(a, left, right, what);
        }
      }
      for (int kind = 0; kind <= 6; ++kind) {
        Assembler a;
        Push(a, left, kLeft);
        Push(a, right, kRight);
        a.raw(Assembler::Word(eVMO_Set, right.type, left.type, static_cast<uint32_t>(kind) << 8, false));
        ExpectSameBothWays(a, left, right, "compare " + std::to_string(kind) + ": " + pair);
      }
    }
    for (int to : {eVMT_Double, eVMT_Int32, eVMT_Bool, eVMT_Variable}) {
      Assembler a;
      Push(a, left, kLeft);
      a.raw(Assembler::Word(eVMO_Conv, left.type, to, 0, false));
      ExpectSameBothWays(a, left, left, std::string("conv to ") + std::to_string(to) + ": " + left.name);
    }
    for (int to : {eVMT_Double, eVMT_Int32, eVMT_Bool, eVMT_Variable}) {
      // A bool constant holding 2 converts as a non-zero bool.
      Assembler a;
      a.raw(Assembler::Word(eVMO_Push, eVMT_Bool, 0, 0, true));
      a.raw(2u);
      a.raw(Assembler::Word(eVMO_Conv, eVMT_Bool, to, 0, false));
      ExpectSameBothWays(a, left, left, std::string("conv bool 2 to ") + std::to_string(to));
    }
    Assembler discard;  // the discard leaves the slot's value alone
    Push(discard, left, kLeft);
    discard.pop_null(left.type);
    ExpectSameBothWays(discard, left, left, std::string("discard ") + left.name);
  }
}

TEST_F(VMDecodeTest, SequencesAgreeWithTheGeneralHandlersForEveryKindInLocalsAndSelf) {
  std::vector<Operand> constants = {{"D 2.5", eVMT_Double, Real(2.5)}, {"I 0", eVMT_Int32, Int32(0)},
                                    {"I -1", eVMT_Int32, Int32(-1)}};
  std::vector<Operand> locals = m_operands;
  locals.push_back({"unset", eVMT_Variable, Unset()});
  for (int16_t holder : {kLocal, kSelf}) {
    std::string where = holder == kLocal ? "local " : "self ";
    for (Operand const& local : locals) {
      if (local.type != eVMT_Variable) continue;
      for (Operand const& constant : constants) {
        std::string pair = where + local.name + " , " + constant.name;
        for (eVM_Opcode op : kArithmetic) {
          for (bool store : {true, false}) {
            Assembler a;  // target = left op constant (or the result left on top)
            a.push_var(holder, Ref(UserId(kLeft)));
            Push(a, constant, kRight);
            a.raw(Assembler::Word(op, constant.type, eVMT_Variable, 0, false));
            if (store) StoreValue(a, holder, kTarget);
            ExpectSameBothWays(a, local, constant, "op " + std::to_string(op) + (store ? " stored: " : ": ") + pair);
          }
        }
        for (int kind = 1; kind <= 6; ++kind) {
          for (bool onTrue : {true, false}) {
            Assembler a;
            a.push_var(holder, Ref(UserId(kLeft)));
            Push(a, constant, kRight);
            a.raw(Assembler::Word(eVMO_Set, constant.type, eVMT_Variable, static_cast<uint32_t>(kind) << 8, false));
            BranchAndStore(a, onTrue, eVMT_Int32, holder);
            ExpectSameBothWays(a, local, constant, "compare and branch " + std::to_string(kind) + ": " + pair);
          }
        }
      }
      for (int to : {eVMT_Int32, eVMT_Bool}) {
        Assembler a;
        a.push_var(holder, Ref(UserId(kLeft)));
        a.raw(Assembler::Word(eVMO_Conv, eVMT_Variable, to, 0, false));
        BranchAndStore(a, true, eVMT_Double, holder);
        ExpectSameBothWays(a, local, local, "branch on conversion " + std::to_string(to) + ": " + where + local.name);
      }
      Assembler copy;  // target = left; spare = target (a string's reference moves with it)
      copy.push_var(holder, Ref(UserId(kLeft)));
      StoreValue(copy, holder, kTarget);
      copy.push_var(holder, Ref(UserId(kTarget)));
      StoreValue(copy, holder, kSpare);
      ExpectSameBothWays(copy, local, local, "copy " + where + local.name);
    }
  }
}

TEST_F(VMDecodeTest, ACountedLoopOfSequencesGivesTheGeneralResult) {
  Assembler a;  // n = 1000; s = 0; while (n != 0) { s = s + 1.5; n = n - 1 } -> s
  a.push_i32(1000);
  a.raw(Assembler::Word(eVMO_Conv, eVMT_Int32, eVMT_Variable, 0, false));
  a.pop_local_fast(UserId(kLeft));
  a.push_f64(0);
  a.pop_var(kLocal, Ref(UserId(kTarget)), eVMT_Double);
  SumRounds(a);
  a.push_var(kLocal, Ref(UserId(kTarget)));
  Operand none{"none", eVMT_Variable, Undefined()};
  Outcome fast = RunOn(a, none, none, false);
  EXPECT_FALSE(fast.failed);
  EXPECT_EQ(KindOf(&fast.top), VALUE_REAL);
  EXPECT_EQ(fast.top.val, 1500.0);
  ExpectSameBothWays(a, none, none, "loop");
}

TEST_F(VMDecodeTest, ScriptCallsAndReturnsAgreeWithTheGeneralHandlers) {
  // sum(n): n < 1 ? n : n + sum(n - 1), reading its argument; and a script returning a local it stored.
  Assembler sum;
  Label recurse = sum.label();
  sum.push_var(kArgument, Ref(0));
  sum.push_i32(1);
  sum.raw(Assembler::Word(eVMO_Set, eVMT_Int32, eVMT_Variable, 1u << 8, false));
  sum.branch_false(recurse);
  sum.push_var(kArgument, Ref(0));
  sum.ret(eVMT_Variable);
  sum.bind(recurse);
  sum.push_var(kArgument, Ref(0));
  sum.push_var(kArgument, Ref(0));
  sum.push_i32(1);
  sum.raw(Assembler::Word(eVMO_Sub, eVMT_Int32, eVMT_Variable, 0, false));
  int sumIndex = FUNCTION_INDEX_SCRIPT + Script_Main_number;
  sum.call(sumIndex, 1);
  sum.raw(Assembler::Word(eVMO_Add, eVMT_Variable, eVMT_Variable, 0, false));
  sum.ret(eVMT_Variable);
  ASSERT_EQ(AddScript(&sum, 4, 0, "sum") + FUNCTION_INDEX_SCRIPT, sumIndex);
  Assembler stored;
  stored.push_var(kArgument, Ref(0));
  stored.pop_local_fast(UserId(0));
  stored.push_var(kLocal, Ref(UserId(0)));
  stored.ret(eVMT_Variable);
  int storedIndex = AddScript(&stored, 0, 1, "stored") + FUNCTION_INDEX_SCRIPT;
  for (Operand const& argument : m_operands) {
    if (argument.type != eVMT_Variable) continue;
    for (int callee : {sumIndex, storedIndex}) {
      Assembler a;  // target = callee(left)
      a.push_var(kLocal, Ref(UserId(kLeft)));
      a.call(callee, 1);
      a.pop_local_fast(UserId(kTarget));
      ExpectSameBothWays(a, argument, argument, std::string("call ") + std::to_string(callee) + ": " + argument.name);
    }
  }
  Operand four{"four", eVMT_Variable, Real(4)};
  Assembler a;
  a.push_var(kLocal, Ref(UserId(kLeft)));
  a.call(sumIndex, 1);
  Outcome fast = RunOn(a, four, four, false);
  EXPECT_EQ(fast.top.val, 10.0);
}

// An error inside a sequence is raised by the instruction's own handler: the same message at the same line.
class VMDecodeErrorTest : public VMDecodeTest {
 protected:
  // Runs `local - 1.5` stored into a local, with one statement line per instruction, through either loop.
  void RunSubtraction(RValue const& local, bool general) {
    Assembler a;
    a.push_var(kLocal, Ref(UserId(kLeft)));
    a.push_f64(1.5);
    a.raw(Assembler::Word(eVMO_Sub, eVMT_Double, eVMT_Variable, 0, false));
    a.pop_local_fast(UserId(kTarget));
    Program program(a, "sequence");
    static char const source[] = "push\nconstant\nsubtract\nstore\n";
    // An error is reported at the position after its instruction: each statement starts where its
    // instruction ends.
    static VMDebugInfo statements[] = {{8, 0}, {20, 5}, {24, 14}, {32, 23}};
    VMBuffer table;
    table.start = reinterpret_cast<uint8_t*>(statements);
    table.size = sizeof statements;
    program.code()->m_pVMDebugInfo = &table;
    program.code()->m_pSource = const_cast<char*>(source);
    QJObjectBase* locals = QJAllocLocalStackNew(8);
    COPY_RValue(&locals->m_slots[kLeft], &local);
    g_pVMDebuggerConnected = general ? +[] { return true; } : nullptr;
    VM::Exec(program.code(), m_self, m_other, nullptr, locals, 0, nullptr, 0, nullptr);
    program.code()->m_pVMDebugInfo = nullptr;
    program.code()->m_pSource = nullptr;
  }
};

TEST_F(VMDecodeErrorTest, MessagesAndLinesFromInsideASequence) {
  struct Case {
    char const* what;
    RValue local;
    char const* pattern;
  } cases[] = {{"text", Str("abc"),
                "DoSub :: Execution Engine - Cannot operate on string type(.|\n)*line 3\\) - subtract"},
               {"undefined", Undefined(), "DoSub :2: undefined value(.|\n)*line 3\\) - subtract"},
               {"unset", Unset(), "Variable .*not set before reading it(.|\n)*line 1\\) - push"}};
  for (Case& c : cases) {
    for (bool general : {true, false})
      EXPECT_EXIT(RunSubtraction(c.local, general), testing::ExitedWithCode(255), c.pattern)
          << c.what << (general ? " general" : " decoded");
    FREE_RValue(&c.local);
  }
}

TEST_F(VMDecodeTest, BreakpointWrittenWhileRunningStopsInsideASequence) {
  static int stops = 0;
  static uint32_t* covered = nullptr;
  stops = 0;
  g_pVMDebuggerMessageLoop = [] { ++stops; };
  // The built-in connects a debugger and writes a breakpoint on the constant push of the sequence below.
  int arm = Builtin("arm_breakpoint", [](RValue&, CInstance*, CInstance*, int, RValue*) {
    g_pVMDebuggerConnected = [] { return true; };
    VM::SetBreakpoint(covered, 0, nullptr);
    VM::WriteBreakpointsToMemory();
  });
  Assembler a;  // arm; three rounds of target = target + 1.5
  a.push_f64(0);
  a.pop_var(kLocal, Ref(UserId(kTarget)), eVMT_Double);
  a.push_i32(3);
  a.pop_var(kLocal, Ref(UserId(kLeft)), eVMT_Int32);
  a.call(arm, 0);
  a.pop_null(eVMT_Variable);
  int32_t constantAt = SumRounds(a);
  a.push_var(kLocal, Ref(UserId(kTarget)));
  Program program(a);
  covered = reinterpret_cast<uint32_t*>(program.code()->m_pVM->start + constantAt);
  QJObjectBase* locals = QJAllocLocalStackNew(8);
  RValue result = Undefined();
  VM::Exec(program.code(), m_self, m_other, &result, locals, 0, nullptr, 0, nullptr);
  EXPECT_EQ(stops, 3) << "one stop per round";
  EXPECT_EQ(result.val, 4.5) << "the covered push ran once per round";
  VM::ClearBreakpointsFromMemory();
}

TEST_F(VMDecodeTest, SingleSteppingVisitsEveryInstructionOfASequence) {
  static std::vector<int32_t> visited;
  visited.clear();
  g_pVMDebuggerConnected = [] { return true; };
  g_pVMDebuggerMessageLoop = [] {
    visited.push_back(g_pCurrentExec->instrOffset);
    g_DoSingleStep = true;
  };
  Assembler a;
  a.push_var(kLocal, Ref(UserId(kLeft)));
  a.push_f64(1.5);
  a.raw(Assembler::Word(eVMO_Add, eVMT_Double, eVMT_Variable, 0, false));
  a.pop_local_fast(UserId(kTarget));
  a.push_var(kLocal, Ref(UserId(kTarget)));
  QJObjectBase* locals = QJAllocLocalStackNew(8);
  RValue two = Real(2);
  COPY_RValue(&locals->m_slots[kLeft], &two);
  g_DoSingleStep = true;
  RValue result = Run(a, 0, nullptr, locals);
  g_DoSingleStep = false;
  EXPECT_EQ(visited, (std::vector<int32_t>{0, 8, 20, 24, 32}));
  EXPECT_EQ(result.val, 3.5);
}

TEST_F(VMDecodeTest, CodeDecodedUnderABreakpointKeepsItsInstructionLengths) {
  static int stops = 0;
  stops = 0;
  g_pVMDebuggerConnected = [] { return true; };
  g_pVMDebuggerMessageLoop = [] { ++stops; };
  Assembler a;  // the breakpoint covers a 12-byte push: decoding must not read its operand as words
  a.push_f64(2.5);
  a.push_f64(4);
  a.raw(Assembler::Word(eVMO_Mul, eVMT_Double, eVMT_Double, 0, false));
  a.raw(Assembler::Word(eVMO_Conv, eVMT_Double, eVMT_Variable, 0, false));
  Program program(a);
  auto* first = reinterpret_cast<uint32_t*>(program.code()->m_pVM->start);
  VM::SetBreakpoint(first, 0, nullptr);
  VM::WriteBreakpointsToMemory();
  RValue result = Undefined();
  VM::Exec(program.code(), m_self, m_other, &result, nullptr, 0, nullptr, 0, nullptr);
  EXPECT_FALSE(Code_Error_Occured);
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(result.val, 10.0);
  VMBuffer* buffer = program.code()->m_pVM;
  EXPECT_EQ(buffer->indexOfWord[12 / 4], 1) << "the second push starts after the covered operand";
  ASSERT_EQ(*first, VM_BREAKPOINT_WORD);
  EXPECT_EQ(buffer->decoded[0].word, VM::GetBreakpoint(first)->savedWord);
  VM::ClearBreakpointsFromMemory();
}

TEST_F(VMDecodeTest, BranchTargetsAndTheEndMapToTheirEntries) {
  Assembler a;
  Label end = a.label();
  a.push_i32(1);
  a.branch_true(end);
  a.push_f64(3);
  a.bind(end);
  Program program(a);
  VMBuffer* buffer = program.code()->m_pVM;
  ASSERT_TRUE(buffer->convertBuffer());
  VMDecoded const* d = buffer->decoded;
  EXPECT_EQ(d[1].offset, 8);
  EXPECT_EQ(d + 1 + d[1].slot, d + 3) << "the branch's entry points at the end entry";
  EXPECT_EQ(d[3].offset, buffer->size);
  EXPECT_EQ(d[1].handler, DoBranchTrue);
}

}  // namespace
