// The Linux back end of the platform layer's hooks.
#include "platform/host_hooks.h"

#include "platform/achievement_service.h"
#include "platform/platform_state.h"

// The installed achievement service answers (none on the desktop).
bool AreOnlineAchievementsAvailable() { return Achievement_OnlineAvailable(); }

void InitWexoFunctionsM() { Set_AchievementSystem(AreOnlineAchievementsAvailable()); }
void UpdateWexoFunctionsM() {}
void QuitWexoFunctionsM() {}
void InitWexoConstantsM() {}

int GetDeviceM() { return -1; }
char const* GetCPUDetailsM() { return nullptr; }
int GetOrientation() { return 0; }
void RestrictOrientation(bool, bool, bool, bool) {}
void QJPowersaveEnable(bool) {}
void QJLockOrientation(bool) {}
