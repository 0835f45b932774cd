// The debugger's breakpoint conditions: bytecode run with errors suppressed, its value as a real.
#include "net/debug_condition.h"

#include "code/vm_fixture.h"

namespace {

using DebugConditionTest = VMTest;

TEST_F(DebugConditionTest, ValueOrFailure) {
  Assembler ok;
  ok.push_f64(0.75);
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

}  // namespace
