/*
 * Loads the store's shared library from the executable's folder with dlopen and fills the global
 * entry-point table by name with dlsym. CSteamAPIContext::Init then asks the library's client
 * object for each of the twenty interfaces, through the flat getter named in that interface's row
 * of kInterfaces. LoadSteamLib has to come first: until the handle is set, Steam_Symbol answers
 * null and the entry points stay null. The executable path can be overridden, and otherwise falls
 * back to the process's own name. Results are handed to scripts as queued async events carrying a
 * ds map, and request ids come from the shared HTTP counter under its lock.
 */
#include "platform/steam_api.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/console.h"
#include "data/ds_native.h"
#include "os/executable.h"
#include "platform/steam_lifecycle.h"
#include "runner/async/async_request.h"
#include "runner/load/game_file.h"

// Written only by InitFunctions. A member stays null when the library has no symbol of that name.
SSteamEntryPoints g_SteamAPI;
CSteamAPIContext* g_SteamContext = nullptr;

namespace {

// Appended to the executable's folder; for example, the folder "/opt/game/" gives
// "/opt/game/libsteam_api.so".
constexpr char kLibraryName[] = "libsteam_api.so";

// The dlopen handle. It is null until LoadSteamLib succeeds and is never passed to dlclose, so
// Steam_Symbol keeps working for the rest of the process's life.
void* s_library = nullptr;
// The override path, with a separate flag so that an empty path set on purpose still overrides,
// while setting null goes back to the process's own name.
std::string s_exePath;
bool s_haveExePath = false;

// One row per eSteamInterface value, in the enum's order, so kInterfaces[which] is the row for
// interface which.
struct SInterfaceRow {
  char const* getter;   // the library's flat function that hands out the interface
  char const* version;  // the version asked for
  // Chooses the three-argument getter form (client, pipe, version) over the four-argument one that
  // also takes the user handle.
  bool pipeOnly;        // the utilities take the pipe only
};

// The rows have to follow eSteamInterface exactly: Init stores the object from row i at
// m_pInterfaces[i], and Steam_InterfaceVersion indexes this table by the enum.
SInterfaceRow const kInterfaces[eSteamInterfaceCount] = {
    {"SteamAPI_ISteamClient_GetISteamUser", "SteamUser018", false},
    {"SteamAPI_ISteamClient_GetISteamFriends", "SteamFriends015", false},
    {"SteamAPI_ISteamClient_GetISteamUtils", "SteamUtils007", true},
    {"SteamAPI_ISteamClient_GetISteamMatchmaking", "SteamMatchMaking009", false},
    {"SteamAPI_ISteamClient_GetISteamMatchmakingServers", "SteamMatchMakingServers002", false},
    {"SteamAPI_ISteamClient_GetISteamUserStats", "STEAMUSERSTATS_INTERFACE_VERSION011", false},
    {"SteamAPI_ISteamClient_GetISteamApps", "STEAMAPPS_INTERFACE_VERSION007", false},
    {"SteamAPI_ISteamClient_GetISteamNetworking", "SteamNetworking005", false},
    {"SteamAPI_ISteamClient_GetISteamRemoteStorage", "STEAMREMOTESTORAGE_INTERFACE_VERSION013", false},
    {"SteamAPI_ISteamClient_GetISteamScreenshots", "STEAMSCREENSHOTS_INTERFACE_VERSION002", false},
    {"SteamAPI_ISteamClient_GetISteamHTTP", "STEAMHTTP_INTERFACE_VERSION002", false},
    {"SteamAPI_ISteamClient_GetISteamUnifiedMessages", "STEAMUNIFIEDMESSAGES_INTERFACE_VERSION001", false},
    {"SteamAPI_ISteamClient_GetISteamController", "SteamController003", false},
    {"SteamAPI_ISteamClient_GetISteamUGC", "STEAMUGC_INTERFACE_VERSION007", false},
    {"SteamAPI_ISteamClient_GetISteamAppList", "STEAMAPPLIST_INTERFACE_VERSION001", false},
    {"SteamAPI_ISteamClient_GetISteamMusic", "STEAMMUSIC_INTERFACE_VERSION001", false},
    {"SteamAPI_ISteamClient_GetISteamMusicRemote", "STEAMMUSICREMOTE_INTERFACE_VERSION001", false},
    {"SteamAPI_ISteamClient_GetISteamHTMLSurface", "STEAMHTMLSURFACE_INTERFACE_VERSION_003", false},
    {"SteamAPI_ISteamClient_GetISteamInventory", "STEAMINVENTORY_INTERFACE_V001", false},
    {"SteamAPI_ISteamClient_GetISteamVideo", "STEAMVIDEO_INTERFACE_V001", false},
};

using UserGetter = void* (*)(void*, HSteamUser, HSteamPipe, char const*);
using PipeGetter = void* (*)(void*, HSteamPipe, char const*);

// The folder part of a path with its final '/', or "" when it has none.
std::string FolderOf(char const* path) {
  // A null path gives "", and so does a path with no '/', so LoadSteamLib then hands dlopen the
  // bare library name.
  if (path == nullptr) return {};
  char const* slash = std::strrchr(path, '/');
  // Keeps everything up to and including the last '/'; for example, "/a/b/game" gives "/a/b/".
  return slash != nullptr ? std::string(path, static_cast<size_t>(slash - path) + 1) : std::string();
}

// Stores the symbol in a typed function pointer of type F. A missing name leaves the pointer null
// and logs one console line, so callers test each pointer before calling it.
template <typename F>
void Look(F& pointer, char const* name) {
  // Clears any pending error first, so that the message read after a failed lookup belongs to this
  // lookup and not to an earlier one.
  dlerror();
  pointer = reinterpret_cast<F>(dlsym(s_library, name));
  if (pointer == nullptr) {
    char const* reason = dlerror();
    dbg_csol->Output("ERROR: Failed to find function %s :error %s\n", name, reason != nullptr ? reason : "");
  }
}

}  // namespace

// Affects where the library is looked for only when called before LoadSteamLib.
void Steam_SetExecutablePath(char const* path) {
  s_haveExePath = path != nullptr;
  s_exePath = path != nullptr ? path : "";
}

// GetExeName answers whenever no override is set, including after a reset with null.
char const* Steam_ExecutablePath() { return s_haveExePath ? s_exePath.c_str() : GetExeName(); }

// which has to lie below eSteamInterfaceCount, because it indexes the table directly.
char const* Steam_InterfaceVersion(eSteamInterface which) { return kInterfaces[which].version; }

// Null before the library is loaded. Otherwise it returns whatever dlsym finds; Init uses this to
// reach the flat interface getters.
void* Steam_Symbol(char const* name) { return s_library != nullptr ? dlsym(s_library, name) : nullptr; }

// Answers true even when lookups fail: a missing entry point only leaves its member null.
bool InitFunctions() {
  Look(g_SteamAPI.Init, "SteamAPI_Init");
  Look(g_SteamAPI.InitSafe, "SteamAPI_InitSafe");
  Look(g_SteamAPI.Client, "SteamClient");
  Look(g_SteamAPI.RunCallbacks, "SteamAPI_RunCallbacks");
  Look(g_SteamAPI.Shutdown, "SteamAPI_Shutdown");
  Look(g_SteamAPI.GetHSteamUser, "SteamAPI_GetHSteamUser");
  Look(g_SteamAPI.GetHSteamPipe, "SteamAPI_GetHSteamPipe");
  Look(g_SteamAPI.RegisterCallback, "SteamAPI_RegisterCallback");
  Look(g_SteamAPI.UnregisterCallback, "SteamAPI_UnregisterCallback");
  Look(g_SteamAPI.RegisterCallResult, "SteamAPI_RegisterCallResult");
  Look(g_SteamAPI.UnregisterCallResult, "SteamAPI_UnregisterCallResult");
  return true;
}

bool LoadSteamLib() {
  // Only beside the program: the game file's folder may be the save area (download mode, "-game"), where
  // anyone may have put a library.
  std::string const besideExe = FolderOf(Steam_ExecutablePath()) + kLibraryName;
  // RTLD_LAZY defers resolving the library's own undefined functions until each is first called.
  s_library = dlopen(besideExe.c_str(), RTLD_LAZY);
  if (s_library == nullptr) {
    dbg_csol->Output("Error: Failed to load %s from  %s\n", kLibraryName, besideExe.c_str());
    // The dlerror reason is printed on a second line, and only when there is one.
    if (char const* reason = dlerror()) dbg_csol->Output("dlerror:%s\n", reason);
    // Only this fixed text is stored as the layer's error message; the full path and the dlerror
    // reason reach just the debug console.
    Steam_SetErrorMessage("Error loading libsteam_api.so");
    return false;
  }
  // Once the library has opened, the answer is InitFunctions' answer, which is always true.
  return InitFunctions();
}

void UnloadSteamLib() {}

bool CSteamAPIContext::Init() {
  // A missing Client entry point is treated the same as a client that returns null.
  m_pClient = g_SteamAPI.Client != nullptr ? g_SteamAPI.Client() : nullptr;
  if (m_pClient == nullptr) return false;
  HSteamUser const user = g_SteamAPI.GetHSteamUser();
  HSteamPipe const pipe = g_SteamAPI.GetHSteamPipe();
  for (int i = 0; i < eSteamInterfaceCount; ++i) {
    SInterfaceRow const& row = kInterfaces[i];
    void* getter = Steam_Symbol(row.getter);
    void* object = nullptr;
    if (getter != nullptr) {
      // The user handle is passed only to the four-argument getters; the utilities row uses the
      // pipe-only form.
      object = row.pipeOnly ? reinterpret_cast<PipeGetter>(getter)(m_pClient, pipe, row.version)
                            : reinterpret_cast<UserGetter>(getter)(m_pClient, user, pipe, row.version);
    }
    // A getter that is absent, or that returns null, stops the loop. Slots filled before it stay
    // filled, and later slots keep whatever they held.
    if (object == nullptr) return false;
    m_pInterfaces[i] = object;
  }
  return true;
}

// Hands the ds map's id to the async event queue as event 69, so scripts see it in the next
// asynchronous pass.
void Steam_PostEvent(int map) { CreateAsynEventWithDSMap(map, STEAM_ASYNC_EVENT); }

// Shares g_HTTP_ID with the HTTP requests under the HTTP lock, so ids are unique across both. The
// post-increment returns the old value: if the counter holds 41, this call returns 41 and leaves
// 42.
int Steam_NextRequestId() {
  HTTP_AutoMutex lock;
  return g_HTTP_ID++;
}
