#pragma once
// A child process with the store layer up on the stand-in library (tests/platform/steam_fake): temporary
// save and bundle areas, the store built-ins registered, the consoles recorded, the stand-in's control
// functions and log, the built-ins called by name and the posted events read back. The library stays loaded
// for the process and the first start-up decides, so each case runs in a child (a death test that exits 0
// when all its checks hold): write the case's body with IN_SERVICES_CHILD and check with CHECK.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "code/function_table.h"
#include "core/memory_manager.h"
#include "data/ds_handles.h"
#include "data/ds_list.h"
#include "data/ds_map.h"
#include "data/ds_native.h"
#include "data/ds_value.h"
#include "platform/platform_lifecycle.h"
#include "platform/steam_api.h"
#include "platform/steam_lifecycle.h"
#include "runner/async/async_request.h"
#include "runner/load/game_flags.h"
#include "steam_fake/fake_steam_services.h"
#include "support/builtin_call.h"
#include "support/file_areas.h"
#include "support/recording_console.h"
#include "support/temp_directory.h"

class SteamServicesChild {
 public:
  // With fewer than the twenty interfaces, the stand-in gives only the first `interfaces` of them.
  explicit SteamServicesChild(int interfaces = 20) {
    if (interfaces < 20) setenv("FAKE_STEAM_INTERFACES", std::to_string(interfaces).c_str(), 1);
    MemoryManager::Init();
    Steam_ResetState();
    std::filesystem::copy_file(std::string(MX_STEAM_FAKE_DIR) + "/complete/libsteam_api.so",
                               exe_.path() + "/libsteam_api.so");
    Steam_SetExecutablePath((exe_.path() + "/meteorax").c_str());
    FINALIZE_Code_Function();
    g_SteamAppId = -480;  // the property list's id: no steam_appid.txt is written
    InitSteamFunctions();
    Check(Steam_IsInitialised(), "the layer is up");
    Control<void (*)()>("FakeSteam_ClearLog")();
  }

  // The stand-in's control function `name`.
  template <typename F>
  F Control(char const* name) const {
    void* f = Steam_Symbol(name);
    Check(f != nullptr, name);
    return reinterpret_cast<F>(f);
  }
  std::string FakeLog() const { return Control<char const* (*)()>("FakeSteam_Log")(); }
  bool Logged(std::string const& line) const { return FakeLog().find(line + "\n") != std::string::npos; }
  void ClearFakeLog() const { Control<void (*)()>("FakeSteam_ClearLog")(); }
  int Registered() const { return Control<int (*)()>("FakeSteam_Registered")(); }
  template <typename R>
  void QueueCallback(R const& record) const {
    Control<void (*)(int, void const*, int)>("FakeSteam_QueueCallback")(R::k_iCallback, &record,
                                                                        static_cast<int>(sizeof record));
  }

  // A built-in by name; the result is released by the caller (or read with the helpers below).
  static RValue Call(char const* name, std::vector<RValue> args) { return CallByName(name, args); }
  double Number(char const* name, std::vector<RValue> args = {}) const {
    RValue r = Call(name, std::move(args));
    Check(KindOf(&r) == VALUE_REAL, std::string(name) + " answers a real");
    double const value = r.val;
    FREE_RValue(&r);
    return value;
  }
  int64_t Int64Of(char const* name, std::vector<RValue> args = {}) const {
    RValue r = Call(name, std::move(args));
    Check(KindOf(&r) == VALUE_INT64, std::string(name) + " answers an int64");
    int64_t const value = r.v64;
    FREE_RValue(&r);
    return value;
  }
  std::string TextOf(char const* name, std::vector<RValue> args = {}) const {
    RValue r = Call(name, std::move(args));
    Check(KindOf(&r) == VALUE_STRING, std::string(name) + " answers a string");
    std::string const value = r.pRefString->get();
    FREE_RValue(&r);
    return value;
  }

  // The maps of the events posted so far, oldest first, with their event numbers checked.
  std::vector<int> Events() const {
    std::vector<int> maps;
    for (HTTP_REQ_CONTEXT* r = g_pHttpHead; r != nullptr; r = r->m_pNext) {
      if (r->m_pProcess != PB_DSMap) continue;
      auto const* posted = static_cast<SPostedEventData const*>(r->m_pUserData);
      Check(posted->eventNumber == STEAM_ASYNC_EVENT, "posted as event 69");
      maps.push_back(posted->map);
    }
    return maps;
  }
  // The single event posted so far (checked), and forgets every posted event.
  int OnlyEvent() const {
    std::vector<int> const maps = Events();
    Check(maps.size() == 1, "one event, not " + std::to_string(maps.size()));
    return maps[0];
  }
  static void ForgetEvents() {
    int32_t const id = g_HTTP_ID;
    FINALIZE_Async_Requests();
    g_HTTP_ID = id;
  }

  // A map's value under a key (null when absent).
  static RValue const* Value(int map, char const* key) {
    RValue k = g_undefined;
    QJCreateString(&k, key);
    MapStore const* entry = DsMap_Get(map) != nullptr ? DsMap_Get(map)->Find(&k) : nullptr;
    FREE_RValue(&k);
    return entry != nullptr ? &entry->m_value : nullptr;
  }
  std::string MapText(int map, char const* key) const {
    RValue const* v = Value(map, key);
    Check(v != nullptr && KindOf(v) == VALUE_STRING, std::string("text under ") + key);
    return v->pRefString->get();
  }
  double MapNumber(int map, char const* key) const {
    RValue const* v = Value(map, key);
    Check(v != nullptr && KindOf(v) == VALUE_REAL, std::string("real under ") + key);
    return v->val;
  }
  int64_t MapInt64(int map, char const* key) const {
    RValue const* v = Value(map, key);
    Check(v != nullptr && KindOf(v) == VALUE_INT64, std::string("int64 under ") + key);
    return v->v64;
  }
  static std::vector<std::string> Keys(int map) {
    std::vector<std::string> keys;
    CDS_Map* m = DsMap_Get(map);
    if (m == nullptr) return keys;
    Hash<MapStore> const& t = m->Table();
    for (MapNode* n = t.First(); n != nullptr; n = t.Next(n))
      keys.push_back(n->m_pObj->m_key.pRefString->get());
    return keys;
  }

  bool DebugHas(std::string const& line) const {
    for (std::string const& m : consoles.debug.messages)
      if (m == line) return true;
    return false;
  }

  void Check(bool ok, std::string const& what) const {
    if (ok) return;
    std::string all;
    for (std::string const& m : consoles.debug.messages) all += "[" + m + "]";
    std::fprintf(stderr, "check failed: %s\ndebug console: %s\n", what.c_str(), all.c_str());
    Done(1);
  }
  // Removes the folders (no destructor runs in the child) and ends it.
  [[noreturn]] void Done(int code) const {
    std::error_code ignored;
    std::filesystem::remove_all(exe_.path(), ignored);
    std::filesystem::remove_all(areas.root(), ignored);
    std::fflush(stderr);
    _exit(code);
  }

  FileAreas areas;
  ConsoleRecording consoles;

 private:
  TempDirectory exe_;
};

template <typename F>
void RunServicesChild(F body, int interfaces = 20) {
  SteamServicesChild child(interfaces);
  body(child);
  child.Check(child.FakeLog().find("wrong interface") == std::string::npos,
              "each method on its own interface");
  child.Done(0);
}
#define IN_SERVICES_CHILD(...)                                                  \
  EXPECT_EXIT(RunServicesChild([](SteamServicesChild& child) { __VA_ARGS__; }), \
              ::testing::ExitedWithCode(0), "")
#define IN_SERVICES_CHILD_WITH_INTERFACES(interfaces, ...)                                  \
  EXPECT_EXIT(RunServicesChild([](SteamServicesChild& child) { __VA_ARGS__; }, interfaces), \
              ::testing::ExitedWithCode(0), "")
#define CHECK(condition) child.Check((condition), #condition)
