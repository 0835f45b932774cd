#pragma once
// The achievement, leaderboard, challenge and social-network built-ins. Each hands its arguments to the
// achievement service (platform/achievement_service.h); the desktop has none, so they are accepted, checked
// and post nothing. Handlers marked "no result" leave the caller's value as it was.
#include "code/function_table.h"

MX_BUILTIN(F_Wexo_LoginAchievements);    // no result
MX_BUILTIN(F_Wexo_LogoutAchievements);   // no result
MX_BUILTIN(F_Wexo_PostAchievement);      // (name, real) -> 0
MX_BUILTIN(F_Wexo_PostScore);            // (name, real) -> 0
MX_BUILTIN(F_Wexo_AchievementsAvailable);  // 1 when an online system exists, else 0
MX_BUILTIN(F_Wexo_IncrementAchievement);   // (name, real) -> 0
MX_BUILTIN(F_Wexo_AchievementEvent);       // (name) -> 0
MX_BUILTIN(F_Wexo_AchievementReset);       // no result
MX_BUILTIN(F_Wexo_AchievementsShowAchievements);  // no result
MX_BUILTIN(F_Wexo_AchievementsShow);              // (integer, name); no result
MX_BUILTIN(F_Wexo_AchievementsShowLeaderboards);  // no result
MX_BUILTIN(F_Wexo_AchievementsLoadFriends);       // no result
MX_BUILTIN(F_Wexo_AchievementLoadLeaderboard);    // (name, integer, integer, integer) -> 0
MX_BUILTIN(F_Wexo_Achievement_GetPic);            // (name); no result
MX_BUILTIN(F_Wexo_Achievement_GetInfo);           // (name) -> 0
MX_BUILTIN(F_Wexo_AchievementLoadProgress);       // 0
MX_BUILTIN(F_Wexo_AchievementSendChallenge);      // (text, text, integer, integer, text) -> 0
MX_BUILTIN(F_Wexo_AchievementGetChallenges);      // no result
MX_BUILTIN(F_Wexo_AchievementShowChallengeNotifications);  // (integer, integer, integer); no result

MX_BUILTIN(F_Wexo_OF_StartDashboard);        // no result
MX_BUILTIN(F_Wexo_OF_AddAchievement);        // (text, text); no result
MX_BUILTIN(F_Wexo_OF_AddLeaderboard);        // (text, text[, type]); no result
MX_BUILTIN(F_Wexo_OF_SendChallenge);         // (text, text, text); no result
MX_BUILTIN(F_Wexo_OF_SendInvite);            // (text); no result
MX_BUILTIN(F_Wexo_OF_SendSocial);            // (text, text, text); no result
MX_BUILTIN(F_Wexo_OF_SetURL);                // (text); no result
MX_BUILTIN(F_Wexo_OF_AcceptChallenge);       // the pending challenge's text ("" on the desktop)
MX_BUILTIN(F_Wexo_Achievement_IsOnline);     // the service's login status as a real
MX_BUILTIN(F_Wexo_OF_SendChallengeResult);   // (result, text); no result

// Wexo_LoginAchievements ... achievement_show_challenge_notifications.
void Wexo_RegisterAchievementFunctions();
// Wexo_OF_StartDashboard ... openfeint_send_result.
void Wexo_RegisterSocialFunctions();
