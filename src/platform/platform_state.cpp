#include "platform/platform_state.h"

#include <new>

#include "core/memory_manager.h"
#include "core/rvalue.h"

Mutex* g_pComsMutex = nullptr;
Mutex* g_pZSLCallbackMutex = nullptr;
bool g_OnlineSystemAvailable = false;
bool g_OSPauseEventRaised = false;
bool g_OSPauseEvent = false;
bool g_fKeypadOpen = false;
float g_AccelX = 0.0f;
float g_AccelY = 0.0f;
float g_AccelZ = 0.0f;

namespace {
char* g_pConfigName = nullptr;

// The locks live for the process, in static storage that is never destroyed: nothing is allocated, so nothing
// can be refused, and threads still running at exit find them intact.
alignas(Mutex) unsigned char g_comsStorage[sizeof(Mutex)];
alignas(Mutex) unsigned char g_callbackStorage[sizeof(Mutex)];
}  // namespace

void Set_AchievementSystem(bool available) { g_OnlineSystemAvailable = available; }
bool Get_AchievementSystem() { return g_OnlineSystemAvailable; }

void Wexo_SetConfigName(char const* name) {
  char* copy = QJStrDup(name != nullptr ? name : "");
  MemoryManager::Free(g_pConfigName);
  g_pConfigName = copy;
}

char const* Wexo_GetConfigName() { return g_pConfigName != nullptr ? g_pConfigName : ""; }

int Wexo_GetPlatform_DoWork() { return WEXO_PLATFORM_LINUX; }

void Wexo_CreateMutexes() {
  if (g_pComsMutex == nullptr) g_pComsMutex = new (g_comsStorage) Mutex("comsachievementcache");
  if (g_pZSLCallbackMutex == nullptr) g_pZSLCallbackMutex = new (g_callbackStorage) Mutex("comszslcallbacks");
}
