// The physics world of a room: its sub-steps, pause, gravity, the body sweep, positions back to instances,
// the collision categories that decide which objects touch, the contact records and their collision events,
// the precondition checks of the debug mode, and its destruction from another room.
#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_distance_joint.h>
#include <box2d/b2_fixture.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "code/error.h"
#include "core/memory_manager.h"
#include "gameplay/path.h"
#include "physics/physics_fixture.h"
#include "physics/physics_joint.h"
#include "physics/physics_object.h"
#include "physics/physics_world.h"
#include "room/room.h"
#include "runner/collision/collision_pass.h"
#include "runner/instance/instance.h"
#include "runner/step/instance_change.h"
#include "runner/instance/instance_commands.h"
#include "runner/object/object_lists.h"
#include "runner/object/object_load.h"
#include "runner/object/object_type.h"
#include "runner/run/run_state.h"
#include "support/compiled_events.h"
#include "support/error_capture.h"
#include "support/shared_state.h"
#include "physics_room.h"

namespace {

// Collects the sub-step lengths that the observer reports. The observers in this suite capture
// nothing, so they reach their data through function-local statics like this one.
std::vector<float>& Steps() {
  static std::vector<float> steps;
  return steps;
}

class PhysicsWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartPhysicsRoom(room);
    compiled.Install();  // the shared reset dropped the compiled-code table the member installed
    New_Room = ROOM_CHANGE_NONE;  // a pending room change would hold the events back
    // The list is cleared before the observer is installed, so each test sees only its own steps.
    Steps().clear();
    CPhysicsWorld::ms_stepObserver = [](float seconds) { Steps().push_back(seconds); };
  }
  void TearDown() override {
    // The observer is removed first, so nothing during teardown records into Steps.
    CPhysicsWorld::ms_stepObserver = nullptr;
    for (CInstance* inst : made) delete inst;  // with their bodies
    made.clear();
    room.m_Active = CInstanceList();
    room.m_pPhysicsWorld = nullptr;  // the test's world
    // The world is deleted only after the instances whose bodies belong to it have gone.
    delete world;
    world = nullptr;
    FreeCollisionPairs();
    FINALIZE_Object_Lists();
    FINALIZE_Object_Main();
    InstanceQueues_Clear();
    Path_FreeAll();
    ResetSharedState();
    Run_Room = nullptr;
  }

  // The test owns the returned world, and TearDown deletes it. The world is hooked to a room only
  // where a test sets m_pPhysicsWorld itself.
  CPhysicsWorld* World(float scale = 0.1f, int updateSpeed = 30) {
    world = new CPhysicsWorld(scale, updateSpeed);
    return world;
  }
  // The parent is linked through its m_ID, and -1 means no parent.
  static CObjectTW* Object(int index, const char* name = "obj", CObjectTW* parent = nullptr) {
    auto* o = new CObjectTW(index, name);
    o->m_parent = parent != nullptr ? parent->m_ID : -1;
    Object_Insert(o);
    return o;
  }
  // A collision event of `owner` with `other` running code `code`.
  static void OnCollision(CObjectTW* owner, int other, int code) {
    owner->SetEvent(EVENT_COLLISION, other, CompiledEvents::Event(code, owner->m_ID));
  }
  // An instance of the object at (x, y) pixels with a square body of side `side` pixels bound to it
  // (dynamic with a density, else static); no body when the binding fails.
  CInstance* Body(int object, float x, float y, float density = 1.0f, float side = 10.0f, bool sensor = false,
                  int16_t group = 0) {
    // Ids follow 100001 upward in creation order, as in the joint suite.
    auto* inst = new CInstance(x, y, 100001 + static_cast<int>(made.size()), object, true);
    room.m_Active.Append(inst);
    made.push_back(inst);
    Bind(inst, density, side, sensor, group);
    return inst;
  }
  int Bind(CInstance* inst, float density = 1.0f, float side = 10.0f, bool sensor = false, int16_t group = 0) {
    CPhysicsFixture* fixture = CPhysicsFixtureFactory::CreateFixture();
    // Half side in metres: a 10 pixel side at scale 0.1 gives h = 0.5, a 1 by 1 metre square, so
    // density 1 makes a 1 kg body.
    const float h = side * world->m_pixelToMetreScale / 2.0f;
    fixture->SetPolygonShape();
    // The four corners are added in order around the square, starting at the top left.
    for (const b2Vec2 p : {b2Vec2(-h, -h), b2Vec2(h, -h), b2Vec2(h, h), b2Vec2(-h, h)}) fixture->AddShapePoint(p.x, p.y);
    fixture->m_def.density = density;
    fixture->m_def.isSensor = sensor;
    fixture->m_filter.group = group;
    // The result is CreateBody's index; the position test expects 0 for a successful binding.
    const int index = world->CreateBody(fixture, inst, 0.0f, 0.0f);
    CPhysicsFixtureFactory::DestroyFixture(fixture->m_id);
    return index;
  }
  static b2Body* BodyOf(CInstance* inst) { return inst->m_pPhysicsObject->m_pBody; }
  // Whether the library reports the two instances' bodies touching.
  bool Touching(CInstance* a, CInstance* b) const {
    // Walks every library contact and matches the pair in either order. Only touching contacts
    // count, so a contact whose bounding boxes merely overlap does not.
    for (b2Contact* c = world->m_pWorld->GetContactList(); c != nullptr; c = c->GetNext()) {
      const b2Body* x = c->GetFixtureA()->GetBody();
      const b2Body* y = c->GetFixtureB()->GetBody();
      if (c->IsTouching() && ((x == BodyOf(a) && y == BodyOf(b)) || (x == BodyOf(b) && y == BodyOf(a)))) return true;
    }
    return false;
  }
  // The collision events that ran, as (self, other) pairs.
  static std::vector<std::pair<CInstance*, CInstance*>> Events() {
    std::vector<std::pair<CInstance*, CInstance*>> events;
    // Calls of other event types are dropped, and the pairs keep the order in which the calls were
    // recorded.
    for (const CompiledEvents::Call& c : CompiledEvents::Calls())
      if (c.type == EVENT_COLLISION) events.emplace_back(c.self, c.other);
    return events;
  }
  static int JointBetween(CInstance* a, CInstance* b) {
    b2DistanceJointDef def;
    // The joint runs from centre to centre of the two bodies. It is registered against the current
    // room's world, so Run_Room must be a room whose world holds both bodies; the result is -1
    // when the factory returns no joint.
    def.Initialize(BodyOf(a), BodyOf(b), BodyOf(a)->GetPosition(), BodyOf(b)->GetPosition());
    CPhysicsJoint* joint = CPhysicsJointFactory::CreateJoint(Run_Room->m_pPhysicsWorld, def);
    return joint != nullptr ? joint->m_id : -1;
  }

  CompiledEvents compiled;
  CRoom room;
  CPhysicsWorld* world = nullptr;
  std::vector<CInstance*> made;
};

TEST_F(PhysicsWorldTest, SubStepsCoverOneGameStep) {
  struct Case {
    int updateSpeed;
    int stepsPerSecond;
    std::vector<float> steps;
  };
  // A game step covers 1/stepsPerSecond seconds, cut into steps of 1/updateSpeed with the
  // remainder as a last short step. 60 at 30 gives two steps of 1/60. 30 at 60 gives one step of
  // 1/60, only the game step's length. 45 at 30 gives 1.5/45, which is 1/45 then 0.5/45. A zero on
  // either side gives no step.
  const Case cases[] = {
      {60, 30, {1.0f / 60, 1.0f / 60}},
      {30, 60, {1.0f / 60}},
      {45, 30, {1.0f / 45, 0.5f / 45}},
      {0, 30, {}},
      {60, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.updateSpeed) + " at " + std::to_string(c.stepsPerSecond));
    // A local world for each case, hooked to no room.
    CPhysicsWorld w(0.1f, c.updateSpeed);
    Steps().clear();
    w.Update(c.stepsPerSecond, false);
    ASSERT_EQ(Steps().size(), c.steps.size());
    for (size_t i = 0; i < c.steps.size(); ++i) EXPECT_NEAR(Steps()[i], c.steps[i], 1e-7f) << i;
  }
}

TEST_F(PhysicsWorldTest, GravityStartsDownAndWakesOnlyWhenNotZero) {
  World();
  // Before any SetGravity the world pulls toward positive y, down in room coordinates.
  EXPECT_EQ(world->m_pWorld->GetGravity(), b2Vec2(0.0f, 10.0f));
  CInstance* a = Body(0, 0, 0);
  CInstance* b = Body(0, 100, 0);
  for (CInstance* i : {a, b}) BodyOf(i)->SetAwake(false);
  // A zero vector leaves sleeping bodies asleep, while any non-zero vector, even (0, 0.1), wakes
  // them.
  world->SetGravity(0.0f, 0.0f);
  EXPECT_FALSE(BodyOf(a)->IsAwake());
  EXPECT_FALSE(BodyOf(b)->IsAwake());
  world->SetGravity(0.0f, 0.1f);
  EXPECT_TRUE(BodyOf(a)->IsAwake());
  EXPECT_TRUE(BodyOf(b)->IsAwake());
  // A copy takes the gravity along.
  CPhysicsWorld copy(world);
  EXPECT_EQ(copy.m_pWorld->GetGravity(), b2Vec2(0.0f, 0.1f));
}

TEST_F(PhysicsWorldTest, PausedWorldMovesOnlyPathInstances) {
  auto* path = new CPath();
  path->SetClosed(false);
  // Path 0 runs from (0,0) to (100,0).
  path->AddPoint(0, 0, 100);
  path->AddPoint(100, 0, 100);
  Path_Insert(0, path);
  World();
  CObjectTW* obj = Object(0);
  OnCollision(obj, 0, 0);
  CreateColPairs();
  CInstance* walker = Body(0, 0, 0, 0.0f);  // static: it follows its path
  walker->Assign_Path(0, 10, 1, 0, false, 0);
  CInstance* faller = Body(0, 200, 0);
  Body(0, 400, 0);
  Body(0, 400, 9);  // overlapping: a collision once the world runs
  // While paused, no sub-step runs and no event fires, yet the path walker still moves.
  world->m_paused = true;
  world->Update(30, true);
  EXPECT_FLOAT_EQ(walker->i_x, 10.0f);
  // The walker moved 10 pixels along its path, and its body followed to 1 metre at scale 0.1.
  EXPECT_NEAR(BodyOf(walker)->GetPosition().x, 1.0f, 1e-6f);
  EXPECT_TRUE(Steps().empty());
  // The faller stays at 0 in both pixels and metres.
  EXPECT_EQ(faller->i_y, 0.0f);
  EXPECT_EQ(BodyOf(faller)->GetPosition().y, 0.0f);
  EXPECT_TRUE(CompiledEvents::Calls().empty());
  world->m_paused = false;
  // Unpaused, the same update lets gravity pull the faller and lets the overlapping pair raise
  // events.
  world->Update(30, false);
  EXPECT_GT(faller->i_y, 0.0f);
  EXPECT_FALSE(Events().empty());
}

TEST_F(PhysicsWorldTest, PositionsComeBackWithTheRotatedVisualOffset) {
  World();
  CInstance* plain = Body(0, 0, 0, 0.0f);
  BodyOf(plain)->SetTransform(b2Vec2(3.0f, 4.0f), 0.0f);
  // The dirty flag is cleared first, so the check below shows that the transfer set it again.
  plain->m_InstFlags &= ~INSTANCE_FLAG_BBOX_DIRTY;
  CInstance* offset = Body(0, 0, 0, 0.0f);
  offset->m_pPhysicsObject->m_offsetX = 16.0f;
  // The body sits at (5,5) metres, turned a quarter turn.
  BodyOf(offset)->SetTransform(b2Vec2(5.0f, 5.0f), b2_pi / 2.0f);
  world->TransferPhysicalPositions();
  EXPECT_FLOAT_EQ(plain->i_x, 30.0f);
  EXPECT_FLOAT_EQ(plain->i_y, 40.0f);
  EXPECT_NE(plain->m_InstFlags & INSTANCE_FLAG_BBOX_DIRTY, 0u);
  // 5 metres is 50 pixels. The 16 pixel offset, turned by the body's angle, lands 16 pixels lower
  // at y 66. The image angle reads -90 for a body angle of +π/2, with the sign flipped.
  EXPECT_NEAR(offset->i_x, 50.0f, 1e-4f);
  EXPECT_NEAR(offset->i_y, 66.0f, 1e-4f);  // 16 pixels below the body point
  EXPECT_NEAR(offset->i_imageangle, -90.0f, 1e-4f);
  // A body made from an instance with an offset sits at the instance position less the offset.
  auto* inst = new CInstance(100, 100, 100099, 0, true);
  made.push_back(inst);
  inst->i_imageangle = 90.0f;
  CPhysicsFixture* fixture = CPhysicsFixtureFactory::CreateFixture();
  fixture->SetCircleShape(0.5f);
  // The instance at (100,100) at angle 90 has an offset of (10,0). The body is placed so that
  // transferring back gives exactly the instance's position and angle again, the rotated offset
  // cancelling.
  ASSERT_EQ(world->CreateBody(fixture, inst, 10.0f, 0.0f), 0);
  CPhysicsFixtureFactory::DestroyFixture(fixture->m_id);
  world->TransferPhysicalPositions();
  EXPECT_NEAR(inst->i_x, 100.0f, 1e-4f);
  EXPECT_NEAR(inst->i_y, 100.0f, 1e-4f);
  EXPECT_NEAR(inst->i_imageangle, 90.0f, 1e-4f);
}

TEST_F(PhysicsWorldTest, DeadInstanceLosesBodyAndJointsBeforeTheStep) {
  // The world is hooked to the room because JointBetween registers through the current room's
  // world.
  room.m_pPhysicsWorld = World();
  CObjectTW* obj = Object(0);
  OnCollision(obj, 0, 0);
  CreateColPairs();
  CInstance* dead = Body(0, 0, 0);
  CInstance* alive = Body(0, 5, 0);  // overlapping: they would collide
  const int joint = JointBetween(dead, alive);
  ASSERT_GT(joint, 0);
  // The instance is marked before the update, and its body must already be gone when the first
  // sub-step runs.
  dead->m_InstFlags |= INSTANCE_FLAG_MARKED;
  int bodiesAtFirstStep = -1;
  // These are statics because the observer cannot capture. The count stays -1 until the first
  // sub-step writes the body count, and later sub-steps leave it alone.
  static CPhysicsWorld* observed;
  static int* count;
  observed = world;
  count = &bodiesAtFirstStep;
  CPhysicsWorld::ms_stepObserver = [](float) {
    if (*count < 0) *count = observed->m_pWorld->GetBodyCount();
  };
  world->Update(30, false);
  // Only the living body remained at the first sub-step.
  EXPECT_EQ(bodiesAtFirstStep, 1);
  EXPECT_EQ(dead->m_pPhysicsObject, nullptr);
  EXPECT_EQ(CPhysicsJointFactory::FindJoint(static_cast<uint32_t>(joint)), nullptr);
  EXPECT_EQ(world->m_pWorld->GetJointCount(), 0);
  // The two bodies overlapped, yet no event ran, since one was removed first.
  EXPECT_TRUE(Events().empty());
  // The other body remembered where it was before the step.
  EXPECT_EQ(alive->m_pPhysicsObject->m_prevX, 0.5f);
  // The world is unhooked before TearDown deletes it.
  room.m_pPhysicsWorld = nullptr;
}

TEST_F(PhysicsWorldTest, EventsInOneDirectionStillMakeBothTouch) {
  World();
  CObjectTW* a = Object(0);
  Object(1);
  // Only object 0 has an event with object 1.
  OnCollision(a, 1, 0);
  CreateColPairs();
  world->SetGravity(0, 0);
  CInstance* ia = Body(0, 0, 0);
  // Boxes 10 pixels wide with centres 8 apart overlap by 2 pixels.
  CInstance* ib = Body(1, 8, 0);
  world->Update(30, false);
  EXPECT_TRUE(Touching(ia, ib));
  EXPECT_LT(ia->i_x, 0.0f);  // pushed apart
  EXPECT_GT(ib->i_x, 8.0f);
  // Both receive their events; only A has code to run.
  const auto events = Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], std::make_pair(ia, ib));
}

TEST_F(PhysicsWorldTest, ChildWithAsManyPairsSharesItsParentsCategory) {
  World();
  CObjectTW* parent = Object(0, "obj_parent");
  Object(1, "obj_child", parent);
  CObjectTW* wall = Object(2, "obj_wall");
  OnCollision(parent, 2, 0);
  OnCollision(wall, 3, 1);  // gives the wall a pair of its own beyond the parent's
  Object(3, "obj_other");
  PatchParents();  // the child inherits the parent's event
  CreateColPairs();
  // The child has as many pairs as its parent, so it gets the parent's slot, and that slot is
  // recorded under the parent, object 0.
  const int slot = world->BuildCollisionBits(1);
  EXPECT_EQ(world->BuildCollisionBits(0), slot);
  EXPECT_EQ(world->Category(slot).object, 0);
  EXPECT_EQ(world->FindBaseObjectForCollisions(1, 1), 0);
  EXPECT_EQ(world->FindBaseObjectForCollisions(1, 2), 1);  // only the counts decide
  // The wall's category and the parent's take each other in, once the wall has a slot.
  const int wallSlot = world->BuildCollisionBits(2);
  EXPECT_NE(wallSlot, slot);
  // The parent pairs only with the wall, so its mask is exactly the wall's bit. The wall also
  // pairs with object 3, so its mask holds the parent's bit among others.
  EXPECT_EQ(world->Category(slot).mask, world->Category(wallSlot).category);
  EXPECT_NE(world->Category(wallSlot).mask & world->Category(slot).category, 0u);
  const int otherSlot = world->BuildCollisionBits(3);
  EXPECT_GE(otherSlot, 0);
  EXPECT_EQ(world->GetCollisionCategory(3), otherSlot);
  // No pair names object 9, so it gets no slot.
  EXPECT_EQ(world->BuildCollisionBits(9), -1);  // named by no pair
}

TEST_F(PhysicsWorldTest, ThirtyThirdBaseObjectGetsNoCategoryAndTouchesNothing) {
  World();
  // Thirty-three objects each collide with themselves, so each needs a slot. Slots 0 to 31 go to
  // the first 32, and the last one is named so the message can name it.
  for (int i = 0; i <= 32; ++i) OnCollision(Object(i, i == 32 ? "obj_last" : "obj"), i, 0);
  CreateColPairs();
  world->SetGravity(0, 0);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(world->BuildCollisionBits(i), i);
  CInstance* last = nullptr;
  const std::string out = CaptureErrorOutput([&] {
    last = Body(32, 0, 0);
    Bind(last);  // a second fixture bound: a second report
  });
  const std::string message =
      "Unable to assign a collision category for object obj_last.\nConsider using parenting to reduce collision "
      "overheads where possible.";
  size_t reports = 0;
  // Each search restarts one character past the previous match.
  for (size_t at = out.find(message); at != std::string::npos; at = out.find(message, at + 1)) ++reports;
  EXPECT_EQ(reports, 2u);
  CInstance* lastToo = Body(32, 4, 0);
  CInstance* first = Body(0, -4, 0);
  world->Update(30, false);
  // The object with no category touches nothing, not even another instance of itself.
  EXPECT_FALSE(Touching(last, lastToo));
  EXPECT_FALSE(Touching(last, first));
  EXPECT_TRUE(Events().empty());
}

TEST_F(PhysicsWorldTest, ObjectWithoutPairsPassesThroughStaticBodies) {
  World();
  OnCollision(Object(0, "obj_floor"), 0, 0);
  Object(1, "obj_ghost");
  CreateColPairs();
  Body(0, 0, 20, 0.0f, 10.0f);  // static floor under the ghost
  CInstance* ghost = Body(1, 0, 0);
  for (int i = 0; i < 30; ++i) world->Update(30, false);
  EXPECT_GT(ghost->i_y, 40.0f);  // below the floor's bottom edge at 25
  // Object 1 is named by no pair, so its body has category -1 and falls through the static floor.
  EXPECT_EQ(ghost->m_pPhysicsObject->m_collisionCategory, -1);
}

TEST_F(PhysicsWorldTest, GroupsDecideBeforeCategories) {
  struct Case {
    PhysicsFixtureFilter a, b;
    bool touch;
  };
  // The fields are category, mask and group. A shared non-zero group decides alone, with positive
  // touching and negative never touching. Otherwise each mask must contain the other's category.
  const Case cases[] = {
      {{1, 0, 3}, {2, 0, 3}, true},          // same positive group, masks apart
      {{1, 2, -3}, {2, 1, -3}, false},       // same negative group, masks together
      {{1, 2, 3}, {2, 1, -3}, true},         // different groups: masks decide
      {{1, 2, 0}, {2, 0, 0}, false},         // one mask is not enough
      {{1u << 31, 1u << 17, 0}, {1u << 17, 1u << 31, 0}, true},  // high bits
  };
  for (const Case& c : cases) EXPECT_EQ(FiltersTouch(c.a, c.b), c.touch) << c.a.category << " " << c.b.category;
  // In a world: two instances of an object that touches nothing, in one positive group, touch.
  World();
  world->SetGravity(0, 0);
  Object(0);
  CreateColPairs();
  // Object 0 has no pair and so no category. Only group 5 makes a and b touch, while -5 keeps the
  // overlapping c and d apart.
  CInstance* a = Body(0, 0, 0, 1.0f, 10.0f, false, 5);
  CInstance* b = Body(0, 8, 0, 1.0f, 10.0f, false, 5);
  CInstance* c = Body(0, 100, 0, 1.0f, 10.0f, false, -5);
  CInstance* d = Body(0, 108, 0, 1.0f, 10.0f, false, -5);
  world->Update(30, false);
  EXPECT_TRUE(Touching(a, b));
  EXPECT_FALSE(Touching(c, d));
}

TEST_F(PhysicsWorldTest, CategoriesAboveSixteenKeepTheirPairsApart) {
  World();
  // Each of the 20 objects collides with itself, so it takes the slot equal to its index.
  for (int i = 0; i < 20; ++i) OnCollision(Object(i), i, 0);
  CreateColPairs();
  world->SetGravity(0, 0);
  for (int i = 0; i < 20; ++i) ASSERT_EQ(world->BuildCollisionBits(i), i);
  // Slots 17 and 19 lie beyond a 16-bit category. Objects 17 and 19 share no pair and stay apart,
  // while two instances of 19 touch.
  CInstance* a17 = Body(17, 0, 0);
  CInstance* a19 = Body(19, 8, 0);
  CInstance* b19 = Body(19, 200, 0);
  CInstance* c19 = Body(19, 208, 0);
  world->Update(30, false);
  EXPECT_FALSE(Touching(a17, a19));
  EXPECT_TRUE(Touching(b19, c19));
}

TEST_F(PhysicsWorldTest, PairTouchingThroughTwoSubStepsIsOneRecordWithTwoManifolds) {
  // Update speed 60 at 30 steps per second gives two sub-steps.
  World(0.1f, 60);
  CObjectTW* box = Object(0, "obj_box");
  CObjectTW* floor = Object(1, "obj_floor");
  OnCollision(box, 1, 0);
  OnCollision(floor, 0, 1);
  CreateColPairs();
  CInstance* resting = Body(0, 0, 0);
  CInstance* ground = Body(1, 0, 10, 0.0f, 10.0f);
  int manifolds = 0, points = 0;
  // The hook reads the record while the event runs, the only time a current contact exists.
  CompiledEvents::Hooks()[0] = [&](CInstance* self, CInstance*) {
    manifolds = world->GetValidCollisionData(self)->m_manifoldCount;
    points = world->GetCurrentContactPointCount(self);
  };
  world->Update(30, false);
  ASSERT_EQ(Steps().size(), 2u);
  const auto events = Events();
  ASSERT_EQ(events.size(), 2u);
  const std::set<std::pair<CInstance*, CInstance*>> both{{resting, ground}, {ground, resting}};
  EXPECT_EQ(std::set(events.begin(), events.end()), both);
  // One record holds the pair across both sub-steps, with one manifold from each sub-step, and
  // each box-on-floor manifold has two points.
  EXPECT_EQ(manifolds, 2);
  EXPECT_EQ(points, 4);  // two points in each sub-step
  // Both are cleared once the events have been dispatched.
  EXPECT_EQ(world->m_pCurrentContact, nullptr);
  EXPECT_EQ(world->m_contacts.m_count, 0);
}

TEST_F(PhysicsWorldTest, ContactPointsWalkTheManifoldsInOrder) {
  World();
  Object(0);
  CreateColPairs();
  CInstance* a = Body(0, 0, 0);
  CInstance* b = Body(0, 100, 0);
  ContactRecord record;
  record.m_manifoldCount = 2;
  record.m_pFixtureA = BodyOf(a)->GetFixtureList();
  record.m_pFixtureB = BodyOf(b)->GetFixtureList();
  // Manifold 0 has one point, so its second point (99,99) is never reached; indices 1 and 2 are
  // the two points of manifold 1. Positions come back times 10, from metres to pixels, while
  // normals come back unscaled.
  record.m_manifolds[0].pointCount = 1;
  record.m_manifolds[1].pointCount = 2;
  record.m_worldManifolds[0] = {b2Vec2(1, 0), {b2Vec2(1, 2), b2Vec2(99, 99)}};
  record.m_worldManifolds[1] = {b2Vec2(0, -1), {b2Vec2(3, 4), b2Vec2(5, 6)}};
  world->m_pCurrentContact = &record;
  struct Case {
    int index;
    bool found;
    float x, y, nx, ny;
  };
  for (const Case& c : {Case{0, true, 10, 20, 1, 0}, Case{1, true, 30, 40, 0, -1}, Case{2, true, 50, 60, 0, -1},
                        Case{3, false, 7, 7, 7, 7}, Case{-1, false, 7, 7, 7, 7}}) {
    SCOPED_TRACE(c.index);
    // The value 7 is a marker: a miss must leave all four outputs untouched.
    float x = 7, y = 7, nx = 7, ny = 7;
    EXPECT_EQ(world->GetCurrentContactPosition(b, c.index, x, y), c.found);
    EXPECT_EQ(world->GetCurrentContactNormal(b, c.index, nx, ny), c.found);
    EXPECT_NEAR(x, c.x, 1e-4f);
    EXPECT_NEAR(y, c.y, 1e-4f);
    EXPECT_EQ(nx, c.nx);
    EXPECT_EQ(ny, c.ny);
  }
  // Instance a is on fixture A, and 1 + 2 manifold points gives 3; either side of the record
  // answers.
  EXPECT_EQ(world->GetCurrentContactPointCount(a), 3);
  CInstance* outsider = Body(0, 300, 0);
  EXPECT_EQ(world->GetCurrentContactPointCount(outsider), 0);
  world->m_pCurrentContact = nullptr;
  // With no current contact there is nothing to count.
  EXPECT_EQ(world->GetCurrentContactPointCount(a), 0);
}

TEST_F(PhysicsWorldTest, NinthManifoldOfAPairIsDroppedWithAWarning) {
  World();
  OnCollision(Object(0), 0, 0);
  CreateColPairs();
  Body(0, 0, 0);
  Body(0, 8, 0);
  // The listener is detached, so the step fills no records; the test pushes the contact by hand.
  world->m_pWorld->SetContactListener(nullptr);
  world->m_pWorld->Step(1.0f / 30, 10, 10);
  b2Contact* contact = world->m_pWorld->GetContactList();
  ASSERT_NE(contact, nullptr);
  ASSERT_TRUE(contact->IsTouching());
  // Pushing the same contact CONTACT_MANIFOLDS times fills one record's manifolds.
  for (int i = 0; i < CONTACT_MANIFOLDS; ++i) ASSERT_NE(world->m_contacts.Push(contact), nullptr);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(world->m_contacts.Push(contact), nullptr);
  // This warning goes to standard output, not to the error output.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "WARNING: Too many manifolds in collision\n");
  EXPECT_EQ(world->m_contacts.m_count, 1);
  EXPECT_EQ(world->m_contacts.m_pRecords[0].m_manifoldCount, CONTACT_MANIFOLDS);
  // The records are popped until none remain, and the world's own listener is restored.
  while (world->m_contacts.Pop() != nullptr) {
  }
  world->m_pWorld->SetContactListener(world->m_pContactListener);
}

TEST_F(PhysicsWorldTest, RecordsGoNewestFirstAndSkipRemovedFixtures) {
  World();
  CObjectTW* obj = Object(0);
  OnCollision(obj, 0, 0);
  CreateColPairs();
  world->SetGravity(0, 0);
  CInstance* a1 = Body(0, 0, 0);
  CInstance* b1 = Body(0, 8, 0);
  CInstance* a2 = Body(0, 200, 0);
  CInstance* b2 = Body(0, 208, 0);
  CInstance* a3 = Body(0, 400, 0);
  CInstance* b3 = Body(0, 408, 0);
  world->m_pWorld->SetContactListener(nullptr);
  world->m_pWorld->Step(1.0f / 30, 10, 10);
  world->m_pWorld->SetContactListener(world->m_pContactListener);
  auto contactOf = [&](CInstance* x) {
    for (b2Contact* c = world->m_pWorld->GetContactList(); c != nullptr; c = c->GetNext())
      if (c->GetFixtureA()->GetBody() == BodyOf(x) || c->GetFixtureB()->GetBody() == BodyOf(x)) return c;
    return static_cast<b2Contact*>(nullptr);
  };
  for (CInstance* x : {a1, a2, a3}) ASSERT_NE(contactOf(x), nullptr);
  // The pairs are registered in the order 1, 3, 2.
  for (CInstance* x : {a1, a3, a2}) world->RegisterContactResult(contactOf(x));
  // Pair 3's fixture is invalidated, so its record is skipped at dispatch.
  world->InvalidateFixture(BodyOf(b3)->GetFixtureList());
  // A's event destroys B: B's event still runs, with B as self.
  CompiledEvents::Hooks()[0] = [&](CInstance* self, CInstance* other) {
    if (self == a2 || self == b2) Command_Destroy(other);
  };
  world->DispatchContactEvents();
  std::vector<CInstance*> selves;
  for (const auto& e : Events()) selves.push_back(e.first);
  ASSERT_EQ(selves.size(), 4u);
  // Newest first: pair 2, registered last, runs before pair 1, and pair 3 never runs. The order
  // within a pair is left open.
  EXPECT_EQ(std::set({selves[0], selves[1]}), std::set({a2, b2}));
  EXPECT_EQ(std::set({selves[2], selves[3]}), std::set({a1, b1}));
  // The destroy commands only marked the instances during dispatch.
  EXPECT_TRUE(a2->IsMarked() && b2->IsMarked());
}

TEST_F(PhysicsWorldTest, SensorRaisesEventsAndNeverPushes) {
  World();
  CObjectTW* sensor = Object(0, "obj_sensor");
  CObjectTW* box = Object(1, "obj_box");
  OnCollision(sensor, 1, 0);
  OnCollision(box, 0, 1);
  CreateColPairs();
  world->SetGravity(0, 0);
  CInstance* s = Body(0, 0, 0, 1.0f, 10.0f, true);
  // The box overlaps the sensor by 5 pixels, and gravity is zero.
  CInstance* b = Body(1, 5, 0);
  world->Update(30, false);
  const auto events = Events();
  ASSERT_EQ(events.size(), 2u);
  // Each event's other is the next event's self, so the two events are the two sides of one pair.
  EXPECT_EQ(events[0].second, events[1].first);
  EXPECT_EQ(BodyOf(b)->GetLinearVelocity(), b2Vec2(0, 0));
  EXPECT_EQ(BodyOf(s)->GetLinearVelocity(), b2Vec2(0, 0));
  EXPECT_FLOAT_EQ(b->i_x, 5.0f);
  EXPECT_FLOAT_EQ(s->i_x, 0.0f);
}

TEST_F(PhysicsWorldTest, FailedChecksReportOnlyInDebugMode) {
  World();
  // Debug mode starts off: the NaN check fails silently and the call is skipped.
  std::string out = CaptureErrorOutput([&] { world->SetGravity(NAN, 1.0f); });
  EXPECT_EQ(out, "");
  EXPECT_EQ(world->m_pWorld->GetGravity(), b2Vec2(0.0f, 10.0f));  // the call was skipped
  // A trace message is dropped while debug mode is off.
  CPhysicsWorld::SetTraceMsg("dropped while the hook is off");
  EXPECT_STREQ(CPhysicsWorld::ms_debugTraceMsg, "");
  CPhysicsWorld::SetDebugMode(true);
  CPhysicsWorld::SetTraceMsg("obj_ship step");
  out = CaptureErrorOutput([&] { world->SetGravity(NAN, 1.0f); });
  // The trace message is appended to the report.
  EXPECT_TRUE(IsLoggedReport(out, "Gravity must be a finite vector obj_ship step")) << out;
  EXPECT_EQ(world->m_pWorld->GetGravity(), b2Vec2(0.0f, 10.0f));
  // A passing check prints nothing, even in debug mode.
  EXPECT_TRUE(CaptureErrorOutput([] { EXPECT_TRUE(CPhysicsWorld::Check(true, L"fine")); }).empty());
  CPhysicsWorld::SetTraceMsg(std::string(600, 't').c_str());
  // The message keeps at most 511 characters of the 600 given.
  EXPECT_EQ(std::string(CPhysicsWorld::ms_debugTraceMsg), std::string(511, 't'));
  CPhysicsWorld::SetDebugMode(true);  // switching on again empties the message
  EXPECT_STREQ(CPhysicsWorld::ms_debugTraceMsg, "");
}

TEST_F(PhysicsWorldTest, WorldOfARoomThatIsNotCurrentReleasesItsInstances) {
  CRoom persistent;
  persistent.m_pPhysicsWorld = World();
  Object(0);
  CreateColPairs();
  // The persistent room is current while the bodies and joint are made, so JointBetween registers
  // in its world.
  Run_Room = &persistent;
  CInstance* a = Body(0, 0, 0);
  CInstance* b = Body(0, 50, 0);
  const int joint = JointBetween(a, b);
  ASSERT_GT(joint, 0);
  Run_Room = &room;  // another room is current
  persistent.m_pPhysicsWorld = nullptr;
  delete world;
  world = nullptr;
  // Deleting the world released both instances' bodies and the joint between them.
  EXPECT_EQ(a->m_pPhysicsObject, nullptr);
  EXPECT_EQ(b->m_pPhysicsObject, nullptr);
  EXPECT_EQ(CPhysicsJointFactory::FindJoint(static_cast<uint32_t>(joint)), nullptr);
  // The instances go later without touching the freed world (the sanitizer would see it).
}

}  // namespace
