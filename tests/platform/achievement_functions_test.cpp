// The achievement, leaderboard, challenge and social built-ins: their checks, their answers on the desktop,
// and what they hand to an online service.
#include <string>
#include <vector>

#include "fake_achievement_service.h"
#include "platform/achievement_cache.h"
#include "platform_fixture.h"

namespace {

// An argument described for a table of cases: made fresh for every call.
struct Arg {
  // Kind chooses the maker. number serves the real, int32 (truncated) and bool (non-zero is true)
  // kinds, and text serves only kText.
  enum Kind { kText, kReal, kInt32, kBool } kind;
  double number;
  char const* text;
  RValue Make() const {
    switch (kind) {
      case kText: return MakeString(text);
      case kInt32: return MakeInt32(static_cast<int32_t>(number));
      case kBool: return Bool(number != 0);
      default: return MakeReal(number);
    }
  }
};
// Shorthands for the two common kinds: a text argument and a real argument.
Arg T(char const* text) { return {Arg::kText, 0, text}; }
Arg N(double number) { return {Arg::kReal, number, nullptr}; }

class AchievementFunctions : public PlatformFunctions {
 protected:
  // Several tests switch the online system on, so it is switched off before the base teardown.
  void TearDown() override {
    Set_AchievementSystem(false);
    PlatformFunctions::TearDown();
  }

  // Calls `name` with its result preset to the real 7 (to see whether the handler writes it); the caller
  // releases the result.
  RValue CallOver7(char const* name, std::vector<Arg> const& described = {}) {
    // Arguments are built fresh for each call and freed right after it; the result is not freed
    // here.
    std::vector<RValue> args;
    for (Arg const& a : described) args.push_back(a.Make());
    RValue result = MakeReal(7);
    // The handler is looked up by name and called with null self and other.
    Routine(name)(result, nullptr, nullptr, static_cast<int>(args.size()), args.empty() ? nullptr : args.data());
    for (RValue& a : args) FREE_RValue(&a);
    return result;
  }

  // Searches the release console from the newest message back for an error line, and returns ""
  // when there is none.
  std::string LastReport() const {
    for (auto it = consoles.release.messages.rbegin(); it != consoles.release.messages.rend(); ++it)
      if (it->rfind("ERROR!!! :: ", 0) == 0) return *it;
    return "";
  }
};

// With no online system, posting writes real 0, reports nothing and caches nothing.
TEST_F(AchievementFunctions, PostingOnTheDesktopAnswers0AndChangesNothing) {
  RValue result = CallOver7("achievement_post", {T("a"), N(50)});
  EXPECT_EQ(KindOf(&result), VALUE_REAL);
  EXPECT_EQ(result.val, 0.0);
  EXPECT_EQ(Reports(), 0);
  EXPECT_EQ(g_CacheCount, 0);
}

TEST_F(AchievementFunctions, PostingChecksCountAndExactKinds) {
  FakeAchievementService service;
  Set_AchievementSystem(true);
  struct Case {
    char const* what;
    std::vector<Arg> args;
    char const* message;
  };
  // Each case breaks either the argument count or the exact kinds: only a text name and a real
  // value pass, so int32, boolean and text values are refused.
  std::vector<Case> const cases = {
      {"one argument", {T("a")}, "Illegal argument count"},
      {"three arguments", {T("a"), N(1), N(2)}, "Illegal argument count"},
      {"an int32 value", {T("a"), {Arg::kInt32, 50, nullptr}}, "Illegal argument type"},
      {"a boolean value", {T("a"), {Arg::kBool, 1, nullptr}}, "Illegal argument type"},
      {"a text value", {T("a"), T("50")}, "Illegal argument type"},
      {"a number as name", {N(1), N(50)}, "Illegal argument type"},
  };
  // All three posting built-ins share these checks; each refusal writes 0 and adds exactly one
  // report.
  for (char const* name : {"achievement_post", "achievement_post_score", "achievement_increment"}) {
    for (Case const& c : cases) {
      int const before = Reports();
      RValue result = CallOver7(name, c.args);
      EXPECT_EQ(result.val, 0.0) << name << ", " << c.what;
      EXPECT_EQ(Reports(), before + 1) << name << ", " << c.what;
      EXPECT_NE(LastReport().find(c.message), std::string::npos) << name << ", " << c.what << ": " << LastReport();
    }
  }
  EXPECT_TRUE(service.calls.empty()) << "nothing is posted after a refusal";

  // Accepted calls reach the service while an online system exists.
  for (char const* name : {"achievement_post", "achievement_post_score", "achievement_increment"}) {
    // With the same 12.75, posting and incrementing pass 12.75 on, while post_score passes 12.
    RValue result = CallOver7(name, {T("medal"), N(12.75)});
    EXPECT_EQ(result.val, 0.0);
  }
  EXPECT_EQ(service.calls, (std::vector<std::string>{"Cache(medal,12.75)", "Score(medal,12)", "Increment(medal,12.75)"}));
  // The refusals above number 3 built-ins × 6 cases = 18, and the accepted calls add none.
  EXPECT_EQ(Reports(), static_cast<int>(3 * cases.size()));
}

TEST_F(AchievementFunctions, DesktopAnswers) {
  // Without an online system these built-ins write 0, and the challenge built-in writes an empty
  // string.
  EXPECT_EQ(CallOver7("achievement_available").val, 0.0);
  EXPECT_EQ(CallOver7("achievement_login_status").val, 0.0);
  RValue challenge = CallOver7("openfeint_accept_challenge");
  ASSERT_EQ(KindOf(&challenge), VALUE_STRING);
  EXPECT_STREQ(challenge.pRefString->get(), "");
  FREE_RValue(&challenge);

  FakeAchievementService service;
  // With a login status of 1 and an online system, both built-ins answer 1.
  service.loginStatus = 1;
  Set_AchievementSystem(true);
  EXPECT_EQ(CallOver7("Wexo_AchievementsAvailable").val, 1.0);
  EXPECT_EQ(CallOver7("Wexo_OF_IsOnline").val, 1.0);
}

TEST_F(AchievementFunctions, EventPrintsItsLineAndAnswers0) {
  FakeAchievementService service;
  // The online system is not switched on here, yet the event prints its line and still reaches the
  // service.
  RValue result = CallOver7("achievement_event", {T("boss")});
  EXPECT_EQ(result.val, 0.0);
  EXPECT_EQ(consoles.release.messages, std::vector<std::string>{"Calling F_Wexo_AchievementEvent\n"});
  EXPECT_EQ(service.calls, std::vector<std::string>{"Event(boss)"});
}

// Every handler's hand-over to the service, and whether it writes the result (0) or leaves it.
TEST_F(AchievementFunctions, HandOversAndResults) {
  FakeAchievementService service;
  struct Case {
    char const* name;
    std::vector<Arg> args;
    char const* call;  // the service's record; null: the host hook, not the service
    bool answers0;
  };
  // A missing fourth argument to map_leaderboard is passed as 1, show passes a trailing 0, and
  // send_result goes to the host hook instead of the service.
  std::vector<Case> const cases = {
      {"achievement_login", {}, "Login", false},
      {"achievement_logout", {}, "Logout", false},
      {"achievement_reset", {}, "Reset", false},
      {"achievement_show_achievements", {}, "ShowAchievement", false},
      {"achievement_show", {N(3), T("lb")}, "Show(3,lb,0)", false},
      {"achievement_show_leaderboards", {}, "ShowLeaderboard", false},
      {"achievement_load_friends", {}, "LoadFriends", false},
      {"achievement_load_leaderboard", {T("lb"), N(1), N(2), N(3)},
       "LoadLeaderboard(lb,1,2,3)", true},
      {"achievement_get_pic", {T("p")}, "LoadPic(p)", false},
      {"achievement_get_info", {T("i")}, "GetInfo(i)", true},
      {"achievement_load_progress", {}, "LoadProgress", true},
      {"achievement_send_challenge", {T("to"), T("id"), N(4), N(5), T("m")},
       "SendChallenge(to,id,4,5,m)", true},
      {"achievement_get_challenges", {}, "GetChallenges", false},
      {"achievement_show_challenge_notifications", {N(1), N(0), N(1)},
       "ShowChallengeNotifications(1,0,1)", false},
      {"openfeint_start", {}, "OFStartDashboard", false},
      {"achievement_map_achievement", {T("a"), T("b")}, "OFAddAchievement(a,b)", false},
      {"achievement_map_leaderboard", {T("a"), T("b")}, "OFAddLeaderboard(a,b,1)", false},
      {"achievement_map_leaderboard", {T("a"), T("b"), N(0)}, "OFAddLeaderboard(a,b,0)",
       false},
      {"openfeint_send_challenge", {T("a"), T("b"), T("c")}, "OFSendChallenge(a,b,c)",
       false},
      {"openfeint_send_invite", {T("a")}, "OFSendInvite(a)", false},
      {"openfeint_send_social", {T("a"), T("b"), T("c")}, "OFSendSocial(a,b,c)", false},
      {"openfeint_set_url", {T("u")}, "OFSetURL(u)", false},
      {"openfeint_send_result", {N(2), T("t")}, nullptr, false},
  };
  for (Case const& c : cases) {
    service.calls.clear();
    RValue result = CallOver7(c.name, c.args);
    // Handlers marked answers0 overwrite the preset with 0; the rest leave the 7.
    EXPECT_EQ(result.val, c.answers0 ? 0.0 : 7.0) << c.name;
    if (c.call != nullptr) {
      EXPECT_EQ(service.calls, std::vector<std::string>{c.call}) << c.name;
    } else {
      EXPECT_TRUE(service.calls.empty()) << c.name;
    }
  }
  // None of these argument lists is refused.
  EXPECT_EQ(Reports(), 0);
}

}  // namespace
