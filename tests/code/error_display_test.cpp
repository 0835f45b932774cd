// The error display, the form's layout and the fatal error entries with their ends of process.
#include <gtest/gtest.h>

#include <string>

#include "code_fixture.h"
#include "support/memory_refusal.h"

namespace {

// The header that the form puts before its text: CRLF, 43 underscores and CRLF, which is 47
// characters in all.
const std::string kFormTop = "\r\n" + std::string(43, '_') + "\r\n";

using ErrorDisplay = CodeWorldTest;

// Both the headless mode and turning off the error display lead to the same result. The report is
// logged as "ERROR!!! :: " plus the report on stdout, and it is kept with return code 1. Nothing
// aborts and the room does not change.
TEST_F(ErrorDisplay, NonFatalWithoutWindowLogsKeepsAndGoesOn) {
  for (bool headless : {true, false}) {
    // Re-initialising at the start of each pass clears the message and the flags left by the pass
    // before.
    INITIALIZE_Code_Error();
    New_Room = ROOM_CHANGE_NONE;
    if (headless)
      g_fNoErrorWindow = true;
    else
      option_displayerrors = false;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    Error_Show_Action("recoverable", false);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "no window";
    ASSERT_NE(Display_Error_Message, nullptr);
    const std::string report = Display_Error_Message->get();
    EXPECT_EQ(out, "ERROR!!! :: " + report + "\n");
    EXPECT_NE(report.find("recoverable"), std::string::npos);
    EXPECT_TRUE(Display_Error_Occurred);
    EXPECT_EQ(g_ReturnCode, 1);
    EXPECT_FALSE(aborterror);
    EXPECT_EQ(New_Room, ROOM_CHANGE_NONE);
  }
}

TEST_F(ErrorDisplay, ShownWindowOrAbortOptionStopsTheGame) {
  // A shown window always stops the game here; without a window abort-on-error or a fatal report does.
  const struct {
    bool noWindow;
    bool abortErrors;
    bool fatal;
    bool windowShown;
  } cases[] = {{false, false, false, true},
               {false, false, true, true},
               {true, true, false, false},
               {true, false, true, false}};
  // Error_Show keeps the text exactly as given, with no report built around it. Each case ends
  // with aborterror set and a stop request for the room.
  for (const auto& c : cases) {
    INITIALIZE_Code_Error();
    New_Room = ROOM_CHANGE_NONE;
    g_fNoErrorWindow = c.noWindow;
    option_aborterrors = c.abortErrors;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    Error_Show("the text", c.fatal);
    ::testing::internal::GetCapturedStdout();
    const std::string window = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(window == kFormTop + "the text\n", c.windowShown) << window;
    EXPECT_TRUE(aborterror);
    EXPECT_EQ(New_Room, ROOM_CHANGE_STOP);
    EXPECT_STREQ(Display_Error_Message->get(), "the text");
  }
}

// The extra reference taken on the first holder shows the rule. After the replacement, its count
// is back to 1, so Error_Show dropped its own reference to the old message. The dec then releases
// the reference the test took.
TEST_F(ErrorDisplay, ReplacingTheLastMessageReleasesTheOldHolder) {
  g_fNoErrorWindow = true;
  ::testing::internal::CaptureStdout();
  Error_Show("first", false);
  RefString* first = Display_Error_Message;
  first->inc();
  Error_Show("second", false);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(first->m_refCount, 1);
  first->dec();
  EXPECT_STREQ(Display_Error_Message->get(), "second");
}

// With errors suppressed, nothing is logged, but the error still counts as having occurred.
TEST_F(ErrorDisplay, SuppressedErrorsAreKeptButNotLogged) {
  g_fNoErrorWindow = true;
  g_fSuppressErrors = true;
  ::testing::internal::CaptureStdout();
  Error_Show("quiet", false);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(Display_Error_Occurred);
}

// Two or more newlines lose one newline, and an existing CRLF is kept. A tab becomes seven spaces
// and each remaining LF becomes CRLF. The form text is also printed on stderr with a trailing
// newline. The second argument sets m_canIgnore.
TEST_F(ErrorDisplay, ShowFormLaysTheTextOut) {
  const struct {
    const char* text;
    std::string laid;
  } cases[] = {
      {"a\n\nb", "a\r\nb"},  {"a\r\nb", "a\r\nb"},   {"a\n\n\nb", "a\r\n\r\nb"},
      {"a\tb", "a       b"}, {"line\n", "line\r\n"}, {"", ""},
  };
  for (const auto& c : cases) {
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(ShowForm(c.text, true));
    const std::string shown = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::string(ErrorForm.m_pText), kFormTop + c.laid) << c.text;
    EXPECT_EQ(shown, kFormTop + c.laid + "\n");
    EXPECT_TRUE(ErrorForm.m_canIgnore);
  }
}

TEST_F(ErrorDisplay, ShowFormCutsWhatDoesNotFit) {
  const std::string tabs(100, '\t');  // 700 characters laid out, room for 2 * 100 + 256 bytes
  ::testing::internal::CaptureStderr();
  ShowForm(tabs.c_str(), false);
  ::testing::internal::GetCapturedStderr();
  // The buffer is 2 * 100 + 256 = 456 bytes with its terminator. After the 47-character header,
  // 408 of the 700 spaces fit.
  EXPECT_EQ(std::string(ErrorForm.m_pText), kFormTop + std::string(2 * 100 + 256 - 1 - kFormTop.size(), ' '));
  EXPECT_FALSE(ErrorForm.m_canIgnore);
}

TEST_F(ErrorDisplay, ShowFormCutsAReportTheMemoryManagerRefusesToItsHead) {
  const std::string text(5000, 'a');  // laid out in 2 * 5000 + 256 bytes, more than the manager grants
  {
    // The refusal is in scope only around the call, and it must record at least one report. The
    // check after it shows the form falling back to 4096 bytes: 47 of header and 4048 of the text.
    MemoryRefusal refused(8192);
    ::testing::internal::CaptureStderr();
    ShowForm(text.c_str(), false);
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(MemoryRefusal::Reports().empty());
  }
  ASSERT_NE(ErrorForm.m_pText, nullptr);
  EXPECT_EQ(std::string(ErrorForm.m_pText), kFormTop + std::string(4096 - 1 - kFormTop.size(), 'a'));
}

// The formatted message reaches the output before the process exits with status 1. Text passed as
// an argument keeps its percent signs.
TEST_F(ErrorDisplay, QJErrorEndsTheProcessWithOne) {
  EXPECT_EXIT(QJError("value %d is wrong", 42), testing::ExitedWithCode(1), "value 42 is wrong");
  EXPECT_EXIT(QJError("%s", "100% %s %n"), testing::ExitedWithCode(1), "100% %s %n");
}

// An exit status of -1 is seen by the parent as 255.
TEST_F(ErrorDisplay, VMErrorEndsTheProcessWithMinusOne) {
  VMExec exec;
  EXPECT_EXIT(VMError(&exec, "stack %s", "underflow"), testing::ExitedWithCode(255), "stack underflow");
}

// Code_Error_Occured is cleared between the two calls so that the second check measures VMError
// alone. VMError stops the bytecode by setting pc to codeSize (64) and the call depth to 0, and it
// shows nothing.
TEST_F(ErrorDisplay, SuppressedFatalErrorsOnlyFlagAndStopTheBytecode) {
  g_fSuppressErrors = true;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  QJError("hidden %d", 1);
  EXPECT_TRUE(Code_Error_Occured);
  Code_Error_Occured = false;
  VMExec exec;
  exec.pc = 8;
  exec.codeSize = 64;
  exec.callDepth = 3;
  VMError(&exec, "hidden");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(Code_Error_Occured);
  EXPECT_EQ(exec.pc, 64);
  EXPECT_EQ(exec.callDepth, 0);
  EXPECT_FALSE(Display_Error_Occurred);
}

// When launched from the player, a fatal error ends only the game through New_Room instead of
// exiting. The kept report holds at most ERROR_MESSAGE_SIZE - 1 characters of the text, followed
// by a newline.
TEST_F(ErrorDisplay, LaunchedGameEndsOnlyItselfWithABoundedMessage) {
  g_bLaunchedFromPlayer = true;
  g_fNoErrorWindow = true;
  const std::string longText(5000, 'z');
  ::testing::internal::CaptureStdout();
  QJError("%s", longText.c_str());
  EXPECT_EQ(New_Room, ROOM_CHANGE_END_GAME);
  const std::string report = Display_Error_Message->get();
  EXPECT_NE(report.find(std::string(ERROR_MESSAGE_SIZE - 1, 'z') + "\n"), std::string::npos);
  EXPECT_EQ(report.find(std::string(ERROR_MESSAGE_SIZE, 'z')), std::string::npos);

  // VMError follows the same rule, and it also sets Code_Error_Occured.
  INITIALIZE_Code_Error();
  g_fNoErrorWindow = true;
  New_Room = ROOM_CHANGE_NONE;
  VMExec exec;
  VMError(&exec, "vm %d", 2);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(New_Room, ROOM_CHANGE_END_GAME);
  EXPECT_TRUE(Code_Error_Occured);
}

}  // namespace
