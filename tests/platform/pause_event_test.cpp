// The one-step pause event: the host's focus flag, the per-step work and the pause and focus built-ins.
#include "platform/pause_event.h"

#include "net/debugger.h"
#include "platform_fixture.h"
#include "runner/run/run_state.h"

namespace {

constexpr char kRegistered[] = "Pause event has been registered for this frame\n";
constexpr char kUnregistered[] = "Pause event has been unregistered\n";

class PauseEvent : public PlatformFunctions {
 protected:
  // os_is_paused as a script sees it.
  double IsPaused() {
    ArgList none;
    Cell result(Call("os_is_paused", none));
    EXPECT_EQ(result.v.kind, VALUE_REAL);
    return result.v.val;
  }
};

TEST_F(PauseEvent, FocusLostAndRegainedBetweenStepsGivesNoEvent) {
  g_OSPauseEventRaised = true;   // focus lost
  g_OSPauseEventRaised = false;  // and regained before the step
  UpdateWexoFunctions();
  EXPECT_EQ(IsPaused(), 0.0);
  EXPECT_TRUE(consoles.debug.messages.empty());
}

TEST_F(PauseEvent, ReportedDuringTheNextStepOnly) {
  g_OSPauseEventRaised = true;
  EXPECT_EQ(IsPaused(), 0.0);  // not before the step
  UpdateWexoFunctions();
  EXPECT_EQ(IsPaused(), 1.0);
  EXPECT_FALSE(g_OSPauseEventRaised);
  UpdateWexoFunctions();
  EXPECT_EQ(IsPaused(), 0.0);
  UpdateWexoFunctions();
  EXPECT_EQ(IsPaused(), 0.0);
  EXPECT_EQ(consoles.debug.messages, (std::vector<std::string>{kRegistered, kUnregistered}));
}

TEST_F(PauseEvent, LosingTheFocusAgainWhileReportedStaysReported) {
  g_OSPauseEventRaised = true;
  UpdateWexoFunctions();
  g_OSPauseEventRaised = true;  // lost again while reported
  EXPECT_EQ(IsPaused(), 1.0);
  UpdateWexoFunctions();
  EXPECT_EQ(IsPaused(), 1.0);
  UpdateWexoFunctions();
  EXPECT_EQ(IsPaused(), 0.0);
  EXPECT_EQ(consoles.debug.messages, (std::vector<std::string>{kRegistered, kRegistered, kUnregistered}));

  // Lost and regained again while reported: the report ends with the next step as usual.
  g_OSPauseEventRaised = true;
  UpdateWexoFunctions();
  g_OSPauseEventRaised = true;
  g_OSPauseEventRaised = false;
  UpdateWexoFunctions();
  EXPECT_EQ(IsPaused(), 0.0);
}

TEST_F(PauseEvent, AliasAndFocusQuery) {
  EXPECT_EQ(Routine("Wexo_OSPauseEvent"), Routine("os_is_paused"));
  g_OSPauseEventRaised = true;  // the window does not have the focus
  ArgList none;
  Cell focus(Call("window_has_focus", none));
  EXPECT_EQ(focus.v.kind, VALUE_REAL);
  EXPECT_EQ(focus.v.val, 1.0);
}

TEST_F(PauseEvent, EntryPointsForPlatformCode) {
  RaiseOSPauseEvent();
  EXPECT_TRUE(g_OSPauseEventRaised);
  UpdateOSEvents();
  EXPECT_TRUE(g_OSPauseEvent);

  RaiseOSPauseEvent_Metro(true);
  EXPECT_TRUE(g_OSPauseEventRaised);
  Run_Paused = true;
  RaiseOSPauseEvent_Metro(false);
  EXPECT_FALSE(g_OSPauseEventRaised);
  EXPECT_FALSE(g_OSPauseEvent);
  EXPECT_FALSE(Run_Paused);

  // While the runner waits for a debugger it stays paused.
  Run_Paused = true;
  g_bWaitForDebuggerConnect = true;
  RaiseOSPauseEvent_Metro(false);
  EXPECT_TRUE(Run_Paused);
  g_bWaitForDebuggerConnect = false;
  Run_Paused = false;
}

}  // namespace
