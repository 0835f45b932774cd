// Joints of the physics world: the nine kinds with their values by number (pixels out, metres in where the
// numbers say so), motors, gears, and the values the library would refuse.
#include <box2d/b2_body.h>
#include <box2d/b2_joint.h>
#include <box2d/b2_revolute_joint.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "code/error.h"
#include "core/memory_manager.h"
#include "physics/physics_fixture.h"
#include "physics/physics_joint.h"
#include "physics/physics_object.h"
#include "physics/physics_world.h"
#include "room/room.h"
#include "runner/instance/instance.h"
#include "runner/step/instance_change.h"
#include "support/error_capture.h"
#include "support/shared_state.h"
#include "physics_room.h"

namespace {

// Factor between the revolute limits given at creation and what numbers 19 and 20 read back: a
// lower limit created as -0.5 reads -0.5 × 57.295776 ≈ -28.648. The weld case uses the inverse
// factor with its sign flipped, so a creation value of 30 reads back from number 8 as about
// -0.5236.
constexpr float kDeg = 57.295776f;

// Every test gets a zero-gravity world and three dynamic 1 kg boxes at pixel x 100, 200 and 300 on
// y 100. The world is a member rather than heap-allocated, so TearDown only unhooks it from the
// room.
class PhysicsJointTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // This runs first because it resets shared state and makes `room` current; the world is hooked
    // to the room only after that.
    StartPhysicsRoom(room);
    room.m_pPhysicsWorld = &world;
    // With gravity zero before any body exists, nothing moves in a step unless a joint or motor
    // moves it.
    world.SetGravity(0, 0);
    a = Body(100, 100);
    b = Body(200, 100);
    c = Body(300, 100);
  }
  void TearDown() override {
    // The instances, with their bodies, go while the world member still exists, because members
    // are destroyed only after TearDown returns.
    for (CInstance* inst : made) delete inst;
    made.clear();
    // The room is emptied and unhooked from this fixture's world, and the current room is cleared,
    // so no shared pointer outlives the fixture's members.
    room.m_Active = CInstanceList();
    room.m_pPhysicsWorld = nullptr;
    Run_Room = nullptr;
    InstanceQueues_Clear();
    ResetSharedState();
  }
  // Makes an instance with the next id (the first is 100001, the third 100003) and binds a box of
  // half size 0.5 and density 1 to it, which gives the 1 kg mass the reaction test asserts. It
  // returns the physics object that the binding left on the instance.
  CPhysicsObject* Body(float x, float y) {
    auto* inst = new CInstance(x, y, 100001 + static_cast<int>(made.size()), -1, false);
    made.push_back(inst);
    CPhysicsFixture* f = CPhysicsFixtureFactory::CreateFixture();
    f->SetBoxShape(0.5f, 0.5f);
    f->m_def.density = 1.0f;
    // The last two arguments are offsets of 0, so the body sits at the instance position: x 100
    // pixels becomes 10 metres at the world's 0.1 scale.
    world.CreateBody(f, inst, 0, 0);
    // The definition is destroyed as soon as the body exists, so CreateBody must already have
    // taken what it needs from it.
    CPhysicsFixtureFactory::DestroyFixture(f->m_id);
    return inst->m_pPhysicsObject;
  }
  // Looks a joint up by the int id that the Create calls return; a refused creation's -1 becomes
  // the largest uint32_t through the cast.
  static CPhysicsJoint* Joint(int id) { return CPhysicsJointFactory::FindJoint(static_cast<uint32_t>(id)); }
  // Every value 0 to 24, and two numbers outside.
  static std::vector<float> Values(const CPhysicsJoint* joint) {
    // The upper bound is inclusive, so PHYSICS_JOINT_VALUES itself is read as the upper
    // out-of-range number next to -1. Two snapshots then compare element by element.
    std::vector<float> values;
    for (int n = -1; n <= PHYSICS_JOINT_VALUES; ++n) values.push_back(joint->GetValue(n));
    return values;
  }

  CRoom room;
  // Scale 0.1 metres per pixel and update speed 30. The reaction test compares against a world of
  // 60, so it depends on this 30.
  CPhysicsWorld world{0.1f, 30};
  std::vector<CInstance*> made;
  CPhysicsObject* a = nullptr;
  CPhysicsObject* b = nullptr;
  CPhysicsObject* c = nullptr;
};

TEST_F(PhysicsJointTest, EveryKindReadsItsOwnValuesAndZeroForTheRest) {
  struct Case {
    const char* name;
    int id;
    int kind;
    std::map<int, float> values;  // numbers 7 to 24 not listed read 0
  };
  // Created before the table so the gear case can take its id. Its 7 and 3 come back under numbers
  // 10 and 7, and the enabled limits make number 21 read 1.
  const int revolute = world.CreateRevoluteJoint(a, b, 150, 100, -0.5f, 0.5f, true, 7, 3, true, false);
  const Case cases[] = {
      {"revolute", revolute, PHYSICS_JOINT_REVOLUTE, {{7, 3}, {10, 7}, {19, -0.5f * kDeg}, {20, 0.5f * kDeg}, {21, 1}}},
      {"prismatic", world.CreatePrismaticJoint(a, b, 150, 100, 1, 0, -10, 10, true, 5, 2, true, false),
       PHYSICS_JOINT_PRISMATIC, {{7, 2}, {14, 5}}},
      {"distance", world.CreateDistanceJoint(a, b, 100, 100, 200, 100, false), PHYSICS_JOINT_DISTANCE, {{15, 100}}},
      {"pulley", world.CreatePulleyJoint(a, b, 100, 0, 200, 0, 0, 0, 0, 0, 1, false), PHYSICS_JOINT_PULLEY,
       {{15, 100}, {16, 100}}},
      {"wheel", world.CreateWheelJoint(a, b, 150, 100, 0, 1, true, 4, 6, 2, 0.5f, false), PHYSICS_JOINT_WHEEL,
       {{7, 6}, {10, 4}, {17, 0.5f}, {18, 2}}},
      {"weld", world.CreateWeldJoint(a, b, 150, 100, 30, 3, 0.25f, false), PHYSICS_JOINT_WELD,
       {{8, 30 * -0.017453292f}, {17, 0.25f}, {18, 3}}},
      {"friction", world.CreateFrictionJoint(a, b, 150, 100, 8, 9, false), PHYSICS_JOINT_FRICTION, {{23, 9}, {24, 8}}},
      {"rope", world.CreateRopeJoint(a, b, 100, 100, 200, 100, 150, false), PHYSICS_JOINT_ROPE, {{22, 150}}},
      {"gear", world.CreateGearJoint(Joint(revolute),
                                     Joint(world.CreateRevoluteJoint(b, c, 250, 100, 0, 0, false, 0, 0, false, false)),
                                     2),
       PHYSICS_JOINT_GEAR, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPhysicsJoint* joint = Joint(c.id);
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->m_kind, c.kind);
    // The tolerance of 1e-3 absorbs the float rounding of the kDeg products and of the pixel
    // conversions.
    for (int n = 7; n <= 24; ++n) {
      const auto found = c.values.find(n);
      EXPECT_NEAR(joint->GetValue(n), found != c.values.end() ? found->second : 0.0f, 1e-3f) << n;
    }
    // Each of the nine kinds, gear included, reads 0 for both numbers outside the range.
    EXPECT_EQ(joint->GetValue(-1), 0.0f);
    EXPECT_EQ(joint->GetValue(25), 0.0f);
    EXPECT_EQ(joint->GetValue(PHYSICS_JOINT_VALUE_REACTION_FORCE_X), 0.0f);  // nothing solved yet
  }
  // Anchors read in pixels.
  const CPhysicsJoint* distance = Joint(cases[2].id);
  // The anchors were given as (100,100) and (200,100) pixels and come back in pixels, not as 10
  // and 20 metres.
  EXPECT_NEAR(distance->GetValue(PHYSICS_JOINT_VALUE_ANCHOR_1_X), 100.0f, 1e-3f);
  EXPECT_NEAR(distance->GetValue(PHYSICS_JOINT_VALUE_ANCHOR_1_Y), 100.0f, 1e-3f);
  EXPECT_NEAR(distance->GetValue(PHYSICS_JOINT_VALUE_ANCHOR_2_X), 200.0f, 1e-3f);
  // After a step a motor works: the revolute joint's angle moves (radians) and its torque shows.
  world.Update(30, false);
  // Gravity is zero, so only the enabled motor can have turned the joint away from 0.
  EXPECT_NE(Joint(revolute)->GetValue(PHYSICS_JOINT_VALUE_ANGLE), 0.0f);
}

TEST_F(PhysicsJointTest, SettersChangeOnlyTheirKindsValues) {
  struct Set {
    int number;
    float value;
    float reads;  // what the same number then reads
  };
  struct Case {
    const char* name;
    int id;
    std::vector<Set> sets;
  };
  // Numbers 15 (distance) and 22 (rope) are taken in metres and read in pixels at scale 0.1: 50
  // reads 500 and 20 reads 200. Revolute number 21 reads 1 after 1 but 0 after 0.4. The pulley has
  // no settable number, so the whole range must leave it unchanged.
  const Case cases[] = {
      {"revolute", world.CreateRevoluteJoint(a, b, 150, 100, -1, 1, false, 0, 0, false, false),
       {{7, 4, 4}, {10, 5, 5}, {19, -45, -45}, {20, 45, 45}, {21, 1, 1}, {21, 0.4f, 0}}},
      {"prismatic", world.CreatePrismaticJoint(a, b, 150, 100, 1, 0, 0, 0, false, 0, 0, false, false),
       {{7, 4, 4}, {14, 6, 6}}},
      {"distance", world.CreateDistanceJoint(a, b, 100, 100, 200, 100, false),
       {{15, 50, 500}, {17, 0.5f, 0.5f}, {18, 2, 2}}},
      {"wheel", world.CreateWheelJoint(a, b, 150, 100, 0, 1, false, 0, 0, 0, 0, false),
       {{7, 4, 4}, {10, 5, 5}, {17, 0.5f, 0.5f}, {18, 2, 2}}},
      {"weld", world.CreateWeldJoint(a, b, 150, 100, 0, 0, 0, false), {{17, 0.5f, 0.5f}, {18, 2, 2}}},
      {"rope", world.CreateRopeJoint(a, b, 100, 100, 200, 100, 150, false), {{22, 20, 200}}},
      {"friction", world.CreateFrictionJoint(a, b, 150, 100, 0, 0, false), {{23, 3, 3}, {24, 4, 4}}},
      {"pulley", world.CreatePulleyJoint(a, b, 100, 0, 200, 0, 0, 0, 0, 0, 1, false), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPhysicsJoint* joint = Joint(c.id);
    ASSERT_NE(joint, nullptr);
    // operator[] yields false for any number never inserted, which includes -1 and the upper
    // bound.
    std::map<int, bool> settable;
    for (const Set& s : c.sets) {
      joint->SetValue(s.number, s.value);
      EXPECT_NEAR(joint->GetValue(s.number), s.reads, 1e-3f) << s.number;
      settable[s.number] = true;
    }
    // Every other number is ignored.
    const std::vector<float> before = Values(joint);
    for (int n = -1; n <= PHYSICS_JOINT_VALUES; ++n)
      if (!settable[n]) joint->SetValue(n, 0.25f);
    EXPECT_EQ(Values(joint), before);
  }
}

TEST_F(PhysicsJointTest, MotorsWakeAndSwitchOnlyOnMotorKinds) {
  // The bodies are put to sleep before the joint exists, so the checks below show that creating it
  // woke them.
  for (CPhysicsObject* body : {a, b}) body->m_pBody->SetAwake(false);
  const int revolute = world.CreateRevoluteJoint(a, b, 150, 100, 0, 0, false, 1, 1, false, false);
  EXPECT_TRUE(a->m_pBody->IsAwake());
  EXPECT_TRUE(b->m_pBody->IsAwake());
  Joint(revolute)->EnableMotor(true);
  // The cast holds only because this id came from CreateRevoluteJoint.
  EXPECT_TRUE(static_cast<b2RevoluteJoint*>(Joint(revolute)->m_pJoint)->IsMotorEnabled());
  const int weld = world.CreateWeldJoint(a, c, 150, 100, 0, 0, 0, false);
  // The bodies sleep again after the weld is made, because creating it could itself have woken
  // them.
  for (CPhysicsObject* body : {a, c}) body->m_pBody->SetAwake(false);
  Joint(weld)->EnableMotor(true);
  EXPECT_FALSE(a->m_pBody->IsAwake());  // not a motor kind: left alone
}

TEST_F(PhysicsJointTest, GearsCoupleRevoluteOrPrismaticJointsOnly) {
  const int revolute = world.CreateRevoluteJoint(a, b, 150, 100, 0, 0, false, 0, 0, false, false);
  const int distance = world.CreateDistanceJoint(b, c, 200, 100, 300, 100, false);
  // The count is taken before the refused gear, so a refusal that still built a library joint
  // would change it.
  const int count = world.m_pWorld->GetJointCount();
  EXPECT_EQ(world.CreateGearJoint(Joint(revolute), Joint(distance), 1), -1);
  EXPECT_EQ(world.m_pWorld->GetJointCount(), count);
  // Two joints with the same second body give the gear one body twice: refused, nothing made.
  const int sharing = world.CreateRevoluteJoint(c, b, 250, 100, 0, 0, false, 0, 0, false, false);
  EXPECT_EQ(world.CreateGearJoint(Joint(revolute), Joint(sharing), 1), -1);
  // Only the sharing revolute joint was added.
  EXPECT_EQ(world.m_pWorld->GetJointCount(), count + 1);
  // This joint also touches b, but as its first body, so the pair with the a-b joint is accepted.
  const int second = world.CreateRevoluteJoint(b, c, 250, 100, 0, 0, false, 0, 0, false, false);
  const int gear = world.CreateGearJoint(Joint(revolute), Joint(second), 1);
  // Ids grow with creation order, so the gear's id exceeds that of the joint made just before it.
  EXPECT_GT(gear, second);
  // A coupled joint's deletion takes its gear along first.
  EXPECT_TRUE(world.DeleteJoint(revolute));
  EXPECT_EQ(Joint(gear), nullptr);
  EXPECT_NE(Joint(second), nullptr);
  // One step after the deletion runs the world with only the joints that remain.
  world.Update(30, false);
}

TEST_F(PhysicsJointTest, RefusedValuesNeverEndTheProcess) {
  const int revolute = world.CreateRevoluteJoint(a, b, 150, 100, -0.5f, 0.5f, true, 0, 0, false, false);
  const int friction = world.CreateFrictionJoint(a, b, 150, 100, 1, 1, false);
  const int distance = world.CreateDistanceJoint(a, b, 100, 100, 200, 100, false);
  struct Case {
    const char* name;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"pulley ratio 0", [&] { EXPECT_EQ(world.CreatePulleyJoint(a, b, 100, 0, 200, 0, 0, 0, 0, 0, 0, false), -1); }},
      {"lower limit above the upper",
       [&] {
         // 60 lies above the upper limit of 0.5 × kDeg ≈ 28.65, so the set is refused and the
         // lower limit keeps its created value.
         Joint(revolute)->SetValue(PHYSICS_JOINT_VALUE_LOWER_ANGLE_LIMIT, 60);
         EXPECT_NEAR(Joint(revolute)->GetValue(PHYSICS_JOINT_VALUE_LOWER_ANGLE_LIMIT), -0.5f * kDeg, 1e-3f);
         // A lower limit of 1 above an upper limit of -1 at creation yields no joint.
         EXPECT_EQ(world.CreateRevoluteJoint(a, b, 150, 100, 1, -1, true, 0, 0, false, false), -1);
       }},
      {"negative friction maximum",
       [&] {
         Joint(friction)->SetValue(PHYSICS_JOINT_VALUE_MAX_FORCE, -1);
         // The friction joint was created with both values at 1, and the refused -1 leaves 1 in
         // place.
         EXPECT_EQ(Joint(friction)->GetValue(PHYSICS_JOINT_VALUE_MAX_FORCE), 1.0f);
       }},
      {"NaN value",
       [&] {
         Joint(distance)->SetValue(PHYSICS_JOINT_VALUE_LENGTH_1, NAN);
         // NaN is refused, and the length keeps its 100 pixels, the distance between the created
         // anchors.
         EXPECT_NEAR(Joint(distance)->GetValue(PHYSICS_JOINT_VALUE_LENGTH_1), 100.0f, 1e-3f);
         EXPECT_EQ(world.CreateDistanceJoint(a, b, NAN, 0, 0, 0, false), -1);
       }},
      {"one body twice", [&] { EXPECT_EQ(world.CreateWeldJoint(a, a, 100, 100, 0, 0, 0, false), -1); }},
  };
  // Each case runs twice on the same joints. With debug mode off a refusal prints nothing; with it
  // on, the refusal is reported through the error output with the marker below. Either way the
  // test goes on.
  for (bool debug : {false, true}) {
    CPhysicsWorld::SetDebugMode(debug);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (debug ? " (debug)" : ""));
      const std::string out = CaptureErrorOutput(c.run);
      if (debug) EXPECT_NE(out.find("ERROR!!! :: "), std::string::npos) << out;
      else EXPECT_EQ(out, "");
    }
  }
  // A step after all the refusals, still in debug mode, runs the world with only the accepted
  // joints.
  world.Update(30, false);
}

// The reaction values are the solved step's impulses times the update speed of the current room's world: a
// rigid weld holding a 1 kg box 10 metres beside its static anchor under a gravity of 10 gives the box's
// weight as the force and the weight times the lever as the torque.
TEST_F(PhysicsJointTest, ReactionValuesAfterASolvedStepHoldTheWeight) {
  // The body is built by hand rather than through Body, which would set density 1.
  auto* inst = new CInstance(100, 100, 100001 + static_cast<int>(made.size()), -1, false);
  made.push_back(inst);
  CPhysicsFixture* f = CPhysicsFixtureFactory::CreateFixture();
  f->SetBoxShape(0.5f, 0.5f);  // density 0: static
  world.CreateBody(f, inst, 0, 0);
  CPhysicsFixtureFactory::DestroyFixture(f->m_id);
  CPhysicsObject* anchor = inst->m_pPhysicsObject;
  ASSERT_EQ(anchor->m_pBody->GetType(), b2_staticBody);
  ASSERT_NEAR(b->m_pBody->GetMass(), 1.0f, 1e-5f);

  // The weld is anchored at the static body's own centre (100,100), 100 pixels, or 10 metres, from
  // b's centre at (200,100).
  CPhysicsJoint* weld = Joint(world.CreateWeldJoint(anchor, b, 100, 100, 0, 0, 0, false));
  ASSERT_NE(weld, nullptr);
  for (int n = PHYSICS_JOINT_VALUE_REACTION_FORCE_X; n <= PHYSICS_JOINT_VALUE_REACTION_TORQUE; ++n)
    EXPECT_EQ(weld->GetValue(n), 0.0f) << n;  // nothing solved yet
  world.SetGravity(0, 10);
  // Gravity starts only now, and 60 updates let the weld settle holding the box. The last step's
  // impulses then carry the static load: force y of -10 (1 kg × 10) and torque of -100 (10 × 10
  // metres).
  for (int i = 0; i < 60; ++i) world.Update(30, false);
  EXPECT_NEAR(weld->GetValue(PHYSICS_JOINT_VALUE_REACTION_FORCE_X), 0.0f, 0.2f);
  EXPECT_NEAR(weld->GetValue(PHYSICS_JOINT_VALUE_REACTION_FORCE_Y), -10.0f, 0.2f);
  EXPECT_NEAR(weld->GetValue(PHYSICS_JOINT_VALUE_REACTION_TORQUE), -100.0f, 2.0f);

  // Read while another room with a world of twice the update speed is current, the same impulses count
  // twice; without a world in the current room they read 0.
  CRoom other;
  CPhysicsWorld faster(0.1f, 60);
  other.m_pPhysicsWorld = &faster;
  // Only the current room changes; the weld still belongs to `world`.
  Run_Room = &other;
  EXPECT_NEAR(weld->GetValue(PHYSICS_JOINT_VALUE_REACTION_FORCE_Y), -20.0f, 0.4f);
  EXPECT_NEAR(weld->GetValue(PHYSICS_JOINT_VALUE_REACTION_TORQUE), -200.0f, 4.0f);
  other.m_pPhysicsWorld = nullptr;
  EXPECT_EQ(weld->GetValue(PHYSICS_JOINT_VALUE_REACTION_FORCE_Y), 0.0f);
  // The fixture's room is made current again before `other` and `faster`, both locals, are
  // destroyed at the end of the scope.
  Run_Room = &room;
}

}  // namespace
