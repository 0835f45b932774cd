#pragma once
// The action family registered alone for a test's life, calls of actions by name, and the world of the action
// tests: a 640 x 480 room whose sprite is 32 x 32 (origin at the centre), self at (100, 100) of object 0,
// objects 0 and 1 recording their Pre-Create and Create events as codes 14, 0 and 15, 1, and object 2 solid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "code/code.h"
#include "code/function_table.h"
#include "gameplay/action_function_table.h"
#include "gameplay/gameplay_lifecycle.h"
#include "room/room_load.h"
#include "runner/event/event_perform.h"
#include "runner/object/object_type.h"
#include "runner/step/instance_change.h"
#include "support/builtin_call.h"
#include "support/compiled_events.h"
#include "support/query_world.h"

enum { kMover = 0, kOther = 1, kSolid = 2 };
inline constexpr int kFirstNewId = 200001;
inline constexpr int kMissing = 40;

class ActionFunctionTable {
 public:
  ActionFunctionTable() {
    FINALIZE_Code_Function();
    InitActionFunctions();
  }
  ~ActionFunctionTable() { FINALIZE_Code_Function(); }
  ActionFunctionTable(const ActionFunctionTable&) = delete;
  ActionFunctionTable& operator=(const ActionFunctionTable&) = delete;
};

// Calls an action by name on arguments from a result preset to undefined; the result (NaN when not a real).
inline double ActCells(const char* name, CInstance* self, std::vector<RValue> cells) {
  RValue result = MakeUndefined();
  if (BuiltinRoutine routine = RegisteredRoutine(name))
    routine(result, self, nullptr, static_cast<int>(cells.size()), cells.empty() ? nullptr : cells.data());
  for (RValue& c : cells) FREE_RValue(&c);
  const double v = result.kind == VALUE_REAL ? result.val : std::nan("");
  FREE_RValue(&result);
  return v;
}
inline double Act(const char* name, CInstance* self, std::vector<double> values) {
  std::vector<RValue> cells;
  for (double v : values) cells.push_back(MakeReal(v));
  return ActCells(name, self, std::move(cells));
}
inline RValue Text(const char* text) {
  RValue v = MakeUndefined();
  QJCreateString(&v, text);
  return v;
}

class ActionFunctions : public ::testing::Test {
 protected:
  void SetUp() override {
    Argument_Relative = false;
    world = std::make_unique<QueryWorld>(false);
    const int codes[2][2] = {{14, 0}, {15, 1}};
    for (int o = 0; o < 2; ++o) {
      CObjectTW* object = world->Object(o);
      object->SetEvent(EVENT_PRE_CREATE, 0, CompiledEvents::Event(codes[o][0], o));
      object->SetEvent(EVENT_CREATE, 0, CompiledEvents::Event(codes[o][1], o));
    }
    world->Object(kSolid, OBJECT_FLAG_SOLID);
    room_maxid = kFirstNewId - 1;
    self = world->Make(kMover, 100, 100);
  }
  void TearDown() override {
    Argument_Relative = false;
    world.reset();
    CInstance::ms_markedCount = 0;
    g_ActiveListDirty = g_DeactiveListDirty = false;
    room_maxid = 0;
  }
  // The instances made by actions, handed to the world for deletion.
  std::vector<CInstance*> Created() {
    std::vector<CInstance*> found;
    for (int id = kFirstNewId; id <= room_maxid; ++id)
      if (CInstance* inst = CInstance::ms_ID2Instance.Find(id)) {
        found.push_back(inst);
        if (std::find(world->made.begin(), world->made.end(), inst) == world->made.end())
          world->made.push_back(inst);
      }
    return found;
  }

  CompiledEvents compiled;
  ActionFunctionTable table;
  std::unique_ptr<QueryWorld> world;
  CInstance* self = nullptr;
};

