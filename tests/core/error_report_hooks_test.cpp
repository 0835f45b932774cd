// The error report's seam: without the floors above a report is the plain message and nothing is left, shown
// or stopped; registered hooks supply the context, the script position, the call chain, the window and the
// stop, in the report's fixed order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/console.h"
#include "core/error_report.h"

namespace {

const std::string kHashes(ERROR_RULE_LENGTH, '#');
const std::string kDashes(ERROR_RULE_LENGTH, '-');

std::vector<std::string> g_calls;

class ErrorReportHooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = g_ErrorReportHooks;
    g_ErrorReportHooks = {};
    ErrorReport_ResetState();
    g_calls.clear();
  }
  void TearDown() override {
    ErrorReport_ResetState();
    g_ErrorReportHooks = saved_;
  }

  // The report Error_Show_Action shows, and what it logged.
  static std::string Report(const char* message, bool fatal, std::string* logged = nullptr) {
    ::testing::internal::CaptureStdout();
    Error_Show_Action(message, fatal);
    const std::string out = ::testing::internal::GetCapturedStdout();
    if (logged != nullptr) *logged = out;
    return Display_Error_Message != nullptr ? Display_Error_Message->get() : "<nothing shown>";
  }

 private:
  ErrorReportHooks saved_{};
};

TEST_F(ErrorReportHooksTest, WithoutHooksTheReportIsThePlainMessageAndNothingStops) {
  for (bool fatal : {false, true}) {
    ErrorReport_ResetState();
    std::string logged;
    const std::string report = Report("it broke", fatal, &logged);
    EXPECT_EQ(report, kHashes + "\nit broke\n" + kHashes + "\n" + kDashes + "\n");
    EXPECT_EQ(logged, "ERROR!!! :: " + report + "\n");
    EXPECT_EQ(g_ReturnCode, 1);
    EXPECT_TRUE(Display_Error_Occurred);
    // A fatal report still marks the game as stopping; there is no game to stop.
    EXPECT_EQ(aborterror, fatal);
  }
  ErrorReport_ResetState();
  EXPECT_EQ(Report(nullptr, false), kHashes + "\n\n" + kHashes + "\n" + kDashes + "\n");
}

TEST_F(ErrorReportHooksTest, HooksFillTheReportAndDecideTheStop) {
  g_ErrorReportHooks = ErrorReportHooks{
      .runningAction = [] { return 6; },
      .scriptPosition =
          [](tagIConsole& out, int* actionNumber) {
            g_calls.push_back("position " + std::to_string(*actionNumber));
            *actionNumber = 9;
            out.Output(" at src (line %d) - x = 1\n", 4);
          },
      .callChain = [](tagIConsole& out) { out.Output("called from - scr_a (line 2)\n"); },
      .context =
          [](char* out, size_t size, const char* prefix, int actionNumber, const char* message) {
            snprintf(out, size, "%sIN action %d: %s", prefix, actionNumber, message);
          },
      .leaveFullScreen = [] { g_calls.push_back("leave"); },
      .showWindow =
          [](const char*, bool canIgnore) {
            g_calls.push_back(canIgnore ? "window ignorable" : "window");
            return false;  // the user goes on
          },
      .clearInput = [] { g_calls.push_back("clear"); },
      .stopGame = [] { g_calls.push_back("stop"); },
      .endLaunchedGame = nullptr,
  };
  EXPECT_EQ(Report("msg", false), kHashes + "\nIN action 9: msg\n at src (line 4) - x = 1\n" + kHashes +
                                      "\n" + kDashes + "\ncalled from - scr_a (line 2)\n");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"position 7", "leave", "window ignorable", "clear"}));
  EXPECT_FALSE(aborterror);

  g_calls.clear();
  ErrorReport_ResetState();
  const std::string report = Report("msg", true);
  EXPECT_EQ(report.substr(kHashes.size() + 1, 22), "FATAL IN action 9: msg");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"position 7", "leave", "window", "clear", "stop"}));
  EXPECT_TRUE(aborterror);

  // Once the game is stopping, further reports are neither shown nor logged.
  g_calls.clear();
  std::string logged;
  Report("later", false, &logged);
  EXPECT_EQ(logged, "");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"position 7"}));
}

TEST_F(ErrorReportHooksTest, FatalErrorOfALaunchedGameReturnsInsteadOfEndingTheProcess) {
  g_ErrorReportHooks.endLaunchedGame = [] {
    g_calls.push_back("end game");
    return true;
  };
  ::testing::internal::CaptureStdout();
  QJError("code %d", 3);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("\ncode 3\n"), std::string::npos) << out;
  EXPECT_EQ(g_calls, std::vector<std::string>{"end game"});
}

TEST_F(ErrorReportHooksTest, FatalErrorWithoutHooksEndsTheProcess) {
  EXPECT_EXIT(QJError("no way on"), ::testing::ExitedWithCode(1), "");
}

}  // namespace
