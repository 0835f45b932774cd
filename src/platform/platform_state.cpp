/*
 * Defines the platform layer's globals and the accessors for the configuration name and the
 * achievement-system flag. The two locks come from process-lifetime holders and are made on the
 * first call to Wexo_CreateMutexes.
 */
#include "platform/platform_state.h"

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

ProcessLifetimeMutex g_comsLock;
ProcessLifetimeMutex g_callbackLock;
}  // namespace

void Set_AchievementSystem(bool available) { g_OnlineSystemAvailable = available; }
bool Get_AchievementSystem() { return g_OnlineSystemAvailable; }

void Wexo_SetConfigName(char const* name) {
  // The new copy is made before the old one is freed, so passing the current name back in still
  // copies valid text.
  char* copy = QJStrDup(name != nullptr ? name : "");
  MemoryManager::Free(g_pConfigName);
  g_pConfigName = copy;
}

char const* Wexo_GetConfigName() { return g_pConfigName != nullptr ? g_pConfigName : ""; }

int Wexo_GetPlatform_DoWork() { return WEXO_PLATFORM_LINUX; }

void Wexo_CreateMutexes() {
  // The null checks make repeat calls keep the existing locks rather than replace them.
  if (g_pComsMutex == nullptr) g_pComsMutex = g_comsLock.Make("comsachievementcache");
  if (g_pZSLCallbackMutex == nullptr) g_pZSLCallbackMutex = g_callbackLock.Make("comszslcallbacks");
}
