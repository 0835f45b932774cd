#pragma once
// The platform layer's hooks into the desktop back end, called by its start-up, step, shutdown and constant
// registration, and the answer whether an online achievement system exists.

// Start-up: stores AreOnlineAchievementsAvailable() with Set_AchievementSystem.
void InitWexoFunctionsM();
// Per step, at shutdown and before the platform constants: nothing to do on the desktop.
void UpdateWexoFunctionsM();
void QuitWexoFunctionsM();
void InitWexoConstantsM();

// The desktop has no online achievement system.
bool AreOnlineAchievementsAvailable();
