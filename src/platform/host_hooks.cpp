// The Linux back end of the platform layer's hooks.
#include "platform/host_hooks.h"

#include "platform/platform_state.h"

bool AreOnlineAchievementsAvailable() { return false; }

void InitWexoFunctionsM() { Set_AchievementSystem(AreOnlineAchievementsAvailable()); }
void UpdateWexoFunctionsM() {}
void QuitWexoFunctionsM() {}
void InitWexoConstantsM() {}
