/*
 * Binds the achievement, leaderboard, challenge and social built-ins to the installed achievement
 * service and registers them by name. The post, score and increment built-ins set a result of 0,
 * check for exactly a string and a real, and hand on only while g_OnlineSystemAvailable is set.
 * The other handlers read their arguments with ArgString and ArgInt32 and pass them straight
 * through, without that flag. Each call asks Achievement_Service() afresh, so a service installed
 * with Achievement_SetService is used from the next call on. The two registration functions add
 * their tables, where several names share one handler.
 */
#include "platform/achievement_functions.h"

#include "code/builtin_args.h"
#include "code/builtin_result.h"
#include "code/error.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "platform/ad_hooks.h"
#include "platform/achievement_service.h"
#include "platform/platform_state.h"
#include "platform/registration.h"

namespace {

// The checks of the three posting built-ins: exactly a string name and a real value. Misuse is reported
// without ending the game, and nothing is posted.
bool CheckPostArguments(int argc, RValue* args) {
  // The count is checked before the kinds, so args[0] and args[1] are only read when both exist.
  if (argc != 2) {
    Error_Show_Action("Illegal argument count", false);
    return false;
  }
  // Both kinds must match exactly: a real in the first place or a string in the second fails here,
  // and the first failing check decides which message is shown.
  if (KindOf(&args[0]) != VALUE_STRING || KindOf(&args[1]) != VALUE_REAL) {
    Error_Show_Action("Illegal argument type", false);
    return false;
  }
  return true;
}

// A string argument without a reference string gives "" instead of a null pointer, so the service
// always receives a readable name.
char const* NameOf(RValue* args) { return args[0].pRefString != nullptr ? args[0].pRefString->m_thing : ""; }

}  // namespace

// Unlike the posting built-ins, login and logout reach the service whether or not
// g_OnlineSystemAvailable is set.
MX_BUILTIN(F_Wexo_LoginAchievements) { Achievement_Service()->Login(); }
MX_BUILTIN(F_Wexo_LogoutAchievements) { Achievement_Service()->Logout(); }

MX_BUILTIN(F_Wexo_PostAchievement) {
  // The result is set before the checks, so a rejected call still answers 0.
  Result_SetReal(result, 0.0);
  if (!CheckPostArguments(argc, args)) return;
  // The real is narrowed from double to float for the service, so 0.1 arrives as the nearest
  // float, about 0.100000001.
  if (g_OnlineSystemAvailable)
    Achievement_Service()->CacheAchievement(NameOf(args), static_cast<float>(args[1].val));
}

MX_BUILTIN(F_Wexo_PostScore) {
  Result_SetReal(result, 0.0);
  if (!CheckPostArguments(argc, args)) return;
  // The score goes on as a 32-bit integer taken by QJGetInt32, while post and increment pass a
  // float.
  if (g_OnlineSystemAvailable) Achievement_Service()->ScoreAchievement(NameOf(args), QJGetInt32(args, 1));
}

// Answers from the global flag, not from the service's OnlineAvailable.
MX_BUILTIN(F_Wexo_AchievementsAvailable) { Result_SetReal(result, g_OnlineSystemAvailable ? 1.0 : 0.0); }

MX_BUILTIN(F_Wexo_IncrementAchievement) {
  Result_SetReal(result, 0.0);
  if (!CheckPostArguments(argc, args)) return;
  // Same shape as posting: the value is narrowed to float, and nothing is sent when the online
  // flag is clear.
  if (g_OnlineSystemAvailable)
    Achievement_Service()->IncrementAchievement(NameOf(args), static_cast<float>(args[1].val));
}

MX_BUILTIN(F_Wexo_AchievementEvent) {
  // Logs every call. Unlike the posting built-ins, it checks no argument count or kind and ignores
  // g_OnlineSystemAvailable.
  rel_csol->Output("Calling F_Wexo_AchievementEvent\n");
  Result_SetReal(result, 0.0);
  Achievement_Service()->Event(ArgString(argc, args, 0));
}

MX_BUILTIN(F_Wexo_AchievementReset) { Achievement_Service()->Reset(); }
MX_BUILTIN(F_Wexo_AchievementsShowAchievements) { Achievement_Service()->ShowAchievement(); }

// The service's third integer has no argument here: it gets 0.
MX_BUILTIN(F_Wexo_AchievementsShow) {
  // The integer is read into a local before the call because C++ leaves the order of reads inside
  // one argument list unspecified. The same pattern appears in the handlers below.
  int const kind = ArgInt32(argc, args, 0);
  Achievement_Service()->Show(kind, ArgString(argc, args, 1), 0);
}

MX_BUILTIN(F_Wexo_AchievementsShowLeaderboards) { Achievement_Service()->ShowLeaderboard(); }
MX_BUILTIN(F_Wexo_AchievementsLoadFriends) { Achievement_Service()->LoadFriends(); }

MX_BUILTIN(F_Wexo_AchievementLoadLeaderboard) {
  Result_SetReal(result, 0.0);
  // The name and the three integers go to the service in argument order, without any check.
  char const* name = ArgString(argc, args, 0);
  int const a = ArgInt32(argc, args, 1);
  int const b = ArgInt32(argc, args, 2);
  int const c = ArgInt32(argc, args, 3);
  Achievement_Service()->LoadLeaderboard(name, a, b, c);
}

MX_BUILTIN(F_Wexo_Achievement_GetPic) { Achievement_Service()->LoadPic(ArgString(argc, args, 0)); }

MX_BUILTIN(F_Wexo_Achievement_GetInfo) {
  Result_SetReal(result, 0.0);
  // The result is set to 0 before the service is asked, whatever the service does with the name.
  Achievement_Service()->GetInfo(ArgString(argc, args, 0));
}

MX_BUILTIN(F_Wexo_AchievementLoadProgress) {
  Result_SetReal(result, 0.0);
  Achievement_Service()->LoadProgress();
}

MX_BUILTIN(F_Wexo_AchievementSendChallenge) {
  Result_SetReal(result, 0.0);
  char const* to = ArgString(argc, args, 0);
  char const* id = ArgString(argc, args, 1);
  // The two texts, two integers and the message are passed in argument order; only the score and
  // kind are converted to integers.
  int const score = ArgInt32(argc, args, 2);
  int const kind = ArgInt32(argc, args, 3);
  char const* message = ArgString(argc, args, 4);
  Achievement_Service()->SendChallenge(to, id, score, kind, message);
}

MX_BUILTIN(F_Wexo_AchievementGetChallenges) { Achievement_Service()->GetChallenges(); }

MX_BUILTIN(F_Wexo_AchievementShowChallengeNotifications) {
  // The three integers are passed unchecked and no result is set.
  int const a = ArgInt32(argc, args, 0);
  int const b = ArgInt32(argc, args, 1);
  int const c = ArgInt32(argc, args, 2);
  Achievement_Service()->ShowChallengeNotifications(a, b, c);
}

MX_BUILTIN(F_Wexo_OF_StartDashboard) { Achievement_Service()->OFStartDashboard(); }

MX_BUILTIN(F_Wexo_OF_AddAchievement) {
  char const* a = ArgString(argc, args, 0);
  Achievement_Service()->OFAddAchievement(a, ArgString(argc, args, 1));
}

// The type is read only when exactly three arguments are given; otherwise it is 1.
MX_BUILTIN(F_Wexo_OF_AddLeaderboard) {
  char const* a = ArgString(argc, args, 0);
  char const* b = ArgString(argc, args, 1);
  // With a third argument, any integer passes through the cast unchanged, so 5 stays 5. Without
  // it, the default 1 is eLeaderboardType_TimeMinsSecs.
  auto const type = static_cast<eLeaderboardType>(argc == 3 ? QJGetInt32(args, 2) : 1);
  Achievement_Service()->OFAddLeaderboard(a, b, type);
}

MX_BUILTIN(F_Wexo_OF_SendChallenge) {
  char const* a = ArgString(argc, args, 0);
  char const* b = ArgString(argc, args, 1);
  Achievement_Service()->OFSendChallenge(a, b, ArgString(argc, args, 2));
}

MX_BUILTIN(F_Wexo_OF_SendInvite) { Achievement_Service()->OFSendInvite(ArgString(argc, args, 0)); }

MX_BUILTIN(F_Wexo_OF_SendSocial) {
  char const* a = ArgString(argc, args, 0);
  char const* b = ArgString(argc, args, 1);
  Achievement_Service()->OFSendSocial(a, b, ArgString(argc, args, 2));
}

MX_BUILTIN(F_Wexo_OF_SetURL) { Achievement_Service()->OFSetURL(ArgString(argc, args, 0)); }

MX_BUILTIN(F_Wexo_OF_AcceptChallenge) {
  // The back end hands over a new memory-manager text block that this handler must free.
  char* text = Wexo_OF_AcceptChallenge();
  // The string is created before the block is freed, so the text is read while still allocated; a
  // null answer becomes "".
  QJCreateString(&result, text != nullptr ? text : "");
  MemoryManager::Free(text);
}

// The service's integer status becomes a real, so the desktop service's 0 gives 0.0.
MX_BUILTIN(F_Wexo_Achievement_IsOnline) { Result_SetReal(result, Achievement_LoginStatus()); }

MX_BUILTIN(F_Wexo_OF_SendChallengeResult) {
  // The outcome integer is read before the text, for the same fixed read order as above.
  int const outcome = ArgInt32(argc, args, 0);
  Wexo_OF_SendChallengeResult(outcome, ArgString(argc, args, 1));
}

namespace {

// Each row's names in order: the Wexo_ name first where there is one.
BuiltinRegistration const kAchievementFunctions[] = {
    {"Wexo_LoginAchievements", F_Wexo_LoginAchievements, 0, false},
    {"achievement_login", F_Wexo_LoginAchievements, 0, false},
    {"Wexo_LogoutAchievements", F_Wexo_LogoutAchievements, 0, false},
    {"achievement_logout", F_Wexo_LogoutAchievements, 0, false},
    {"Wexo_PostAchievement", F_Wexo_PostAchievement, 2, false},
    {"achievement_post", F_Wexo_PostAchievement, 2, false},
    {"Wexo_PostScore", F_Wexo_PostScore, 2, false},
    {"achievement_post_score", F_Wexo_PostScore, 2, false},
    {"Wexo_AchievementsAvailable", F_Wexo_AchievementsAvailable, 0, false},
    {"achievement_available", F_Wexo_AchievementsAvailable, 0, false},
    {"achievement_increment", F_Wexo_IncrementAchievement, 2, false},
    {"achievement_event", F_Wexo_AchievementEvent, 1, false},
    {"achievement_reset", F_Wexo_AchievementReset, 0, false},
    {"achievement_show_achievements", F_Wexo_AchievementsShowAchievements, 0, false},
    {"achievement_show", F_Wexo_AchievementsShow, 2, false},
    {"achievement_show_leaderboards", F_Wexo_AchievementsShowLeaderboards, 0, false},
    {"achievement_load_friends", F_Wexo_AchievementsLoadFriends, 0, false},
    {"achievement_load_leaderboard", F_Wexo_AchievementLoadLeaderboard, 4, false},
    {"achievement_get_pic", F_Wexo_Achievement_GetPic, 1, false},
    {"achievement_get_info", F_Wexo_Achievement_GetInfo, 1, false},
    {"achievement_load_progress", F_Wexo_AchievementLoadProgress, 0, false},
    {"achievement_send_challenge", F_Wexo_AchievementSendChallenge, 5, false},
    {"achievement_get_challenges", F_Wexo_AchievementGetChallenges, 0, false},
    {"achievement_show_challenge_notifications", F_Wexo_AchievementShowChallengeNotifications, 3, false},
};

// The leaderboard names declare 3 arguments, although the handler also copes with other counts by
// using type 1. Wexo_OF_IsOnline and achievement_login_status share the login-status handler.
BuiltinRegistration const kSocialFunctions[] = {
    {"Wexo_OF_StartDashboard", F_Wexo_OF_StartDashboard, 0, false},
    {"openfeint_start", F_Wexo_OF_StartDashboard, 0, false},
    {"Wexo_OF_AddAchievement", F_Wexo_OF_AddAchievement, 2, false},
    {"achievement_map_achievement", F_Wexo_OF_AddAchievement, 2, false},
    {"Wexo_OF_AddLeaderboard", F_Wexo_OF_AddLeaderboard, 3, false},
    {"achievement_map_leaderboard", F_Wexo_OF_AddLeaderboard, 3, false},
    {"Wexo_OF_SendChallenge", F_Wexo_OF_SendChallenge, 3, false},
    {"openfeint_send_challenge", F_Wexo_OF_SendChallenge, 3, false},
    {"Wexo_OF_SendInvite", F_Wexo_OF_SendInvite, 1, false},
    {"openfeint_send_invite", F_Wexo_OF_SendInvite, 1, false},
    {"Wexo_OF_SendSocial", F_Wexo_OF_SendSocial, 3, false},
    {"openfeint_send_social", F_Wexo_OF_SendSocial, 3, false},
    {"Wexo_OF_SetURL", F_Wexo_OF_SetURL, 1, false},
    {"openfeint_set_url", F_Wexo_OF_SetURL, 1, false},
    {"Wexo_OF_AcceptChallenge", F_Wexo_OF_AcceptChallenge, 0, false},
    {"openfeint_accept_challenge", F_Wexo_OF_AcceptChallenge, 0, false},
    {"Wexo_OF_IsOnline", F_Wexo_Achievement_IsOnline, 0, false},
    {"achievement_login_status", F_Wexo_Achievement_IsOnline, 0, false},
    {"Wexo_OF_SendChallengeResult", F_Wexo_OF_SendChallengeResult, 2, false},
    {"openfeint_send_result", F_Wexo_OF_SendChallengeResult, 2, false},
};

}  // namespace

// Each row is added, so both names of a pair reach the same handler.
void Wexo_RegisterAchievementFunctions() { Wexo_AddRows(kAchievementFunctions); }
void Wexo_RegisterSocialFunctions() { Wexo_AddRows(kSocialFunctions); }
