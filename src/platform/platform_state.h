#pragma once
// The platform layer's process-wide state: its two locks, whether an online achievement system exists, the
// pause-event flags, the configuration name and the on-screen keyboard and tilt readings. Created at
// start-up and never freed; everything but the locks is read and written on the main thread.
#include "core/mutex.h"

// The platform number this build answers wherever a platform is identified: os_type, the profiler dump, the
// debugger's structure packet and the gamepad mapping (os_linux).
constexpr int WEXO_PLATFORM_LINUX = 6;

// Recursive lock "comsachievementcache": the pending achievements and their upload machine.
extern Mutex* g_pComsMutex;
// Recursive lock "comszslcallbacks": the queue of native calls into scripts.
extern Mutex* g_pZSLCallbackMutex;

// Whether an online achievement system exists (false on Linux); written once at start-up by the host hook.
extern bool g_OnlineSystemAvailable;
// Set by the host while the game window has lost the input focus, cleared when it regains it.
extern bool g_OSPauseEventRaised;
// True during the one step in which the pause event is reported (os_is_paused).
extern bool g_OSPauseEvent;

// The on-screen keyboard flag and the accelerometer axes; nothing on the desktop sets them.
extern bool g_fKeypadOpen;
extern float g_AccelX;
extern float g_AccelY;
extern float g_AccelZ;

void Set_AchievementSystem(bool available);
bool Get_AchievementSystem();

// The configuration name the data file's pre-scan found ("" until then). The setter keeps its own copy; a
// null text counts as "".
void Wexo_SetConfigName(char const* name);
char const* Wexo_GetConfigName();

// The platform identifier as a number (WEXO_PLATFORM_LINUX).
int Wexo_GetPlatform_DoWork();

// Creates the two locks once; later calls keep the existing ones.
void Wexo_CreateMutexes();
