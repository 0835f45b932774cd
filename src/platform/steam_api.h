#pragma once
// The store library, reached only through its shared library "libsteam_api.so", loaded at run time when it
// lies beside the executable or beside the game file. Nothing here is declared by the library's own headers:
// the entry points and the flat interface getters are looked up by name, and every one is optional (a
// missing one makes what needs it not available).
//
// Callback objects handed to the library have the library's callback layout: three virtual operations (run
// with a record; run with a record, an I/O-failure flag and a call handle; the record's size), then a flags
// byte (bit 0 set while registered) and the 32-bit callback id. Main thread only.
#include <cstdint>

using HSteamUser = int32_t;
using HSteamPipe = int32_t;
using SteamAPICall_t = uint64_t;
// The library's warning hook: severity and text.
using SteamAPIWarningMessageHook_t = void (*)(int, char const*);

class CCallbackBase {
 public:
  CCallbackBase() = default;
  virtual void Run(void* record) = 0;
  virtual void Run(void* record, bool ioFailure, SteamAPICall_t call) = 0;
  virtual int GetCallbackSizeBytes() = 0;

  enum : uint8_t { k_ECallbackFlagsRegistered = 1 };
  uint8_t m_nCallbackFlags = 0;
  int32_t m_iCallback = 0;

 protected:
  // Not virtual: the library's layout has no destructor before the three operations.
  ~CCallbackBase() = default;
};

// The library's entry points, null when missing.
struct SSteamEntryPoints {
  bool (*Init)() = nullptr;  // looked up, never called
  bool (*InitSafe)() = nullptr;
  void* (*Client)() = nullptr;
  void (*RunCallbacks)() = nullptr;
  void (*Shutdown)() = nullptr;
  HSteamUser (*GetHSteamUser)() = nullptr;
  HSteamPipe (*GetHSteamPipe)() = nullptr;
  void (*RegisterCallback)(CCallbackBase*, int) = nullptr;
  void (*UnregisterCallback)(CCallbackBase*) = nullptr;
  void (*RegisterCallResult)(CCallbackBase*, SteamAPICall_t) = nullptr;
  void (*UnregisterCallResult)(CCallbackBase*, SteamAPICall_t) = nullptr;
};
extern SSteamEntryPoints g_SteamAPI;

// The twenty interfaces, in the order they are asked for (version strings in steam_api.cpp).
enum eSteamInterface : int {
  eSteamUser,
  eSteamFriends,
  eSteamUtils,
  eSteamMatchmaking,
  eSteamMatchmakingServers,
  eSteamUserStats,
  eSteamApps,
  eSteamNetworking,
  eSteamRemoteStorage,
  eSteamScreenshots,
  eSteamHTTP,
  eSteamUnifiedMessages,
  eSteamController,
  eSteamUGC,
  eSteamAppList,
  eSteamMusic,
  eSteamMusicRemote,
  eSteamHTMLSurface,
  eSteamInventory,
  eSteamVideo,
  eSteamInterfaceCount
};

// The interface objects, obtained through the library's flat getters.
class CSteamAPIContext {
 public:
  // Asks the client object for every interface in order, stopping at the first that is not given; true when
  // all twenty were obtained. Fails at once without a client.
  bool Init();
  void* Get(eSteamInterface which) const { return m_pInterfaces[which]; }
  void* m_pClient = nullptr;
  void* m_pInterfaces[eSteamInterfaceCount] = {};
};
extern CSteamAPIContext* g_SteamContext;

// The interface's version string.
char const* Steam_InterfaceVersion(eSteamInterface which);

// A function of the loaded library by name (the flat interface functions), or null.
void* Steam_Symbol(char const* name);

// Loads the library beside the executable, else beside the game file, and looks up the entry points; false
// (with the reason in g_pSteamErrorMsg) when neither loads. The library is never closed.
bool LoadSteamLib();
// Looks up the eleven entry points, each logged when missing.
bool InitFunctions();
// Does nothing: the library stays loaded until the process ends.
void UnloadSteamLib();

// Where the executable lies, for finding the library and writing "steam_appid.txt": the process's own
// executable unless a path is set (tests set a temporary one; null returns to the process's own).
void Steam_SetExecutablePath(char const* path);
char const* Steam_ExecutablePath();

// A broadcast callback: registered for its id while its owner lives, runs the owner's handler with each
// record of that id.
template <class T, class P>
class CCallback : public CCallbackBase {
 public:
  using Handler = void (T::*)(P*);
  CCallback(T* owner, Handler handler, int id) : m_pOwner(owner), m_handler(handler) {
    m_iCallback = id;
    if (g_SteamAPI.RegisterCallback != nullptr) g_SteamAPI.RegisterCallback(this, id);
  }
  ~CCallback() { Unregister(); }
  CCallback(CCallback const&) = delete;
  CCallback& operator=(CCallback const&) = delete;
  void Unregister() {
    if ((m_nCallbackFlags & k_ECallbackFlagsRegistered) != 0 && g_SteamAPI.UnregisterCallback != nullptr)
      g_SteamAPI.UnregisterCallback(this);
  }
  void Run(void* record) override { (m_pOwner->*m_handler)(static_cast<P*>(record)); }
  void Run(void* record, bool, SteamAPICall_t) override { Run(record); }
  int GetCallbackSizeBytes() override { return static_cast<int>(sizeof(P)); }

 private:
  T* m_pOwner;
  Handler m_handler;
};

// The result of one asynchronous call: set with the call's handle (registered only when the handle is not
// 0), runs the owner's handler once with (record, I/O failure) when the library delivers that handle.
template <class T, class P>
class CCallResult : public CCallbackBase {
 public:
  using Handler = void (T::*)(P*, bool);
  explicit CCallResult(int id) { m_iCallback = id; }
  ~CCallResult() { Cancel(); }
  CCallResult(CCallResult const&) = delete;
  CCallResult& operator=(CCallResult const&) = delete;
  void Set(SteamAPICall_t call, T* owner, Handler handler) {
    Cancel();
    m_hAPICall = call;
    m_pOwner = owner;
    m_handler = handler;
    if (call != 0 && g_SteamAPI.RegisterCallResult != nullptr) g_SteamAPI.RegisterCallResult(this, call);
  }
  void Cancel() {
    if (m_hAPICall != 0 && g_SteamAPI.UnregisterCallResult != nullptr) g_SteamAPI.UnregisterCallResult(this, m_hAPICall);
    m_hAPICall = 0;
  }
  bool IsActive() const { return m_hAPICall != 0; }
  void Run(void* record) override { Deliver(record, false); }
  void Run(void* record, bool ioFailure, SteamAPICall_t call) override {
    if (call == m_hAPICall) Deliver(record, ioFailure);
  }
  int GetCallbackSizeBytes() override { return static_cast<int>(sizeof(P)); }

 private:
  void Deliver(void* record, bool ioFailure) {
    m_hAPICall = 0;
    if (m_pOwner != nullptr) (m_pOwner->*m_handler)(static_cast<P*>(record), ioFailure);
  }
  SteamAPICall_t m_hAPICall = 0;
  T* m_pOwner = nullptr;
  Handler m_handler = nullptr;
};

// The store's asynchronous results reach the scripts as "other" event 69 (ev_steam) with the map in
// async_load: queued for the next asynchronous pass, never run inside the library's callbacks.
constexpr int STEAM_ASYNC_EVENT = 69;
void Steam_PostEvent(int map);
// The id of a new asynchronous request: the shared request counter's value, which is advanced by one.
int Steam_NextRequestId();
