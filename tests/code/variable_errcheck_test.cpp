// The checked variable read of compiled code: each failure becomes a fatal error naming its cause.
#include <gtest/gtest.h>

#include <string>

#include "code/variable_access.h"
#include "code_fixture.h"
#include "runner/instance/instance.h"
#include "runner/object/object_type.h"

namespace {

class VariableErrCheck : public CodeWorldTest {
 protected:
  void SetUp() override {
    CodeWorldTest::SetUp();
    MemoryManager::Init();
    Code_Variable_Init(0, 0, 0);
    g_nInstanceVariables = 2;
    instance_ = new CInstance(0, 0, 100001, 3, false);
    CInstance::ms_ID2Instance.Insert(100001, instance_);
    RValue two{};
    two.kind = VALUE_REAL;
    two.val = 2.0;
    Variable_SetValue_Direct(instance_, 100000, 1, &two);  // slot 0 holds a row of two elements
    // A launched game ends itself instead of the process, so the report can be read.
    g_bLaunchedFromPlayer = true;
    g_fNoErrorWindow = true;
  }
  void TearDown() override {
    FINALIZE_Instance_Class();
    FINALIZE_Code_Variable();
    g_nInstanceVariables = 0;
    CodeWorldTest::TearDown();
  }

  // The message the read reported, or "<none>".
  static std::string Reported(int target, int variable, int index) {
    INITIALIZE_Code_Error();
    g_fNoErrorWindow = true;
    RValue out{};
    out.kind = VALUE_UNSET;
    ::testing::internal::CaptureStdout();
    QJZSL_ErrCheck_Variable_GetValue(target, variable, index, &out);
    ::testing::internal::GetCapturedStdout();
    FREE_RValue(&out);
    if (Display_Error_Message == nullptr) return "<none>";
    const std::string report = Display_Error_Message->get();
    const size_t start = report.find("\n\n\n") + 3;
    return report.substr(start, report.find('\n', start) - start);
  }

  CInstance* instance_ = nullptr;
};

TEST_F(VariableErrCheck, NamesTheCauseOfAFailedRead) {
  const struct {
    int target, variable, index;
    std::string message;
  } cases[] = {
      {100001, 100000, 5, "Variable Index [0,5] out of range [1,2] - 100001.100000(100000,5)"},
      {7, 100000, 0, "Unable to find any instance for object index '7' name '<undefined>'"},
      {100001, 50000, 0, "Variable Get 100001 (50000, 0)"},
  };
  for (const auto& c : cases) EXPECT_EQ(Reported(c.target, c.variable, c.index), c.message);
  EXPECT_EQ(New_Room, ROOM_CHANGE_END_GAME);
}

TEST_F(VariableErrCheck, SuccessfulReadReportsNothing) {
  EXPECT_EQ(Reported(100001, 100000, 1), "<none>");
  RValue out{};
  out.kind = VALUE_UNSET;
  QJZSL_ErrCheck_Variable_GetValue(100001, 100000, 1, &out);
  EXPECT_EQ(out.val, 2.0);
}

TEST_F(VariableErrCheck, FailedReadEndsTheProcess) {
  g_bLaunchedFromPlayer = false;
  g_fNoErrorWindow = false;  // the window (standard error) shows the report
  RValue out{};
  EXPECT_EXIT(QJZSL_ErrCheck_Variable_GetValue(9, 100000, 0, &out), testing::ExitedWithCode(1),
              "Unable to find any instance for object index '9'");
}

}  // namespace
