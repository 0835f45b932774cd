#pragma once
// The native-call suites' world: file areas (bundle and save area), the test library copied where a test
// needs it, the release console recorded, and the native function table, the extension packages and the
// loader put back to nothing afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "code/error.h"
#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "os/executable.h"
#include "resource/extension.h"
#include "resource/native_library.h"
#include "runner/run/startup_flags.h"
#include "support/file_areas.h"
#include "support/recording_console.h"
#include "support/shared_state.h"
#include "support/temp_directory.h"

// The bytes of the test library as the build made it.
inline const std::string& ExtTestLibrary() {
  static const std::string bytes = ReadFileBytes(MX_EXTTEST_LIBRARY);
  return bytes;
}

// The folder of the test program, with a final "/".
inline std::string ProgramFolder() {
  const std::string exe = GetExeName();
  return exe.substr(0, exe.rfind('/') + 1);
}

class NativeWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedState();
    MemoryManager::Init();
    INITIALIZE_Code_Error();
    g_fNoErrorWindow = true;
    ExtDisabled = false;
    ASSERT_FALSE(ExtTestLibrary().empty()) << MX_EXTTEST_LIBRARY;
  }
  void TearDown() override {
    ResetSharedState();
    g_NativeLoader = SystemNativeLoader();
    ExtDisabled = false;
    for (const std::string& path : beside_) std::filesystem::remove(path);
  }

  void InBundle(const std::string& name = "libexttest.so") { areas.WriteBundle(name, ExtTestLibrary()); }
  void InSave(const std::string& name = "libexttest.so") { areas.WriteSave(name, ExtTestLibrary()); }
  // A copy beside the test program under a name of this process, removed at the end; its name.
  std::string BesideProgram() {
    const std::string name = "exttest_beside_" + std::to_string(getpid()) + ".so";
    FileAreas::Write(ProgramFolder() + name, ExtTestLibrary());
    beside_.push_back(ProgramFolder() + name);
    return name;
  }

  // Defines a function of the bundle's library with number arguments and the given result kind.
  static int Define(const char* symbol, int argc = 0, int resultKind = 0, const int* kinds = nullptr) {
    return DLL_Define("libexttest.so", symbol, DLL_CDECL, argc, kinds, resultKind);
  }
  // Calls a native function with the values (released afterwards); the result's number or text.
  static double CallNumber(int index, std::vector<RValue> args) {
    RValue result{};
    result.kind = VALUE_UNDEFINED;
    DLL_Call(index, static_cast<int>(args.size()), args.data(), &result);
    for (RValue& a : args) FREE_RValue(&a);
    const double value = KindOf(&result) == VALUE_REAL ? result.val : -12345.0;
    FREE_RValue(&result);
    return value;
  }
  static std::string CallText(int index, std::vector<RValue> args) {
    RValue result{};
    result.kind = VALUE_UNDEFINED;
    DLL_Call(index, static_cast<int>(args.size()), args.data(), &result);
    for (RValue& a : args) FREE_RValue(&a);
    std::string text = "<not a string>";
    if (KindOf(&result) == VALUE_STRING)
      text = result.pRefString != nullptr && result.pRefString->get() != nullptr ? result.pRefString->get() : "";
    FREE_RValue(&result);
    return text;
  }

  FileAreas areas;
  ConsoleRecording console;

 private:
  std::vector<std::string> beside_;
};
