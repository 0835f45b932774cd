#pragma once
// A function table holding the platform layer's built-ins (InitWexoFunctions, then InitMetroFunctions), calls
// by name, and the debug console and error display recorded for each test.
#include <gtest/gtest.h>

#include <string>

#include "code/error.h"
#include "code/function_table.h"
#include "core/memory_manager.h"
#include "platform/metro_functions.h"
#include "platform/platform_functions.h"
#include "platform/platform_state.h"
#include "support/builtin_call.h"
#include "support/recording_console.h"

class PlatformFunctions : public ::testing::Test {
 protected:
  void SetUp() override {
    MemoryManager::Init();
    FINALIZE_Code_Function();
    InitWexoFunctions();
    InitMetroFunctions();
    INITIALIZE_Code_Error();
    g_fNoErrorWindow = true;  // every report is logged on the release console and the game goes on
  }
  void TearDown() override {
    FINALIZE_Code_Function();
    INITIALIZE_Code_Error();
    g_OSPauseEventRaised = false;
    g_OSPauseEvent = false;
  }

  // The routine registered under `name` (the first entry of that name).
  static BuiltinRoutine Routine(char const* name) {
    int index = -1;
    EXPECT_TRUE(Code_Function_Find(name, &index)) << name;
    return index >= 0 ? the_functions[index].routine : nullptr;
  }

  // Calls the built-in `name` with a result preset to undefined; the caller releases the result.
  static RValue Call(char const* name, ArgList& args) {
    BuiltinRoutine routine = Routine(name);
    return routine != nullptr ? CallBuiltin(routine, args) : MakeUndefined();
  }

  // The error reports logged so far.
  int Reports() const {
    int count = 0;
    for (std::string const& m : consoles.release.messages) count += m.rfind("ERROR!!! :: ", 0) == 0 ? 1 : 0;
    return count;
  }

  ConsoleRecording consoles;
};
