// Breakpoints, the break instruction and the source-line lookups.
#include <cstdlib>

#include "code/vm_fixture.h"
#include "code/vm_instructions.h"
#include "code/vm_stack.h"

namespace {

// SetUp runs VM::Init before each test, and TearDown empties the breakpoint table and clears the
// condition and debugger hooks, so no static state carries over between tests.
class VMBreakTest : public VMTest {
 protected:
  void SetUp() override {
    VMTest::SetUp();
    VM::Init();
  }
  void TearDown() override {
    VM::ResetBreakpoints();
    g_pVMBreakCondition = nullptr;
    g_pVMDebuggerConnected = nullptr;
    VMTest::TearDown();
  }
};

TEST_F(VMBreakTest, TableOperations) {
  // Every word holds the same pattern, so saved words and restored memory can be compared with it.
  std::vector<uint32_t> code(300, 0x12345678u);
  VM::SetBreakpoint(&code[0], 0, nullptr);
  // Setting a breakpoint on an address already in the table reuses its record.
  VM::SetBreakpoint(&code[0], 0, nullptr);
  int used = 0;
  for (VMBreakpoint const& b : VM::m_breakpoints) used += b.address != VM_FREE_BREAKPOINT;
  EXPECT_EQ(used, 1) << "one address, one record";
  // The table takes 255 records, so code[0] to code[254] are kept and every later address is
  // dropped without error.
  for (size_t i = 1; i < 300; ++i) VM::SetBreakpoint(&code[i], 0, nullptr);
  used = 0;
  for (VMBreakpoint const& b : VM::m_breakpoints) used += b.address != VM_FREE_BREAKPOINT;
  EXPECT_EQ(used, 255) << "the 256th is ignored";
  EXPECT_EQ(VM::GetBreakpoint(&code[255]), nullptr);
  ASSERT_NE(VM::GetBreakpoint(&code[3]), nullptr);
  EXPECT_EQ(VM::GetBreakpoint(&code[3])->savedWord, 0x12345678u);

  // Writing replaces each recorded word with VM_BREAKPOINT_WORD, and clearing from memory puts the
  // saved word back; code[255] was never recorded and stays as it was.
  VM::WriteBreakpointsToMemory();
  EXPECT_EQ(code[3], VM_BREAKPOINT_WORD);
  EXPECT_EQ(code[255], 0x12345678u);
  VM::ClearBreakpointsFromMemory();
  EXPECT_EQ(code[3], 0x12345678u);
  // Clearing a record zeroes its saved word and marks slot 3 free, the slot that code[3] was given
  // in insertion order.
  VM::ClearBreakpoint(&code[3]);
  EXPECT_EQ(VM::GetBreakpoint(&code[3]), nullptr);
  EXPECT_EQ(VM::m_breakpoints[3].savedWord, 0u);
  EXPECT_EQ(VM::m_breakpoints[3].address, VM_FREE_BREAKPOINT);
  // While the debugger is restarting the game, writing breakpoints to memory does nothing.
  g_DebuggerRestartingGame = true;
  VM::WriteBreakpointsToMemory();
  EXPECT_EQ(code[4], 0x12345678u);
  g_DebuggerRestartingGame = false;
}

TEST_F(VMBreakTest, ConditionsDecideTheStopAndTheCoveredInstructionRunsOnce) {
  // These are static because the hooks are plain function pointers, and lambdas that capture could
  // not convert to them.
  static double conditionValue = 0;
  static bool conditionFails = false;
  static int loops = 0;
  g_pVMDebuggerConnected = [] { return true; };
  g_pVMDebuggerMessageLoop = [] { ++loops; };
  g_pVMBreakCondition = [](uint8_t const*, int32_t, bool* failed) {
    *failed = conditionFails;
    return conditionValue;
  };
  int32_t sink = Sink();
  Assembler a;
  a.push_i32(5);
  a.pop_var_i32(kSelf, Ref(sink), eVMT_Int32);  // the breakpoint covers this store
  Program p(a);
  // The store starts 8 bytes into the code, right after the push of 5.
  auto* store = reinterpret_cast<uint32_t*>(p.code()->m_pVM->start + 8);
  uint8_t condition[4] = {};
  struct Case {
    double value;
    bool fails;
    int loops;
  } cases[] = {{0.5, false, 0}, {0.51, false, 1}, {0.0, true, 1}};
  for (Case const& c : cases) {
    conditionValue = c.value;
    conditionFails = c.fails;
    loops = 0;
    VM::SetBreakpoint(store, 4, condition);
    VM::WriteBreakpointsToMemory();
    RValue result = Undefined();
    VM::Exec(p.code(), m_self, m_other, &result, nullptr, 0, nullptr, 0, nullptr);
    EXPECT_EQ(loops, c.loops) << c.value;
    // Whether or not it stopped, the store under the breakpoint runs exactly once, and the
    // breakpoint word is put back afterwards.
    EXPECT_EQ(s_sunk, (std::vector<double>{5})) << "the covered store ran once";
    EXPECT_EQ(*store, VM_BREAKPOINT_WORD) << "written back after the stop";
    VM::ClearBreakpointsFromMemory();
    VM::ClearBreakpoint(store);
    s_sunk.clear();
  }
}

TEST_F(VMBreakTest, IndexCheck) {
  // With this word, DoBreak checks the int32 on top of the stack as an array index: 0 to 31999
  // pass, and a negative value or 32000 and above exits with its own message.
  auto check = [](int32_t index) {
    uint8_t stack[4];
    memcpy(stack, &index, 4);
    VMExec e;
    DoBreak(0xFF00FFFFu, stack, nullptr, &e, false);
  };
  check(31999);
  EXPECT_EXIT(check(-1), testing::ExitedWithCode(255), "Array index must be positive");
  EXPECT_EXIT(check(32000), testing::ExitedWithCode(255), "Array index must be < 32000");
}

TEST(VMDebugInfo, StatementLookup) {
  VMDebugInfo entries[3] = {{4, 0}, {12, 10}, {20, 20}};
  VMBuffer table;
  table.start = reinterpret_cast<uint8_t*>(entries);
  table.size = sizeof entries;
  // DebugInfo returns the last entry whose first field is at or below the offset, so 15 maps to
  // the entry at 12 and 400 to the last entry; an offset before 4 gives null.
  EXPECT_EQ(VM::DebugInfo(&table, 0), nullptr);
  EXPECT_EQ(VM::DebugInfo(&table, 4), &entries[0]);
  EXPECT_EQ(VM::DebugInfo(&table, 15), &entries[1]);
  EXPECT_EQ(VM::DebugInfo(&table, 400), &entries[2]);
  // A null table, or one of size zero, gives null.
  EXPECT_EQ(VM::DebugInfo(nullptr, 4), nullptr);
  table.size = 0;
  EXPECT_EQ(VM::DebugInfo(&table, 4), nullptr);
  table.start = nullptr;
}

TEST(VMDebugInfo, LinesAndNumbers) {
  // The #line directive names the source "other" and numbers the line after it 40.
  char const* source = "first\nsecond\nthird line\n #line other 40\nafter\nnext";
  // The record's second field is the source offset of the given text.
  auto at = [&](char const* what) { return VMDebugInfo{0, static_cast<int32_t>(strstr(source, what) - source)}; };
  VMDebugInfo third = at("line\n #"), after = at("after"), next = at("next"), zero{0, 0}, negative{0, -3};
  // DebugLine returns the whole line that holds the offset, even though the offset points inside
  // it at "line".
  EXPECT_STREQ(VM::DebugLine(&third, source), "third line");
  EXPECT_STREQ(VM::DebugLine(nullptr, source), "<unknown source line>");
  VMDebugInfo beyond{0, 1000};
  // An offset past the end gives the last line.
  EXPECT_STREQ(VM::DebugLine(&beyond, source), "next");
  EXPECT_EQ(VM::DebugLineNumber(&third, source, nullptr), 3);
  EXPECT_EQ(VM::DebugLineNumber(&zero, source, nullptr), 1);
  EXPECT_EQ(VM::DebugLineNumber(&negative, source, nullptr), -1);
  char* name = nullptr;
  // After the directive, the line number comes from it, and the name is returned in memory that
  // the caller releases with free.
  EXPECT_EQ(VM::DebugLineNumber(&after, source, &name), 40);
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name, "other");
  free(name);
  EXPECT_EQ(VM::DebugLineNumber(&next, source, nullptr), 41) << "counting goes on after the directive";
  std::string longLine(400, 'x');
  VMDebugInfo start{0, 0};
  // The returned line is cut to 255 characters.
  EXPECT_EQ(strlen(VM::DebugLine(&start, longLine.c_str())), 255u);
}

}  // namespace
