// The debugger's breakpoint conditions: bytecode run with errors suppressed, its value as a real.
#include "net/debug_condition.h"

#include "code/vm_fixture.h"

#include <cstdio>
#include <cstdlib>

namespace {

using DebugConditionTest = VMTest;

TEST_F(DebugConditionTest, ValueOrFailure) {
  Assembler ok;
  ok.push_f64(0.75);
  ok.raw(Assembler::Word(eVMO_Conv, eVMT_Double, eVMT_Variable, 0, false));  // a value, as compiled code leaves
  std::vector<uint8_t> bytes = ok.Bytes();
  bool failed = true;
  EXPECT_EQ(Debug_ExecuteBreakCondition(bytes.data(), static_cast<int32_t>(bytes.size()), &failed), 0.75);
  EXPECT_FALSE(failed);
  EXPECT_FALSE(g_fSuppressErrors) << "restored";

  Assembler bad;
  bad.push_var(kNoone, Ref(UserId(5)));
  bytes = bad.Bytes();
  EXPECT_EQ(Debug_ExecuteBreakCondition(bytes.data(), static_cast<int32_t>(bytes.size()), &failed), 0.0);
  EXPECT_TRUE(failed);
  EXPECT_TRUE(Code_Error_Occured);
  EXPECT_EQ(stackPages.m_inUse, 0);
}

// The first interpreter run of a process readies the page pool; chunks a break condition cut before it stay
// in the pool (else they were lost). Run in a fresh process, where the interpreter has not run yet.
TEST_F(DebugConditionTest, TheFirstRunKeepsThePagesABreakConditionCut) {
  EXPECT_EXIT(
      {
        Assembler condition;
        condition.push_f64(1.0);
        condition.raw(Assembler::Word(eVMO_Conv, eVMT_Double, eVMT_Variable, 0, false));
        const std::vector<uint8_t> bytes = condition.Bytes();
        bool failed = true;
        const bool conditionRan =
            Debug_ExecuteBreakCondition(bytes.data(), static_cast<int32_t>(bytes.size()), &failed) == 1.0;
        const uint8_t* cut = stackPages.m_chunks;
        Assembler program;
        program.push_f64(2.0);
        const bool programRan = Run(program).val == 2.0;
        // The run takes a page of the chunk already cut rather than cutting one of its own.
        const bool kept = cut != nullptr && stackPages.m_chunks == cut && stackPages.m_inUse == 0;
        std::fprintf(stderr, "condition %d program %d kept %d\n", conditionRan, programRan, kept);
        std::_Exit(conditionRan && programRan && kept ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "condition 1 program 1 kept 1");
}

}  // namespace
