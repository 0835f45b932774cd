// The composition of the error report: its context lines, the action number, the call chain and the running
// bytecode's line.
#include <gtest/gtest.h>

#include <string>

#include "code_fixture.h"
#include "gfx/shader_error.h"
#include "runner/object/object_type.h"

namespace {

// Rules of ERROR_RULE_LENGTH characters: hashes frame the report, and dashes begin the call chain.
const std::string kHashes(ERROR_RULE_LENGTH, '#');
const std::string kDashes(ERROR_RULE_LENGTH, '-');

class ErrorReport : public CodeWorldTest {
 protected:
  // Object 5 is named objectShip, so reports for Current_Object 5 can print its name.
  void SetUp() override {
    CodeWorldTest::SetUp();
    g_fNoErrorWindow = true;  // log only: nothing is shown and the game goes on
    Object_Insert(new CObjectTW(5, "objectShip"));
  }
  // Frees the inserted object and resets the shader globals that the context-line cases set.
  void TearDown() override {
    FINALIZE_Object_Main();
    g_ShaderVorP = false;
    g_ShaderErrorName = "";
    CodeWorldTest::TearDown();
  }

  // The report that Error_Show_Action hands to the display.
  static std::string Report(const char* message, bool fatal) {
    ::testing::internal::CaptureStdout();
    Error_Show_Action(message, fatal);
    ::testing::internal::GetCapturedStdout();
    // Gives "<nothing shown>" when no message was kept, which happens while an abort is in
    // progress.
    return Display_Error_Message != nullptr ? Display_Error_Message->get() : "<nothing shown>";
  }
};

TEST_F(ErrorReport, FatalStepEventWithTwoScriptFramesGivesTheGoldenReport) {
  Current_Event_Type = 3;
  Current_Event_Number = 0;
  Current_Object = 5;
  // The chain is linked through its first field from the head, and the innermost frame is listed
  // first.
  SQJStackTrace outer{nullptr, "scr_outer", 3};
  SQJStackTrace inner{&outer, "scr_inner", 17};
  SQJStackTrace* head = &inner;
  g_ppQJStackTrace = &head;
  const std::string expected =
      kHashes +
      "\nFATAL ERROR in\naction number 1\nof  Step Event0\nfor object objectShip:\n\n\n"
      "something broke\n" +
      kHashes + "\n" + kDashes + "\ncalled from - scr_inner (line 17)\ncalled from - scr_outer (line 3)\n";
  // Event type 3 with number 0 prints as "of  Step Event0", with two spaces. The dashed call chain
  // follows the closing hashes.
  EXPECT_EQ(Report("something broke", true), expected);
  EXPECT_EQ(g_ReturnCode, 1);
}

TEST_F(ErrorReport, RecordWithoutLinePrintsOnlyTheName) {
  // A line of -1 prints only the name, with no "(line" part.
  SQJStackTrace record{nullptr, "scr_noline", -1};
  SQJStackTrace* head = &record;
  g_ppQJStackTrace = &head;
  const std::string report = Report("m", false);
  EXPECT_NE(report.find(kDashes + "\ncalled from - scr_noline\n"), std::string::npos) << report;
  EXPECT_EQ(report.find("(line"), std::string::npos);
}

TEST_F(ErrorReport, ContextLineFollowsTheEventKind) {
  const struct {
    int type;
    int number;
    bool fatal;
    bool fragment;
    std::string begins;
  } cases[] = {
      {EVENT_TYPE_TIMELINE, 12, false, false,
       "ERROR in\naction number 1\nat time step12\nof time line <undefined>:\n\n\nmsg\n"},
      {EVENT_TYPE_TIMELINE, 3, true, false, "FATAL ERROR in\naction number 1\nat time step3\nof time line "},
      {EVENT_TYPE_ROOM_CODE, 0, true, false,
       "FATAL FATAL ERROR in Room Creation Code for room <undefined>\n\n\nmsg\n\n"},
      {EVENT_TYPE_ROOM_CODE, 0, false, false, "FATAL ERROR in Room Creation Code for room <undefined>"},
      {EVENT_TYPE_SHADER, 0, true, true,
       "FATAL ERROR in Fragment Shader compilation\n\nShaderName: shd_glow\n\n\nmsg\n\n"},
      {EVENT_TYPE_SHADER, 0, false, false,
       "FATAL ERROR in Vertex Shader compilation\n\nShaderName: shd_glow\n\n\nmsg\n"},
      {0, 0, false, false, "ERROR in\naction number 1\nof Create Event\nfor object objectShip:\n\n\nmsg\n"},
      {2, 4, false, false, "ERROR in\naction number 1\nof Alarm Event for alarm 4\nfor object objectShip:"},
  };
  // Each report must begin with a hash rule and a newline, and only the opening part after it is
  // compared. g_ShaderVorP chooses between "Fragment" and "Vertex", and the timeline number
  // follows "at time step" with no space.
  for (const auto& c : cases) {
    // Re-initialising clears the kept message between cases.
    INITIALIZE_Code_Error();
    g_fNoErrorWindow = true;
    Current_Event_Type = c.type;
    Current_Event_Number = c.number;
    Current_Object = 5;
    g_ShaderVorP = c.fragment;
    g_ShaderErrorName = "shd_glow";
    const std::string report = Report("msg", c.fatal);
    EXPECT_EQ(report.substr(0, kHashes.size() + 1), kHashes + "\n");
    EXPECT_EQ(report.compare(kHashes.size() + 1, c.begins.size(), c.begins), 0) << report;
  }
}

// For "zsl_Object_" names, the trailing digits give the number, for example "_Step_12" gives 12,
// and a name with no digits gives 0. Any other name, a shorter name or null returns the fallback
// unchanged.
TEST_F(ErrorReport, ActionNumberComesFromTheDigitsOfAnObjectSourceName) {
  const struct {
    const char* name;
    int fallback;
    int expected;
  } cases[] = {
      {"zsl_Object_objectShip_Step_2", 1, 2},
      {"zsl_Object_objectShip_Step_12", 7, 12},
      {"zsl_Object_noDigits", 5, 0},
      {"zsl_Script_scr_2", 1, 1},
      {"zsl_Objec", 3, 3},
      {nullptr, 4, 4},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorReport_ActionNumber(c.name, c.fallback), c.expected) << c.name;
}

// Without a debug table, the code name follows the message as "at name". An empty table gives line
// -1 and "<unknown source line>".
TEST_F(ErrorReport, RunningBytecodeAddsItsCodeOrLine) {
  VMExec exec;
  exec.codeName = "obj_event_obj_Step_0";
  g_pCurrentExec = &exec;
  std::string report = Report("m", false);
  EXPECT_NE(report.find("\n\n\nm\nat obj_event_obj_Step_0\n" + kHashes + "\n"), std::string::npos) << report;

  INITIALIZE_Code_Error();
  g_fNoErrorWindow = true;
  VMBuffer table;
  exec.debugInfo = &table;
  report = Report("m", false);
  EXPECT_NE(report.find("\n\n\nm\n at obj_event_obj_Step_0 (line -1) - <unknown source line>\n" + kHashes),
            std::string::npos)
      << report;
}

// A null message leaves an empty line where the text would go, and percent signs stay as text.
TEST_F(ErrorReport, NullMessageCountsAsEmptyAndPercentSignsStayText) {
  Current_Object = 5;
  EXPECT_NE(Report(nullptr, false).find("objectShip:\n\n\n\n" + kHashes), std::string::npos);
  INITIALIZE_Code_Error();
  g_fNoErrorWindow = true;
  EXPECT_NE(Report("100% %s %d %n", false).find("\n\n\n100% %s %d %n\n"), std::string::npos);
}

// While aborterror is set, neither entry writes output or keeps a message.
TEST_F(ErrorReport, SecondErrorWhileAbortingShowsNothing) {
  aborterror = true;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  Error_Show_Action("second", true);
  Error_Show("direct", false);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(Display_Error_Occurred);
  EXPECT_EQ(Display_Error_Message, nullptr);
}

}  // namespace
