#pragma once
// A registry filled by the catalogue, a current room, and variable access by name as scripts make it.
#include <gtest/gtest.h>

#include <string>

#include "code/code.h"
#include "code/error.h"
#include "code/variable_access.h"
#include "code/vm.h"
#include "core/memory_manager.h"
#include "core/variable_builtin.h"
#include "core/variable_builtin_catalogue.h"
#include "core/variable_global.h"
#include "host/builtin_paths.h"
#include "room/room.h"
#include "room/room_variables.h"
#include "runner/instance/instance.h"
#include "runner/run/builtin_game.h"
#include "runner/run/run_state.h"
#include "runner/step/instance_change_depth.h"
#include "support/value_cells.h"

class BuiltinVariablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MemoryManager::Init();
    INITIALIZE_Code_Error();
    g_fNoErrorWindow = true;  // errors are logged and kept, no window
    // The owners of the game-wide variables provide them before the registry is filled.
    Runner_ProvideBuiltinVariables();
    Room_ProvideBuiltinVariables();
    Host_ProvideBuiltinVariables();
    INITIALIZE_Variable_BuiltIn();
    RunState_Reset();
    room = new CRoom();
    Run_Room = room;
    inst = NewInstance(100001);
  }
  void TearDown() override {
    Run_Room = nullptr;
    delete room;  // with its instances
    RunState_Reset();
    g_InstanceChangeDepth.Clear();
    FINALIZE_Variable_Main();
    INITIALIZE_Code_Error();
    Argument = nullptr;
    g_ArgumentCount = 0;
  }

  // A new active instance of the room.
  CInstance* NewInstance(int id) {
    auto* i = new CInstance(0.0f, 0.0f, id, 0, false);
    room->m_Active.Append(i);
    return i;
  }

  static int Id(char const* name) {
    int id = Variable_BuiltIn_Find(name);
    EXPECT_GE(id, 0) << name;
    return id;
  }
  // Reads the variable of `self` into a cell.
  static bool Get(CInstance* self, char const* name, RValue* out, int index = ARRAY_INDEX_NO_INDEX) {
    return Variable_GetValue_Direct(self, Id(name), index, out);
  }
  static double Real(CInstance* self, char const* name, int index = ARRAY_INDEX_NO_INDEX) {
    Cell out;
    Get(self, name, &out.v, index);
    EXPECT_EQ(KindOf(&out.v), VALUE_REAL) << name;
    return out.v.val;
  }
  static std::string Text(CInstance* self, char const* name) {
    Cell out;
    Get(self, name, &out.v);
    EXPECT_EQ(KindOf(&out.v), VALUE_STRING) << name;
    return KindOf(&out.v) == VALUE_STRING && out.v.pRefString->get() ? out.v.pRefString->get() : "";
  }
  // The text of the last error shown ("" when none).
  static std::string LastError() { return Display_Error_Message != nullptr ? Display_Error_Message->get() : ""; }
  static bool Set(CInstance* self, char const* name, RValue value, int index = ARRAY_INDEX_NO_INDEX) {
    bool ok = Variable_SetValue_Direct(self, Id(name), index, &value);
    FREE_RValue(&value);
    return ok;
  }
  static bool Set(CInstance* self, char const* name, double value, int index = ARRAY_INDEX_NO_INDEX) {
    return Set(self, name, ::Real(value), index);
  }

  CRoom* room = nullptr;
  CInstance* inst = nullptr;
};
