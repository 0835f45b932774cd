// A stand-in for the store's shared library, built only by the test tree as libsteam_api.so in a folder of its
// own (never installed). It exports the entry points and the flat interface getters the runtime looks up,
// declares the callback objects' layout on its own (so a layout mistake on the runtime's side fails a test),
// and adds a control interface (FakeSteam_*) through which tests queue callbacks and call results and read a
// log of the calls it received. Start-up behaviour comes from the environment, read when the library loads:
//   FAKE_STEAM_INIT_SAFE=0      SteamAPI_InitSafe answers false
//   FAKE_STEAM_NO_CLIENT=1      SteamClient answers null
//   FAKE_STEAM_INTERFACES=<n>   only the first n interface getters answer an object
// Variants built with FAKE_STEAM_WITHOUT_RUN_CALLBACKS or FAKE_STEAM_WITHOUT_SHUTDOWN lack that entry point.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#define FAKE_API extern "C" __attribute__((visibility("default")))

namespace {

// The callback object as the library sees it: three virtual operations, the flags byte, the id.
class CallbackObject {
 public:
  virtual void Run(void* record) = 0;
  virtual void Run(void* record, bool ioFailure, uint64_t call) = 0;
  virtual int GetCallbackSizeBytes() = 0;
  uint8_t flags;
  int32_t id;
};

struct Registration {
  CallbackObject* object;
  uint64_t call;  // 0 for a broadcast callback
};

struct Queued {
  int id;
  uint64_t call;  // 0: a broadcast to every object registered for the id
  bool ioFailure;
  std::vector<uint8_t> record;
};

struct State {
  std::string log;
  std::vector<Registration> registered;
  std::vector<Queued> queued;
  bool initSafe = true;
  bool client = true;
  int interfaces = 20;
  void (*warningHook)(int, const char*) = nullptr;
  int clientObject = 0;
  int interfaceObjects[20] = {};
};

State& S() {
  static State state;
  return state;
}

__attribute__((constructor)) void ReadEnvironment() {
  if (const char* v = std::getenv("FAKE_STEAM_INIT_SAFE")) S().initSafe = std::strcmp(v, "0") != 0;
  if (const char* v = std::getenv("FAKE_STEAM_NO_CLIENT")) S().client = std::strcmp(v, "1") != 0;
  if (const char* v = std::getenv("FAKE_STEAM_INTERFACES")) S().interfaces = std::atoi(v);
}

void Log(const std::string& line) { S().log += line + "\n"; }

void* Interface(int index, void* client, const char* version) {
  Log(std::string("get ") + std::to_string(index) + " " + (version != nullptr ? version : "(null)"));
  if (client != &S().clientObject || index >= S().interfaces) return nullptr;
  return &S().interfaceObjects[index];
}

}  // namespace

FAKE_API bool SteamAPI_Init() {
  Log("SteamAPI_Init");
  return true;
}
FAKE_API bool SteamAPI_InitSafe() {
  Log("SteamAPI_InitSafe");
  return S().initSafe;
}
FAKE_API void* SteamClient() { return S().client ? &S().clientObject : nullptr; }
#ifndef FAKE_STEAM_WITHOUT_RUN_CALLBACKS
FAKE_API void SteamAPI_RunCallbacks() {
  Log("SteamAPI_RunCallbacks");
  std::vector<Queued> queued;
  queued.swap(S().queued);
  for (Queued& q : queued) {
    std::vector<Registration> targets = S().registered;
    for (const Registration& r : targets) {
      if (r.object->id != q.id || r.call != q.call) continue;
      Log("size " + std::to_string(r.object->GetCallbackSizeBytes()));
      if (q.call == 0) {
        r.object->Run(q.record.data());
      } else {
        // A call result is delivered once: the library forgets it first.
        for (size_t i = 0; i < S().registered.size(); ++i)
          if (S().registered[i].object == r.object && S().registered[i].call == q.call) {
            S().registered.erase(S().registered.begin() + static_cast<long>(i));
            break;
          }
        r.object->flags &= static_cast<uint8_t>(~1u);
        r.object->Run(q.record.data(), q.ioFailure, q.call);
      }
    }
  }
}
#endif
#ifndef FAKE_STEAM_WITHOUT_SHUTDOWN
FAKE_API void SteamAPI_Shutdown() { Log("SteamAPI_Shutdown"); }
#endif
FAKE_API int32_t SteamAPI_GetHSteamUser() { return 7; }
FAKE_API int32_t SteamAPI_GetHSteamPipe() { return 9; }
FAKE_API void SteamAPI_RegisterCallback(CallbackObject* object, int id) {
  Log("RegisterCallback " + std::to_string(id));
  object->flags |= 1;
  object->id = id;
  S().registered.push_back({object, 0});
}
FAKE_API void SteamAPI_UnregisterCallback(CallbackObject* object) {
  Log("UnregisterCallback " + std::to_string(object->id));
  object->flags &= static_cast<uint8_t>(~1u);
  for (size_t i = 0; i < S().registered.size(); ++i)
    if (S().registered[i].object == object && S().registered[i].call == 0) {
      S().registered.erase(S().registered.begin() + static_cast<long>(i));
      return;
    }
}
FAKE_API void SteamAPI_RegisterCallResult(CallbackObject* object, uint64_t call) {
  Log("RegisterCallResult " + std::to_string(call));
  object->flags |= 1;
  S().registered.push_back({object, call});
}
FAKE_API void SteamAPI_UnregisterCallResult(CallbackObject* object, uint64_t call) {
  Log("UnregisterCallResult " + std::to_string(call));
  object->flags &= static_cast<uint8_t>(~1u);
  for (size_t i = 0; i < S().registered.size(); ++i)
    if (S().registered[i].object == object && S().registered[i].call == call) {
      S().registered.erase(S().registered.begin() + static_cast<long>(i));
      return;
    }
}

#define USER_GETTER(index, name)                                                           \
  FAKE_API void* SteamAPI_ISteamClient_Get##name(void* client, int32_t user, int32_t pipe, \
                                                 const char* version) {                   \
    if (user != 7 || pipe != 9) Log("bad handles");                                        \
    return Interface(index, client, version);                                              \
  }
USER_GETTER(0, ISteamUser)
USER_GETTER(1, ISteamFriends)
FAKE_API void* SteamAPI_ISteamClient_GetISteamUtils(void* client, int32_t pipe, const char* version) {
  if (pipe != 9) Log("bad handles");
  return Interface(2, client, version);
}
USER_GETTER(3, ISteamMatchmaking)
USER_GETTER(4, ISteamMatchmakingServers)
USER_GETTER(5, ISteamUserStats)
USER_GETTER(6, ISteamApps)
USER_GETTER(7, ISteamNetworking)
USER_GETTER(8, ISteamRemoteStorage)
USER_GETTER(9, ISteamScreenshots)
USER_GETTER(10, ISteamHTTP)
USER_GETTER(11, ISteamUnifiedMessages)
USER_GETTER(12, ISteamController)
USER_GETTER(13, ISteamUGC)
USER_GETTER(14, ISteamAppList)
USER_GETTER(15, ISteamMusic)
USER_GETTER(16, ISteamMusicRemote)
USER_GETTER(17, ISteamHTMLSurface)
USER_GETTER(18, ISteamInventory)
USER_GETTER(19, ISteamVideo)

FAKE_API void SteamAPI_ISteamClient_SetWarningMessageHook(void* client, void (*hook)(int, const char*)) {
  Log(client == &S().clientObject ? "SetWarningMessageHook" : "SetWarningMessageHook on a wrong client");
  S().warningHook = hook;
}

// The control interface.
FAKE_API const char* FakeSteam_Log() { return S().log.c_str(); }
FAKE_API void FakeSteam_ClearLog() { S().log.clear(); }
FAKE_API int FakeSteam_Registered() { return static_cast<int>(S().registered.size()); }
// For the services' source files of the stand-in: a line of the log, an interface object by index.
FAKE_API void FakeSteam_AppendLog(const char* line) { Log(line); }
FAKE_API void* FakeSteam_InterfaceObject(int index) { return &S().interfaceObjects[index]; }
FAKE_API void FakeSteam_QueueCallback(int id, const void* record, int size) {
  const auto* bytes = static_cast<const uint8_t*>(record);
  S().queued.push_back({id, 0, false, std::vector<uint8_t>(bytes, bytes + size)});
}
FAKE_API void FakeSteam_QueueCallResult(int id, uint64_t call, bool ioFailure, const void* record, int size) {
  const auto* bytes = static_cast<const uint8_t*>(record);
  S().queued.push_back({id, call, ioFailure, std::vector<uint8_t>(bytes, bytes + size)});
}
FAKE_API void FakeSteam_Warn(int severity, const char* text) {
  if (S().warningHook != nullptr) S().warningHook(severity, text);
}
