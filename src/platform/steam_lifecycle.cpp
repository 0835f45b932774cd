/*
 * Starts, steps and stops the store layer. Steam_Init turns the stored app id into a decision to
 * use the store, loads the library, checks the required entry points, starts the API, builds the
 * shared interface context and then starts the sub-parts in table order. Every failure goes
 * through Fail, which makes the failed state permanent for the run. Steam_Process works only once
 * g_bSteamInitialised is set. Steam_Shutdown stops the sub-parts in the same order, deletes the
 * pending results, shuts the API down and unloads the library.
 */
#include "platform/steam_lifecycle.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "core/console.h"
#include "core/safe_file_writer.h"
#include "core/memory_manager.h"
#include "core/timing.h"
#include "platform/platform_lifecycle.h"
#include "platform/steam_api.h"
#include "platform/steam_friends.h"
#include "platform/steam_methods.h"
#include "platform/steam_remote_storage.h"
#include "platform/steam_ugc.h"
#include "platform/steam_user_stats.h"
#include "runner/load/game_flags.h"

bool g_bUseSteam = false;
bool g_bSteamInitialised = false;
bool g_bSteamInitFailed = false;

namespace {

std::string s_errorMessage;
bool s_haveError = false;
// Set only by Steam_KeepOff and never cleared here, not even by Steam_ResetState.
bool s_keptOff = false;

// A path to the app id file this long or longer skips the whole id step, so g_bUseSteam is not set
// and start-up returns before loading the library.
constexpr int kPathSize = 1024;

using WarningHookSetter = void (*)(void*, SteamAPIWarningMessageHook_t);

// The five sub-parts of the store layer (statistics, remote storage, screenshots, friends, user content) are
// started and stopped here in their fixed order (a sub-part without operations yet has no routines).
struct SSubPart {
  char const* startLine;
  void (*init)();
  void (*shutdown)();
};
SSubPart const kSubParts[] = {
    {"Steam - Steam_UserStats_Init()\n", Steam_UserStats_Init, Steam_UserStats_Shutdown},
    {"Steam - Steam_RemoteStorage_Init()\n", Steam_RemoteStorage_Init, Steam_RemoteStorage_Shutdown},
    {"Steam - Steam_Screenshots_Init()\n", Steam_Screenshots_Init, Steam_Screenshots_Shutdown},
    {"Steam - Steam_Friends_Init()\n", Steam_Friends_Init, Steam_Friends_Shutdown},
    {"Steam - Steam_UGC_Init()\n", Steam_UGC_Init, Steam_UGC_Shutdown},
};

// After this, every later Steam_Init only logs "already initialised" until Steam_ResetState clears
// the flag.
void Fail() {
  g_bSteamInitFailed = true;
  if (s_haveError)
    dbg_csol->Output("SteamInit failed: %s\n", s_errorMessage.c_str());
  else
    dbg_csol->Output("SteamInit failed with no msg\n");
}

// The executable's folder with its final '/' ("" when the path has none).
std::string ExecutableFolder() {
  char const* path = Steam_ExecutablePath();
  if (path == nullptr) return {};
  char const* slash = std::strrchr(path, '/');
  // "/games/run/game" gives "/games/run/", so the file becomes "/games/run/steam_appid.txt"; a
  // path with no '/' leaves the bare file name.
  return slash != nullptr ? std::string(path, static_cast<size_t>(slash - path) + 1) : std::string();
}

// The entry points without which the layer cannot run: start-up, the client, the per-step callbacks and
// the user and pipe handles.
bool HasRequiredEntryPoints() {
  // Other entry points, such as Shutdown, are tested where they are called instead.
  return g_SteamAPI.InitSafe != nullptr && g_SteamAPI.Client != nullptr && g_SteamAPI.RunCallbacks != nullptr &&
         g_SteamAPI.GetHSteamUser != nullptr && g_SteamAPI.GetHSteamPipe != nullptr;
}

}  // namespace

void Steam_SetErrorMessage(char const* text) {
  // The flag, not the text, tells "no reason" apart from an empty reason, so Fail prints "no msg"
  // only for null.
  s_haveError = text != nullptr;
  s_errorMessage = text != nullptr ? text : "";
}

char const* Steam_ErrorMessage() { return s_haveError ? s_errorMessage.c_str() : nullptr; }

bool Steam_IsInitialised() { return g_bSteamInitialised; }

void SteamAPIDebugTextHook(int, char const* text) { dbg_csol->Output("%s", text != nullptr ? text : ""); }

void Steam_KeepOff() { s_keptOff = true; }

void Steam_Init() {
  // Tested before the repeat check, so a kept-off run logs nothing at all.
  if (s_keptOff) return;
  if (g_bSteamInitialised || g_bSteamInitFailed) {
    dbg_csol->Output("Steam already initialised\n");
    return;
  }
  // An id of 0 means the game has no store id, and the layer stays off.
  if (g_SteamAppId != 0) {
    std::string const path = ExecutableFolder() + "steam_appid.txt";
    if (path.size() < kPathSize) {
      dbg_csol->Output("steamfile:%s\n", path.c_str());
      g_bUseSteam = true;
      // A negative id comes from MacAppSteamInit and is used without writing the file; -480 logs
      // "appId 480".
      if (g_SteamAppId < 0) {
        dbg_csol->Output("Steam being initialised with appId %d\n", -g_SteamAppId);
      } else {
        const std::string text = std::to_string(g_SteamAppId);
        // A positive id such as 480 is saved as the text "480" with no newline; a failed save is
        // only logged, and start-up goes on.
        if (!SafeFileWriter::Save(path.c_str(), text.data(), text.size()))
          dbg_csol->Output("Failed to open %s\n", path.c_str());
      }
    }
  }
  if (!g_bUseSteam) return;

  dbg_csol->Output("Steam_Init\n");
  if (!LoadSteamLib()) {
    dbg_csol->Output("Failed LoadSteamLib() call: %s\n", s_haveError ? s_errorMessage.c_str() : "");
    Fail();
    return;
  }
  if (!HasRequiredEntryPoints()) {
    Steam_SetErrorMessage("missing Steam API entry point");
    Fail();
    return;
  }
  dbg_csol->Output("Steam - SteamAPI_InitSafe\n");
  if (!g_SteamAPI.InitSafe()) {
    dbg_csol->Output("SteamAPI_InitSafe() failed\n");
    dbg_csol->Output("Steam_Init\n");
    // Clears any earlier reason, so Fail reports "with no msg".
    Steam_SetErrorMessage(nullptr);
    Fail();
    return;
  }
  // The context is made once in manager memory and kept; neither shutdown nor Steam_ResetState
  // frees it, so a later start-up only calls Init again.
  if (g_SteamContext == nullptr) {
    void* block = MemoryManager::Alloc(sizeof(CSteamAPIContext), MX_TAG, true);
    if (block == nullptr) {  // refused, and reported by the manager
      Fail();
      return;
    }
    g_SteamContext = new (block) CSteamAPIContext();
  }
  g_SteamContext->Init();  // a missing interface makes only the operations that need it not available

  dbg_csol->Output("Steam - SteamClient()->SetWarningMessageHook()\n");
  void* client = g_SteamAPI.Client();
  // The setter is looked up by name; if it or the client is missing, no hook is set and start-up
  // continues.
  auto setHook =
      reinterpret_cast<WarningHookSetter>(Steam_Symbol("SteamAPI_ISteamClient_SetWarningMessageHook"));
  if (client != nullptr && setHook != nullptr) setHook(client, SteamAPIDebugTextHook);

  // The sub-parts start before g_bSteamInitialised is set, so Steam_Process does nothing while
  // they run.
  for (SSubPart const& part : kSubParts) {
    dbg_csol->Output("%s", part.startLine);
    if (part.init != nullptr) part.init();
  }

  g_bSteamInitialised = true;
  dbg_csol->Output("g_bSteamInitialised being set to true");
  dbg_csol->Output("Steam_Init\n");
  dbg_csol->Output("LoadSteamLib and _steamInit both ok\n");
}

void MacAppSteamInit(char const* text) {
  long value = 0;
  if (text != nullptr) {
    errno = 0;
    char* end = nullptr;
    long const read = std::strtol(text, &end, 10);
    // "480abc" reads as 480; text with no digits, or a value outside 32 bits, leaves 0, and the
    // function returns after logging.
    if (end != text && errno == 0 && read >= INT32_MIN && read <= INT32_MAX) value = read;
  }
  dbg_csol->Output("MacAppSteamInit %d\n", static_cast<int>(value));
  if (value == 0) return;
  // Negated so the stored id is always negative (INT32_MIN stays as it is).
  g_SteamAppId = value > 0 ? static_cast<int32_t>(-value) : static_cast<int32_t>(value);
  Steam_Init();
}

void Steam_Process() {
  if (!g_bSteamInitialised) return;
  g_SteamAPI.RunCallbacks();
  // Runs after the library's callbacks for the same step.
  Steam_UserStats_Process();
}

void Steam_Shutdown() {
  if (!g_bSteamInitialised) {
    rel_csol->Output("Not shutting down steam as it is not initialised\n");
    return;
  }
  // Each sub-part stops after its numbered line; requests still waiting for an answer go with the layer.
  int line = 1;
  // The sub-parts log as steps 1 to 5, and the later steps continue from 6.
  for (SSubPart const& part : kSubParts) {
    rel_csol->Output("Steam_Shutdown%d\n", line++);
    if (part.shutdown != nullptr) part.shutdown();
  }
  rel_csol->Output("Steam_Shutdown6\n");
  // Pending results are deleted while the API and library are still up, before Shutdown and
  // UnloadSteamLib.
  CSteamPendingResult::DeleteAll();
  if (g_SteamAPI.Shutdown != nullptr) g_SteamAPI.Shutdown();
  rel_csol->Output("Steam_Shutdown7\n");
  // Cleared before the library is unloaded, so any Steam_Process call after this returns at once.
  g_bSteamInitialised = false;
  rel_csol->Output("Steam_Shutdown8\n");
  UnloadSteamLib();
  rel_csol->Output("Steam_Shutdown9\n");
  Timing_Sleep(1000000);
}

void Steam_ResetState() {
  // Leaves s_keptOff and the context untouched.
  g_bUseSteam = false;
  g_bSteamInitialised = false;
  g_bSteamInitFailed = false;
  Steam_SetErrorMessage(nullptr);
}
