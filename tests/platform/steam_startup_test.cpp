// The store layer against the stand-in library (tests/platform/steam_fake), loaded through the runtime's own
// loader. The library stays loaded for the process and the first start-up request decides, so every case
// that loads it runs in a child process (a death test that exits 0 when all its checks hold).
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/memory_manager.h"
#include "platform/platform_lifecycle.h"
#include "platform/steam_api.h"
#include "platform/steam_lifecycle.h"
#include "runner/load/game_file.h"
#include "runner/load/game_flags.h"
#include "support/recording_console.h"
#include "support/temp_directory.h"

namespace {

namespace fs = std::filesystem;

// The world of one child: an executable folder and a game folder (each holding the stand-in library when
// asked), the recorded consoles, and checks that end the child with a message when they fail.
class SteamChild {
 public:
  // Each child starts from a fresh memory manager and cleared layer state, with app id 0 so
  // nothing starts until the case sets an id. Only the executable path is given. Its folder is the
  // one the loader and the steam_appid.txt write use, as the positive-id case's lines show.
  SteamChild() {
    MemoryManager::Init();
    Steam_ResetState();
    g_SteamAppId = 0;
    Steam_SetExecutablePath((exe_.path() + "/meteorax").c_str());
  }
  // Copies a build variant of the fake library ("complete", "no_run_callbacks" or "no_shutdown")
  // into the executable's folder.
  void LibraryBesideExecutable(char const* variant = "complete") { Copy(variant, exe_.path()); }
  // Puts a library beside the game file. The positive-id case uses it to show a library there is
  // never loaded.
  void LibraryBesideGame(char const* variant = "complete") { Copy(variant, game_.path()); }
  // Only the game-file name is set; no file is created. Its folder is what the loading cases
  // depend on.
  void SetGameFile() { g_pGameFileName = QJStrDup((game_.path() + "/game.ios").c_str()); }
  std::string ExeFolder() const { return exe_.path(); }
  // steam_appid.txt is looked for beside the executable, the folder the layer writes it to for a
  // positive id.
  bool AppIdFileExists() const { return fs::exists(exe_ / "steam_appid.txt"); }
  std::string AppIdFile() const { return ReadFileBytes(exe_ / "steam_appid.txt"); }

  // The stand-in's control function `name` (the library must be loaded).
  template <typename F>
  F Control(char const* name) const {
    // Symbols resolve only in the library the layer has loaded. Calling this before a successful
    // load ends the child with the missing name as its message.
    void* f = Steam_Symbol(name);
    Check(f != nullptr, name);
    return reinterpret_cast<F>(f);
  }
  std::string FakeLog() const { return Control<char const* (*)()>("FakeSteam_Log")(); }

  // The first failing check prints its message and exits with 1. The parent's EXPECT_EXIT then
  // reports the case failed; later checks never run.
  void Check(bool ok, std::string const& what) const {
    if (ok) return;
    std::fprintf(stderr, "check failed: %s\n", what.c_str());
    Done(1);
  }
  // Compares the whole sequence, order and line ends included. The message shows every recorded
  // line in brackets so a mismatch can be read directly.
  void CheckDebugLines(std::vector<std::string> const& expected) const {
    std::string all;
    for (std::string const& m : consoles.debug.messages) all += "[" + m + "]";
    Check(consoles.debug.messages == expected, "debug lines: " + all);
  }
  bool DebugHas(std::string const& line) const {
    for (std::string const& m : consoles.debug.messages)
      if (m == line) return true;
    return false;
  }
  // Removes the folders (no destructor runs in the child) and ends it.
  [[noreturn]] void Done(int code) const {
    // _exit skips destructors and atexit handlers, so the temporary folders are removed by hand
    // and stderr is flushed first. Removal errors are ignored so the exit code still reaches the
    // parent.
    std::error_code ignored;
    fs::remove_all(exe_.path(), ignored);
    fs::remove_all(game_.path(), ignored);
    std::fflush(stderr);
    _exit(code);
  }

  // Records the debug and release console lines. The cases compare these against the exact lines
  // the layer writes.
  ConsoleRecording consoles;

 private:
  // overwrite_existing lets a case copy a variant into a folder that already holds one.
  static void Copy(char const* variant, std::string const& folder) {
    fs::copy_file(std::string(MX_STEAM_FAKE_DIR) + "/" + variant + "/libsteam_api.so", folder + "/libsteam_api.so",
                  fs::copy_options::overwrite_existing);
  }
  TempDirectory exe_;
  TempDirectory game_;
};

// Runs the block in a child process with a fresh SteamChild named `child`; the child exits 0 when every
// check held.
template <typename F>
void RunChild(F body) {
  // Built inside the death-test child, so the loaded library and layer state stay in that process.
  // The next case starts its own child.
  SteamChild child;
  body(child);
  // Reached only when every check in the body held; a failed check has already exited with 1.
  child.Done(0);
}
// Variadic, so commas inside the block do not split the macro's argument. The empty pattern
// accepts any stderr output, so only the exit code decides the result.
#define IN_CHILD(...) \
  EXPECT_EXIT(RunChild([](SteamChild& child) { __VA_ARGS__; }), ::testing::ExitedWithCode(0), "")

// Builds the debug lines expected from a successful start-up with the complete library: the
// caller's leading lines, then the fixed sequence the layer logs.
std::vector<std::string> StartLines(std::string const& exeFolder, std::vector<std::string> const& before) {
  std::vector<std::string> lines = before;
  for (char const* line :
       {"Steam_Init\n", "Steam - SteamAPI_InitSafe\n", "Steam - SteamClient()->SetWarningMessageHook()\n",
        "Steam - Steam_UserStats_Init()\n", "Steam - Steam_RemoteStorage_Init()\n", "Steam - Steam_Screenshots_Init()\n",
        "Steam - Steam_Friends_Init()\n", "Steam - Steam_UGC_Init()\n",
        // the stand-in's user (logged on, id 0x0110000100000457) with no subscribed items
        "Logged in steam user id 76561197960266839\n", "Found 0 subscribed items\n",
        "g_bSteamInitialised being set to true",
        "Steam_Init\n", "LoadSteamLib and _steamInit both ok\n"})
    lines.emplace_back(line);
  (void)exeFolder;
  return lines;
}

// The property-list value "480" is stored as -480, and no steam_appid.txt is written for it. A
// second InitSteamFunctions after start-up only logs "Steam already initialised" and keeps the id.
// The fake library's log shows that InitSafe is used instead of Init, that all twenty interfaces
// are asked for in index order before the warning hook is set, and that each slot of
// g_SteamContext is filled.
TEST(SteamStartUp, ThePropertyListIdWinsAndLaterRequestsChangeNothing) {
  IN_CHILD({
    child.LibraryBesideExecutable();
    MacAppSteamInit("480");
    child.Check(g_SteamAppId == -480, "the id is stored negated");
    child.Check(Steam_IsInitialised(), "initialised");
    child.CheckDebugLines(StartLines(child.ExeFolder(), {"MacAppSteamInit 480\n",
                                                         "steamfile:" + child.ExeFolder() + "/steam_appid.txt\n",
                                                         "Steam being initialised with appId 480\n"}));
    child.Check(!child.AppIdFileExists(), "no steam_appid.txt for a property-list id");
    std::string const log = child.FakeLog();
    child.Check(log.find("SteamAPI_Init\n") == std::string::npos, "SteamAPI_Init is never called");
    child.Check(log.find("SteamAPI_InitSafe\n") != std::string::npos, "InitSafe called");
    child.Check(log.find("get 0 SteamUser018\nget 1 SteamFriends015\nget 2 SteamUtils007\n") != std::string::npos,
                "interfaces asked in order: " + log);
    child.Check(log.find("get 19 STEAMVIDEO_INTERFACE_V001\nSetWarningMessageHook\n") != std::string::npos,
                "all twenty, then the warning hook: " + log);
    child.Check(log.find("bad handles") == std::string::npos, "user and pipe handles passed");
    for (int i = 0; i < eSteamInterfaceCount; ++i)
      child.Check(g_SteamContext->Get(static_cast<eSteamInterface>(i)) != nullptr, "interface obtained");

    // The data file's header comes later with its own id: the first request decided.
    child.consoles.debug.messages.clear();
    InitSteamFunctions();
    child.CheckDebugLines({"Steam already initialised\n"});
    child.Check(g_SteamAppId == -480, "the property-list id stays");
  });
}

// A positive id is written as steam_appid.txt beside the executable, as bare decimal digits. The
// library is looked for only in the executable's folder, so the copy beside the game file is
// ignored. Loading fails with a line naming that path, followed by one starting "dlerror:".
TEST(SteamStartUp, APositiveIdIsWrittenBesideTheExecutableAndALibraryBesideTheGameIsNeverLoaded) {
  IN_CHILD({
    // The game file's folder may be the save area: a library there is not the program's own.
    child.LibraryBesideGame();
    child.SetGameFile();
    g_SteamAppId = 480;
    Steam_Init();
    child.Check(!Steam_IsInitialised(), "not loaded beside the game file");
    child.Check(child.AppIdFile() == "480", "decimal id without a line end: " + child.AppIdFile());
    auto const& m = child.consoles.debug.messages;
    child.Check(m.size() > 3 && m[0] == "steamfile:" + child.ExeFolder() + "/steam_appid.txt\n", "steamfile line");
    child.Check(m[1] == "Steam_Init\n", "Steam_Init line");
    child.Check(m[2] == "Error: Failed to load libsteam_api.so from  " + child.ExeFolder() + "/libsteam_api.so\n",
                "only the executable's folder is tried: " + m[2]);
    child.Check(m[3].rfind("dlerror:", 0) == 0, "the system's reason");
  });
}

// A failed load is logged and its reason ends the debug lines. The failure is final for the run: a
// second Steam_Init only logs "already initialised". Steam_Shutdown then writes a single release
// line instead of shutting anything down.
TEST(SteamStartUp, WithNoLibraryTheLayerStaysOffForTheRun) {
  IN_CHILD({
    child.SetGameFile();
    g_SteamAppId = 480;
    Steam_Init();
    child.Check(!Steam_IsInitialised(), "off");
    child.Check(child.DebugHas("Failed LoadSteamLib() call: Error loading libsteam_api.so\n"), "load failure logged");
    child.Check(child.consoles.debug.messages.back() == "SteamInit failed: Error loading libsteam_api.so\n",
                "failure reason last");
    child.consoles.debug.messages.clear();
    Steam_Init();
    child.CheckDebugLines({"Steam already initialised\n"});
    Steam_Shutdown();
    child.Check(child.consoles.release.messages ==
                    std::vector<std::string>{"Not shutting down steam as it is not initialised\n"},
                "quitting without the layer");
  });
}

// Starts with no game-file name at all. The load still fails from the executable's folder alone
// and sets g_bSteamInitFailed.
TEST(SteamStartUp, WithoutAGameFileOnlyTheExecutablesFolderIsTried) {
  IN_CHILD({
    MemoryManager::Free(g_pGameFileName);
    g_pGameFileName = nullptr;
    g_SteamAppId = 480;
    Steam_Init();
    child.Check(child.DebugHas("Failed LoadSteamLib() call: Error loading libsteam_api.so\n"), "not found");
    child.Check(g_bSteamInitFailed, "failed");
  });
}

// FAKE_STEAM_INIT_SAFE=0 makes InitSafe answer false, which leaves three closing failure lines. A
// later property-list request is logged but changes nothing, because the failed start-up already
// decided.
TEST(SteamStartUp, InitSafeAnsweringFalseLeavesTheLayerOff) {
  IN_CHILD({
    setenv("FAKE_STEAM_INIT_SAFE", "0", 1);
    child.LibraryBesideExecutable();
    g_SteamAppId = 480;
    Steam_Init();
    child.Check(!Steam_IsInitialised(), "off");
    auto const& m = child.consoles.debug.messages;
    child.Check(m.size() >= 3 && m[m.size() - 3] == "SteamAPI_InitSafe() failed\n" && m[m.size() - 2] == "Steam_Init\n" &&
                    m.back() == "SteamInit failed with no msg\n",
                "the failure lines");
    child.consoles.debug.messages.clear();
    MacAppSteamInit("12");
    child.CheckDebugLines({"MacAppSteamInit 12\n", "Steam already initialised\n"});
  });
}

// A library without SteamAPI_RunCallbacks is rejected at start-up: the lookup failure is logged
// with its prefix and start-up fails with its own reason. Steam_Process afterwards must be a
// no-op.
TEST(SteamStartUp, AMissingPerStepEntryPointFailsStartUp) {
  IN_CHILD({
    child.LibraryBesideExecutable("no_run_callbacks");
    g_SteamAppId = 480;
    Steam_Init();
    child.Check(!Steam_IsInitialised(), "off");
    bool logged = false;
    for (std::string const& m : child.consoles.debug.messages)
      logged |= m.rfind("ERROR: Failed to find function SteamAPI_RunCallbacks :error ", 0) == 0;
    child.Check(logged, "the missing entry point is logged");
    child.Check(child.consoles.debug.messages.back() == "SteamInit failed: missing Steam API entry point\n",
                "start-up fails with its reason");
    Steam_Process();  // nothing to call: must not crash
  });
}

// With FAKE_STEAM_INTERFACES=5 only the first five interfaces exist. The layer keeps those, leaves
// the rest null, stops asking after the first missing one (no "get 6" in the log) and still
// starts.
TEST(SteamStartUp, SomeInterfacesMissingLeaveTheRestAndStartUpGoesOn) {
  IN_CHILD({
    setenv("FAKE_STEAM_INTERFACES", "5", 1);
    child.LibraryBesideExecutable();
    g_SteamAppId = 480;
    Steam_Init();
    child.Check(Steam_IsInitialised(), "start-up goes on");
    child.Check(g_SteamContext->Get(eSteamUtils) != nullptr, "the first five are kept");
    child.Check(g_SteamContext->Get(eSteamUserStats) == nullptr, "the sixth is missing");
    child.Check(g_SteamContext->Get(eSteamUGC) == nullptr, "asking stops at the first missing one");
    child.Check(child.FakeLog().find("get 6 ") == std::string::npos, "nothing asked after the missing one");
  });
}

// A record and an owner for the callback objects.
struct Record {
  // The only field the owner reads. The callback test uses it to tell records apart.
  int32_t a;
  // Widens the record so its size shows in the fake library's "size" log line.
  int64_t b;
};
struct Owner {
  void OnBroadcast(Record* r) { broadcast.push_back(r->a); }
  // Records the delivered value and the I/O-failure flag in parallel vectors, one entry per
  // delivery.
  void OnResult(Record* r, bool ioFailure) {
    results.push_back(r->a);
    failures.push_back(ioFailure);
  }
  std::vector<int> broadcast;
  std::vector<int> results;
  std::vector<bool> failures;
};

// A CCallback registers with flag bit 1 and its id. A CCallResult registers only for a non-zero
// handle: three Set calls add two registrations. One Steam_Process runs SteamAPI_RunCallbacks once
// and delivers each queued record only to the matching id or handle, with the failure flag. A
// delivered result forgets its handle, so leaving the scope unregisters only the callback and the
// pending result 66. Library warnings pass to the debug console verbatim, and Steam_Shutdown
// writes nine numbered release lines.
TEST(SteamStartUp, CallbacksRunOncePerStepAndShutdownTakesTheLayerDown) {
  IN_CHILD({
    child.LibraryBesideExecutable();
    g_SteamAppId = 480;
    Steam_Init();
    child.Check(Steam_IsInitialised(), "initialised");
    auto queueCallback = child.Control<void (*)(int, void const*, int)>("FakeSteam_QueueCallback");
    auto queueResult = child.Control<void (*)(int, uint64_t, bool, void const*, int)>("FakeSteam_QueueCallResult");
    auto registered = child.Control<int (*)()>("FakeSteam_Registered");

    int const started = registered();  // the layer's own callbacks
    Owner owner;
    {
      CCallback<Owner, Record> callback(&owner, &Owner::OnBroadcast, 1234);
      child.Check((callback.m_nCallbackFlags & 1) != 0 && callback.m_iCallback == 1234, "registered with its id");
      CCallResult<Owner, Record> first(2000);
      CCallResult<Owner, Record> second(2000);
      CCallResult<Owner, Record> none(2000);
      first.Set(55, &owner, &Owner::OnResult);
      second.Set(66, &owner, &Owner::OnResult);
      none.Set(0, &owner, &Owner::OnResult);
      child.Check(registered() == started + 3, "a zero handle is not registered");

      Record const r1{11, 1}, r2{22, 2}, other{99, 9};
      queueCallback(1234, &r1, sizeof r1);
      queueCallback(4321, &other, sizeof other);
      queueResult(2000, 55, true, &r2, sizeof r2);
      Steam_Process();
      child.Check(owner.broadcast == std::vector<int>{11}, "the callback got its record only");
      child.Check(owner.results == std::vector<int>{22} && owner.failures == std::vector<bool>{true},
                  "the call result reached only the object of that handle, with the I/O failure");
      child.Check(!first.IsActive() && second.IsActive(), "a delivered call result forgets its handle");
      child.Check(child.FakeLog().find("size " + std::to_string(sizeof(Record)) + "\n") != std::string::npos,
                  "the library reads the record size through the third operation");
      Steam_Process();
      child.Check(owner.broadcast.size() == 1 && owner.results.size() == 1, "each delivered once");
    }
    std::string const log = child.FakeLog();
    child.Check(log.find("UnregisterCallback 1234\n") != std::string::npos, "the callback unregisters");
    child.Check(log.find("UnregisterCallResult 66\n") != std::string::npos, "a pending call result unregisters");
    child.Check(log.find("UnregisterCallResult 55\n") == std::string::npos, "a delivered one does not");
    size_t runs = 0;
    for (size_t at = log.find("SteamAPI_RunCallbacks"); at != std::string::npos;
         at = log.find("SteamAPI_RunCallbacks", at + 1))
      ++runs;
    child.Check(runs == 2, "one run per step");

    // The library's warnings reach the debug console unchanged.
    child.consoles.debug.messages.clear();
    child.Control<void (*)(int, char const*)>("FakeSteam_Warn")(1, "careful %s\n");
    child.CheckDebugLines({"careful %s\n"});

    Steam_Shutdown();
    std::vector<std::string> expected;
    for (int i = 1; i <= 9; ++i) expected.push_back("Steam_Shutdown" + std::to_string(i) + "\n");
    child.Check(child.consoles.release.messages == expected, "shutdown lines in order");
    child.Check(child.FakeLog().find("SteamAPI_Shutdown\n") != std::string::npos, "the library is shut down");
    child.Check(!Steam_IsInitialised(), "off after shutdown");
  });
}

// With the "no_shutdown" build, start-up succeeds without SteamAPI_Shutdown. Steam_Shutdown still
// writes its nine lines and turns the layer off.
TEST(SteamStartUp, AMissingShutdownEntryPointIsSkipped) {
  IN_CHILD({
    child.LibraryBesideExecutable("no_shutdown");
    g_SteamAppId = 480;
    Steam_Init();
    child.Check(Steam_IsInitialised(), "the shutdown entry point is not needed to start");
    Steam_Shutdown();
    child.Check(child.consoles.release.messages.size() == 9, "all nine lines");
    child.Check(!Steam_IsInitialised(), "off");
  });
}

// For cases that never load the library, so they run in the test process itself with no child.
class SteamInProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    MemoryManager::Init();
    Steam_ResetState();
    g_SteamAppId = 0;
  }
  void TearDown() override {
    // Clears layer state and the id so later tests in the same process start without them.
    Steam_ResetState();
    g_SteamAppId = 0;
  }
  ConsoleRecording consoles;
};

// With app id 0, Steam_Init returns at once: no lines, and neither the use flag nor the failure
// flag is set.
TEST_F(SteamInProcess, NoAppIdLoadsAndLogsNothing) {
  Steam_Init();
  EXPECT_TRUE(consoles.debug.messages.empty());
  EXPECT_FALSE(g_bUseSteam);
  EXPECT_FALSE(g_bSteamInitFailed);
}

// Each text gives no usable id: zero, not a number, empty, null, 4294967296 (one past the 32-bit
// unsigned range) and a large negative value. Every one logs "MacAppSteamInit 0" and keeps the id
// already set.
TEST_F(SteamInProcess, APropertyListValueThatIsNoNumberIsLoggedAndIgnored) {
  struct Case {
    char const* text;
    char const* line;
  } const cases[] = {
      {"0", "MacAppSteamInit 0\n"},
      {"steam", "MacAppSteamInit 0\n"},
      {"", "MacAppSteamInit 0\n"},
      {nullptr, "MacAppSteamInit 0\n"},
      {"4294967296", "MacAppSteamInit 0\n"},
      {"-99999999999", "MacAppSteamInit 0\n"},
  };
  for (Case const& c : cases) {
    consoles.debug.messages.clear();
    // Set before each case so an ignored value is seen to leave the data file's id in place.
    g_SteamAppId = 77;  // the data file's id
    MacAppSteamInit(c.text);
    // The case text is printed on failure, with a null text shown as "(null)".
    EXPECT_EQ(consoles.debug.messages, std::vector<std::string>{c.line}) << (c.text ? c.text : "(null)");
    EXPECT_EQ(g_SteamAppId, 77);
  }
}

}  // namespace
