/*
 * Keeps the installed achievement service, which defaults to a file-local desktop instance, and
 * forwards the back-end free functions to it.
 */
#include "platform/achievement_service.h"

namespace {
CAchievementService s_desktop;
CAchievementService* s_pService = &s_desktop;
}  // namespace

CAchievementService* Achievement_Service() { return s_pService; }
// Passing null restores the desktop default, so s_pService is never null and the forwarding
// functions below call through it without a check.
void Achievement_SetService(CAchievementService* service) { s_pService = service != nullptr ? service : &s_desktop; }

bool Achievement_OnlineAvailable() { return s_pService->OnlineAvailable(); }
int Achievement_LoginStatus() { return s_pService->LoginStatus(); }
char const* Achievement_PlayerID() { return s_pService->PlayerID(); }

int Achievement_PostHiScore(eCacheType kind, char const* name, int value) {
  return s_pService->PostHiScore(kind, name, value);
}

int Achievement_PostAchievement(eCacheType kind, char const* name, float value) {
  return s_pService->PostAchievement(kind, name, value);
}
