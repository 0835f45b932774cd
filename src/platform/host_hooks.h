#pragma once
// The platform layer's hooks into the desktop back end, called by its start-up, step, shutdown and constant
// registration, and the answer whether an online achievement system exists.

// Start-up: stores AreOnlineAchievementsAvailable() with Set_AchievementSystem.
void InitWexoFunctionsM();
// Per step, at shutdown and before the platform constants: nothing to do on the desktop.
void UpdateWexoFunctionsM();
void QuitWexoFunctionsM();
void InitWexoConstantsM();

// Whether an online achievement system exists: the answer of the installed achievement service
// (platform/achievement_service.h), false on the desktop.
bool AreOnlineAchievementsAvailable();

// Device queries of the desktop: no device code (-1), no CPU description (null), landscape orientation (0).
int GetDeviceM();
char const* GetCPUDetailsM();
int GetOrientation();
// Restricts the display to the orientations given (landscape, portrait, flipped landscape, flipped
// portrait); the desktop window has no orientation, so nothing changes.
void RestrictOrientation(bool landscape, bool portrait, bool landscapeFlipped, bool portraitFlipped);
// Power saving and the orientation lock of mobile devices: nothing to do on the desktop.
void QJPowersaveEnable(bool enable);
void QJLockOrientation(bool lock);
