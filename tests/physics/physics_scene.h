#pragma once
// A room with a physics world and instances made for it, for the tests of the physics script functions and
// debug drawing: Open in SetUp, Close in TearDown. Instances get ids from 100001 (found by id), fixture
// definitions are made and bound through the script functions.
#include <cmath>
#include <string>
#include <vector>

#include "code/error.h"
#include "code/function_table.h"
#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "physics/physics_fixture.h"
#include "physics/physics_functions.h"
#include "physics/physics_joint.h"
#include "physics/physics_world.h"
#include "room/room.h"
#include "runner/instance/instance.h"
#include "runner/step/instance_change.h"
#include "runner/object/object_type.h"
#include "support/error_capture.h"
#include "support/shared_state.h"
#include "physics_room.h"
#include "support/value_cells.h"

// What a call answered (NaN when no real) and what it reported.
struct PhysicsOutcome {
  double result;
  std::string out;
};

inline PhysicsOutcome CallPhysics(BuiltinRoutine routine, CInstance* self, std::vector<double> values,
                                  CInstance* other = nullptr) {
  std::vector<RValue> args;
  for (double v : values) args.push_back(MakeReal(v));
  RValue result = MakeUndefined();
  PhysicsOutcome o;
  o.out = CaptureErrorOutput([&] {
    routine(result, self, other, static_cast<int>(args.size()), args.empty() ? nullptr : args.data());
  });
  o.result = KindOf(&result) == VALUE_REAL ? result.val : std::nan("");
  FREE_RValue(&result);
  return o;
}

class PhysicsScene {
 public:
  // The current room (speed 30) with a world of that scale, and objects 0 "obj_ball" and 1 "obj_wall".
  void Open(float scale = 0.1f) {
    StartPhysicsRoom(room);
    room.m_speed = 30;
    room.m_pPhysicsWorld = new CPhysicsWorld(scale, 60);
    Object_Insert(new CObjectTW(0, "obj_ball"));
    Object_Insert(new CObjectTW(1, "obj_wall"));
  }
  void Close() {
    for (CInstance* inst : made) {
      if (CInstance::ms_ID2Instance.Find(inst->i_id) == inst) CInstance::ms_ID2Instance.Delete(inst->i_id);
      delete inst;
    }
    made.clear();
    room.m_Active = CInstanceList();
    delete room.m_pPhysicsWorld;
    room.m_pPhysicsWorld = nullptr;
    Run_Room = nullptr;
    FINALIZE_Object_Main();
    InstanceQueues_Clear();
    ResetSharedState();
  }

  CInstance* Instance(float x, float y, int object = 0) {
    auto* inst = new CInstance(x, y, 0, object, true);
    inst->SetID(100001 + static_cast<int>(made.size()), true);
    room.m_Active.Append(inst);
    made.push_back(inst);
    return inst;
  }
  // A fixture definition made and shaped through the script functions: a box of those half sizes / a circle
  // of that radius in pixels.
  int Box(double half, double density) { return Box(half, half, density); }
  int Box(double halfWidth, double halfHeight, double density) {
    const int f = NewFixture(density);
    CallPhysics(F_PhysicsFixtureSetBoxShape, nullptr, {double(f), halfWidth, halfHeight});
    return f;
  }
  int Circle(double radius, double density) {
    const int f = NewFixture(density);
    CallPhysics(F_PhysicsFixtureSetCircleShape, nullptr, {double(f), radius});
    return f;
  }
  CPhysicsWorld& World() { return *room.m_pPhysicsWorld; }

  CRoom room;
  std::vector<CInstance*> made;

 private:
  static int NewFixture(double density) {
    const int f = static_cast<int>(CallPhysics(F_PhysicsCreateFixture, nullptr, {}).result);
    CallPhysics(F_PhysicsFixtureSetDensity, nullptr, {double(f), density});
    return f;
  }
};
