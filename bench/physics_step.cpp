// One game step of a room's physics world: 300 dynamic boxes in ten stacks of 30 on a static floor, update
// speed 60 at 30 game steps per second (two library sub-steps), every contact recorded through the world's
// listener, decided by its category filter and dispatched to instances whose objects have no collision code;
// against stepping a bare library world holding the same scene with the same sub-steps. Both run in the
// same program, which prints the ratio of their times at the end. The scene is rebuilt (untimed) every
// 60 game steps so that the stacks never settle into sleep.
#include <benchmark/benchmark.h>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "core/memory_manager.h"
#include "physics/physics_fixture.h"
#include "physics/physics_world.h"
#include "ratio_reporter.h"
#include "room/room.h"
#include "runner/instance/instance.h"
#include "runner/object/object_lists.h"
#include "runner/object/object_type.h"
#include "runner/run/run_state.h"

namespace {

constexpr int kStacks = 10;
constexpr int kHeight = 30;
constexpr float kScale = 0.1f;  // metres per pixel
constexpr float kBox = 10.0f;   // box side, pixels
constexpr int kStepsPerScene = 60;

// Where box i of stack s starts, in pixels: stacks 30 pixels apart, boxes resting on each other.
b2Vec2 BoxAt(int s, int i) { return b2Vec2(50.0f + 30.0f * s, 395.0f - kBox * i); }
const b2Vec2 kFloorAt(200.0f, 410.0f);

// The room's side: object 0 (boxes) touches itself and object 1 (the floor) through the pair list; neither
// object has a collision event.
class RoomScene {
 public:
  RoomScene() {
    MemoryManager::Init();
    Object_Insert(new CObjectTW(0, "obj_box"));
    Object_Insert(new CObjectTW(1, "obj_floor"));
    obj_col_capacity = 2;
    obj_col_pairs = static_cast<ObjectCollisionPair*>(
        MemoryManager::Alloc(sizeof(ObjectCollisionPair) * 2, MX_TAG, true));
    obj_col_pairs[0] = ObjectCollisionPair{0, 0, g_ObjectHash.Find(0), g_ObjectHash.Find(0), 1};
    obj_col_pairs[1] = ObjectCollisionPair{0, 1, g_ObjectHash.Find(0), g_ObjectHash.Find(1), 1};
    obj_col_numb = 2;
    New_Room = ROOM_CHANGE_NONE;
    Run_Room = &room;
    Build();
  }
  ~RoomScene() {
    Clear();
    Run_Room = nullptr;
    FINALIZE_Object_Lists();
    FINALIZE_Object_Main();
  }
  void Build() {
    Clear();
    world = std::make_unique<CPhysicsWorld>(kScale, 60);
    Add(1, kFloorAt.x, kFloorAt.y, 400.0f, 10.0f, 0.0f);
    for (int s = 0; s < kStacks; ++s)
      for (int i = 0; i < kHeight; ++i) Add(0, BoxAt(s, i).x, BoxAt(s, i).y, kBox, kBox, 1.0f);
  }
  void Step() { world->Update(30, false); }

 private:
  void Add(int object, float x, float y, float w, float h, float density) {
    auto* inst = new CInstance(x, y, 100001 + static_cast<int>(made.size()), object, true);
    room.m_Active.Append(inst);
    made.push_back(inst);
    CPhysicsFixture* fixture = CPhysicsFixtureFactory::CreateFixture();
    const float hw = w * kScale / 2.0f, hh = h * kScale / 2.0f;
    fixture->SetPolygonShape();
    for (const b2Vec2 p : {b2Vec2(-hw, -hh), b2Vec2(hw, -hh), b2Vec2(hw, hh), b2Vec2(-hw, hh)})
      fixture->AddShapePoint(p.x, p.y);
    fixture->m_def.density = density;
    world->CreateBody(fixture, inst, 0.0f, 0.0f);
    CPhysicsFixtureFactory::DestroyFixture(fixture->m_id);
  }
  void Clear() {
    world.reset();
    room.m_Active = CInstanceList();
    for (CInstance* inst : made) delete inst;
    made.clear();
  }

  CRoom room;
  std::unique_ptr<CPhysicsWorld> world;
  std::vector<CInstance*> made;
};

// Game steps of a scene, rebuilt untimed every kStepsPerScene steps.
template <typename Scene>
void RunSteps(benchmark::State& state) {
  Scene scene;
  int steps = 0;
  for (auto _ : state) {
    scene.Step();
    if (++steps % kStepsPerScene == 0) {
      state.PauseTiming();
      scene.Build();
      state.ResumeTiming();
    }
  }
}

void BM_PhysicsWorldUpdate(benchmark::State& state) { RunSteps<RoomScene>(state); }
BENCHMARK(BM_PhysicsWorldUpdate)->Unit(benchmark::kMicrosecond);

// The peer: the same bodies in a bare library world, two steps of 1/60 s and the force clearing per game step.
class BareScene {
 public:
  BareScene() { Build(); }
  void Build() {
    world = std::make_unique<b2World>(b2Vec2(0.0f, 10.0f));
    Add(kFloorAt.x, kFloorAt.y, 400.0f, 10.0f, b2_staticBody);
    for (int s = 0; s < kStacks; ++s)
      for (int i = 0; i < kHeight; ++i) Add(BoxAt(s, i).x, BoxAt(s, i).y, kBox, kBox, b2_dynamicBody);
  }
  void Step() {
    world->Step(1.0f / 60.0f, 10, 10);
    world->Step(1.0f / 60.0f, 10, 10);
    world->ClearForces();
  }

 private:
  void Add(float x, float y, float w, float h, b2BodyType type) {
    b2BodyDef def;
    def.type = type;
    def.position.Set(x * kScale, y * kScale);
    b2Body* body = world->CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(w * kScale / 2.0f, h * kScale / 2.0f);
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.density = type == b2_dynamicBody ? 1.0f : 0.0f;
    fixture.friction = 0.2f;
    body->CreateFixture(&fixture);
  }

  std::unique_ptr<b2World> world;
};

void BM_BareWorldStep(benchmark::State& state) { RunSteps<BareScene>(state); }
BENCHMARK(BM_BareWorldStep)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  if (!RunBenchmarks(argc, argv, reporter)) return 1;
  if (reporter.times.count("BM_PhysicsWorldUpdate") != 0 && reporter.times.count("BM_BareWorldStep") != 0)
    std::printf("physics step, 300 boxes: %.1f us (world update), %.1f us (bare library steps), ratio %.3f\n",
                reporter.times["BM_PhysicsWorldUpdate"], reporter.times["BM_BareWorldStep"],
                reporter.Ratio("BM_PhysicsWorldUpdate", "BM_BareWorldStep"));
  return 0;
}
