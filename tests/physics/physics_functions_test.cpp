// The physics script functions: their check orders and messages, the pixel and degree conversions, binding
// over targets, overlap tests and the joint functions' instance lookup.
#include "physics/physics_functions.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_revolute_joint.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "code/constant.h"
#include "physics/physics_debug_render.h"
#include "physics/physics_object.h"
#include "physics/physics_scene.h"

namespace {

using Outcome = PhysicsOutcome;

// Forwards to CallPhysics unchanged, so most tests can leave out the "other" instance, which is
// nullptr unless given.
Outcome Call(BuiltinRoutine routine, CInstance* self, std::vector<double> values, CInstance* other = nullptr) {
  return CallPhysics(routine, self, std::move(values), other);
}

// Open() takes no scale here; the tests below read the world's scale as 0.1 metres per pixel (30
// pixels become a radius of 3, and the scale reads 0.1 after a refused change).
class PhysicsFunctionsTest : public ::testing::Test, protected PhysicsScene {
 protected:
  void SetUp() override { Open(); }
  void TearDown() override { Close(); }
};

TEST_F(PhysicsFunctionsTest, WorldCreateKeepsTheBodiesAndChangesOnlyScaleAndSpeed) {
  CInstance* ball = Instance(100, 50);
  ASSERT_EQ(Call(F_PhysicsBindFixture, ball, {double(Box(5, 1)), -1}).result, 0);
  CPhysicsWorld* before = &World();
  // Set before the call so the world's update rate can be seen to follow the room speed, 40,
  // rather than keep its old rate.
  room.m_speed = 40;
  EXPECT_EQ(Call(F_PhysicsCreateWorld, nullptr, {0.2}).out, "");
  EXPECT_EQ(&World(), before);
  EXPECT_FLOAT_EQ(World().m_pixelToMetreScale, 0.2f);
  EXPECT_EQ(World().m_updateRate, 40);
  // The body keeps its metres: the instance jumps to half its pixel position on the next step.
  World().SetGravity(0, 0);
  // Before the call the ball at x = 100 pixels sat at 10 metres (scale 0.1). The body keeps 10
  // metres, so at scale 0.2 the step moves the instance to 10 / 0.2 = 50 pixels.
  World().Update(40, false);
  EXPECT_NEAR(ball->i_x, 50.0f, 1e-3f);

  // A scale the world cannot divide by changes nothing; without a room nothing is made.
  Call(F_PhysicsCreateWorld, nullptr, {0});
  EXPECT_FLOAT_EQ(World().m_pixelToMetreScale, 0.2f);
  // With no running room, both world creation and gravity report the missing room instead of
  // touching the world.
  Run_Room = nullptr;
  EXPECT_TRUE(IsLoggedReport(Call(F_PhysicsCreateWorld, nullptr, {0.1}).out, kPhysicsNoRoom));
  EXPECT_TRUE(IsLoggedReport(Call(F_PhysicsSetGravity, nullptr, {0, 1}).out, kPhysicsNoRoom));
  Run_Room = &room;
  // A room without a world gets one at the room speed.
  CPhysicsWorld* old = room.m_pPhysicsWorld;
  // The world is taken away by hand. The update speed reports the shared no-world text, while
  // pause reports its own text naming physics_pause_enable.
  room.m_pPhysicsWorld = nullptr;
  EXPECT_TRUE(IsLoggedReport(Call(F_PhysicsSetUpdateSpeed, nullptr, {30}).out, kPhysicsNoWorld));
  EXPECT_TRUE(
      IsLoggedReport(Call(F_PhysicsPause, nullptr, {1}).out,
                     "physics_pause_enable() The current room does not have a physics world representation"));
  // With the room still there but no world, creation builds a new world. It takes the scale passed
  // in and the room speed of 40 as its update rate.
  Call(F_PhysicsCreateWorld, nullptr, {0.5});
  ASSERT_NE(room.m_pPhysicsWorld, nullptr);
  EXPECT_FLOAT_EQ(World().m_pixelToMetreScale, 0.5f);
  EXPECT_EQ(World().m_updateRate, 40);
  Call(F_PhysicsSetUpdateIterations, nullptr, {4});
  Call(F_PhysicsPause, nullptr, {1});
  EXPECT_EQ(World().m_iterations, 4);
  EXPECT_TRUE(World().m_paused);
  // The world made in this test is freed and the fixture's own world put back, so TearDown works
  // on the world it opened.
  delete room.m_pPhysicsWorld;
  room.m_pPhysicsWorld = old;
}

TEST_F(PhysicsFunctionsTest, FixtureSettersConvertAndReport) {
  // The routine's result is the new fixture definition's id, which the factory lookup turns back
  // into the definition.
  const int f = static_cast<int>(Call(F_PhysicsCreateFixture, nullptr, {}).result);
  CPhysicsFixture* def = CPhysicsFixtureFactory::FindFixture(f);
  ASSERT_NE(def, nullptr);
  // A negative friction is stored as 0.
  Call(F_PhysicsFixtureSetFriction, nullptr, {double(f), -1});
  EXPECT_EQ(def->m_def.friction, 0.0f);
  // The group keeps the integer's low 16 bits, signed.
  Call(F_PhysicsFixtureSetCollisionGroup, nullptr, {double(f), 0x18000});
  EXPECT_EQ(def->m_filter.group, -32768);
  Call(F_PhysicsFixtureSetCollisionGroup, nullptr, {double(f), -3});
  EXPECT_EQ(def->m_filter.group, -3);
  Call(F_PhysicsFixtureSetKinematic, nullptr, {double(f)});
  Call(F_PhysicsFixtureLinearDamping, nullptr, {double(f), 0.5});
  Call(F_PhysicsFixtureSetSensor, nullptr, {double(f), 1});
  EXPECT_TRUE(def->m_kinematic);
  EXPECT_EQ(def->m_linearDamping, 0.5f);
  EXPECT_TRUE(def->m_def.isSensor);
  // Pixels times the scale.
  Call(F_PhysicsFixtureSetCircleShape, nullptr, {double(f), 30});
  EXPECT_FLOAT_EQ(def->Shape()->m_radius, 3.0f);
  Call(F_PhysicsFixtureSetPolygonShape, nullptr, {double(f)});
  // Each point is converted as it is added, so the third point (10, 10) is stored with x = 1
  // metre.
  for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}})
    EXPECT_EQ(Call(F_PhysicsFixtureAddShapePoint, nullptr, {double(f), x, y}).out, "");
  EXPECT_FLOAT_EQ(def->m_points[2].x, 1.0f);
  // Switching back to a circle makes the next added point fail with the polygon-rules message.
  Call(F_PhysicsFixtureSetCircleShape, nullptr, {double(f), 30});
  EXPECT_TRUE(IsLoggedReport(
      Call(F_PhysicsFixtureAddShapePoint, nullptr, {double(f), 1, 1}).out,
      "The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points"));

  // Missing fixture first, then the world for the shapes that scale.
  for (BuiltinRoutine r :
       {F_PhysicsFixtureSetFriction, F_PhysicsFixtureSetCircleShape, F_PhysicsFixtureSetKinematic})
    EXPECT_TRUE(IsLoggedReport(Call(r, nullptr, {999, 1}).out, kPhysicsNoFixture));
  CPhysicsWorld* world = room.m_pPhysicsWorld;
  // Without a world the circle shape reports the world and leaves the earlier 3-metre radius
  // alone.
  room.m_pPhysicsWorld = nullptr;
  EXPECT_TRUE(
      IsLoggedReport(Call(F_PhysicsFixtureSetCircleShape, nullptr, {double(f), 5}).out, kPhysicsNoWorld));
  EXPECT_FLOAT_EQ(def->Shape()->m_radius, 3.0f);
  room.m_pPhysicsWorld = world;
  // Deleting a missing definition is silent.
  EXPECT_EQ(Call(F_PhysicsDeleteFixture, nullptr, {999}).out, "");
  Call(F_PhysicsDeleteFixture, nullptr, {double(f)});
  EXPECT_EQ(CPhysicsFixtureFactory::FindFixture(f), nullptr);
}

TEST_F(PhysicsFunctionsTest, BindingVisitsTheTargetsLiveInstances) {
  CInstance* a = Instance(100, 100);
  CInstance* b = Instance(200, 100);
  // The third argument puts c in object 1; a and b are made without it.
  CInstance* c = Instance(300, 100, 1);
  CInstance* dead = Instance(400, 100);
  // A marked instance is skipped by binding, so it never gets a physics object.
  dead->m_InstFlags |= INSTANCE_FLAG_MARKED;
  const int f = Box(5, 1);
  // Target -3 binds every live instance (a, b and c) and returns 0.
  EXPECT_EQ(Call(F_PhysicsBindFixture, a, {double(f), -3}).result, 0);  // all
  for (CInstance* inst : {a, b, c}) EXPECT_NE(inst->m_pPhysicsObject, nullptr);
  EXPECT_EQ(dead->m_pPhysicsObject, nullptr);
  // A second binding adds fixture 1 to the caller: "other" is the caller too; the offset is in pixels.
  EXPECT_EQ(Call(F_PhysicsBindFixtureExt, a, {double(f), -2, 10, 0}, b).result, 1);
  EXPECT_EQ(a->m_pPhysicsObject->m_nextFixtureIndex, 2);
  EXPECT_EQ(b->m_pPhysicsObject->m_nextFixtureIndex, 1);
  EXPECT_EQ(World().m_pWorld->GetBodyCount(), 3);

  // A missing fixture makes binding return -1 and log the no-fixture text.
  const Outcome missing = Call(F_PhysicsBindFixture, a, {999, -3});
  EXPECT_EQ(missing.result, -1);
  EXPECT_TRUE(IsLoggedReport(missing.out, kPhysicsNoFixture));
  EXPECT_EQ(Call(F_PhysicsBindFixture, a, {double(f), 7}).result, -1);  // no instance of object 7
  CPhysicsWorld* world = room.m_pPhysicsWorld;
  room.m_pPhysicsWorld = nullptr;
  // With no world, binding and removing both log the shared bind message; binding returns -1.
  const Outcome noWorld = Call(F_PhysicsBindFixture, a, {double(f), -1});
  EXPECT_EQ(noWorld.result, -1);
  EXPECT_TRUE(IsLoggedReport(noWorld.out, kPhysicsBind));
  EXPECT_TRUE(IsLoggedReport(Call(F_PhysicsRemoveFixture, a, {-1, 0}).out, kPhysicsBind));
  room.m_pPhysicsWorld = world;

  // Removing: the last visited instance's answer wins (c, which has no fixture 1), while a loses its
  // fixture 1.
  EXPECT_EQ(Call(F_PhysicsRemoveFixture, a, {-3, 1}).result, 0);
  EXPECT_EQ(a->m_pPhysicsObject->FindFixture(1), nullptr);
  // Target 1 is object 1, whose only bound instance is c. Removing its fixture 0 returns 1.
  EXPECT_EQ(Call(F_PhysicsRemoveFixture, a, {1, 0}).result, 1);
  EXPECT_EQ(c->m_pPhysicsObject->FindFixture(0), nullptr);
  // No instance of object 5 is visited, so the result is -1.
  EXPECT_EQ(Call(F_PhysicsRemoveFixture, a, {5, 0}).result, -1);  // nothing visited
}

TEST_F(PhysicsFunctionsTest, BodyFunctionsActOnTheCallersBody) {
  CInstance* ball = Instance(100, 100);
  CInstance* bare = Instance(200, 100);
  Call(F_PhysicsBindFixture, ball, {double(Box(5, 1)), -1});
  b2Body* body = ball->m_pPhysicsObject->m_pBody;
  // Material by fixture index: get from -1, set from 0; friction below 0 becomes 0.
  EXPECT_EQ(Call(F_PhysicsSetFriction, ball, {0, -2}).result, 0);
  EXPECT_EQ(Call(F_PhysicsGetFriction, ball, {0}).result, 0);
  Call(F_PhysicsSetRestitution, ball, {0, 0.5});
  EXPECT_FLOAT_EQ(static_cast<float>(Call(F_PhysicsGetRestitution, ball, {0}).result), 0.5f);
  Call(F_PhysicsSetDensity, ball, {0, 4});
  // Mass is density times area: 4 times a 1-square-metre box gives 4.
  EXPECT_FLOAT_EQ(body->GetMass(), 4.0f);                     // a 1 x 1 metre box
  // Fixture index 3 does not exist; the getter returns 0 and does not log the no-body text.
  EXPECT_EQ(Call(F_PhysicsGetDensity, ball, {3}).result, 0);  // no such fixture
  // The bare instance has no body. Getting returns -1 while setting returns 0, and both log the
  // no-body text.
  const Outcome get = Call(F_PhysicsGetDensity, bare, {0});
  EXPECT_EQ(get.result, -1);
  EXPECT_TRUE(IsLoggedReport(get.out, kPhysicsNoBody));
  const Outcome set = Call(F_PhysicsSetDensity, bare, {0, 1});
  EXPECT_EQ(set.result, 0);
  EXPECT_TRUE(IsLoggedReport(set.out, kPhysicsNoBody));

  // An impulse at a pixel point off the centre: metres in, so it also turns the body.
  Call(F_PhysicsApplyImpulse, ball, {100, 110, 4, 0});
  EXPECT_FLOAT_EQ(body->GetLinearVelocity().x, 1.0f);
  EXPECT_NE(body->GetAngularVelocity(), 0.0f);
  // Mass properties: the centre in pixels.
  Call(F_PhysicsSetMass, ball, {2, 10, 0, 5});
  EXPECT_FLOAT_EQ(body->GetMass(), 2.0f);
  EXPECT_FLOAT_EQ(body->GetLocalCenter().x, 1.0f);
  // Without a body that comes first; without a world next; torque only asks for the body.
  for (BuiltinRoutine r : {F_PhysicsApplyForce, F_PhysicsApplyLocalImpulse, F_PhysicsApplyAngularImpulse,
                           F_PhysicsApplyTorque, F_PhysicsSetMass})
    EXPECT_TRUE(IsLoggedReport(Call(r, bare, {1, 1, 1, 1}).out, kPhysicsNoBody));
  CPhysicsWorld* world = room.m_pPhysicsWorld;
  room.m_pPhysicsWorld = nullptr;
  // Without a world the local force reports the world, while torque, which only needs the body,
  // still runs silently.
  EXPECT_TRUE(IsLoggedReport(Call(F_PhysicsApplyLocalForce, ball, {1, 1, 1, 1}).out, kPhysicsNoWorld));
  EXPECT_EQ(Call(F_PhysicsApplyTorque, ball, {1}).out, "");
  room.m_pPhysicsWorld = world;
}

TEST_F(PhysicsFunctionsTest, OverlapTestPlacesTheCallersShapes) {
  CInstance* mover = Instance(100, 100);
  CInstance* wall = Instance(300, 100, 1);
  CInstance* bare = Instance(500, 100, 1);
  Call(F_PhysicsBindFixture, mover, {double(Box(10, 1)), -1});
  Call(F_PhysicsBindFixture, wall, {double(Box(10, 0)), -1});
  // Object 1 holds the wall and an instance without a body: the wall is hit first.
  EXPECT_EQ(Call(F_PhysicsTestOverlap, mover, {295, 100, 0, 1}).result, 1);
  EXPECT_EQ(Call(F_PhysicsTestOverlap, mover, {200, 100, 0, 1}).result, 0);
  // Turned by 45 degrees the box's corner reaches 14 pixels out.
  EXPECT_EQ(Call(F_PhysicsTestOverlap, mover, {277, 100, 0, 1}).result, 0);
  EXPECT_EQ(Call(F_PhysicsTestOverlap, mover, {277, 100, 45, 1}).result, 1);
  // -1: the caller itself, wherever it is placed.
  EXPECT_EQ(Call(F_PhysicsTestOverlap, mover, {105, 100, 0, -1}).result, 1);
  // A caller without a body returns 0 and logs the no-body text, whatever the target.
  const Outcome noBody = Call(F_PhysicsTestOverlap, bare, {300, 100, 0, 1});
  EXPECT_EQ(noBody.result, 0);
  EXPECT_TRUE(IsLoggedReport(noBody.out, kPhysicsNoBody));
}

TEST_F(PhysicsFunctionsTest, JointFunctionsFindTheirInstancesInOrder) {
  CInstance* a = Instance(100, 100);
  CInstance* b = Instance(200, 100, 1);
  CInstance* bare = Instance(300, 100, 1);
  Call(F_PhysicsBindFixture, a, {double(Box(5, 1)), -1});
  // Binding with b's instance id as target gives b its body; a already has one from the line
  // before.
  Call(F_PhysicsBindFixture, a, {double(Box(5, 1)), double(b->i_id)});
  // The friction joint reports a text that names the pulley function, so the case list takes it
  // from here.
  const char* weldBody =
      "physics_joint_pulley_create: An instance does not have an associated physics representation";
  struct Case {
    const char* name;
    BuiltinRoutine routine;
    std::vector<double> args;
    const char* message;
  };
  // Each case is called with a as the caller and must return -1 and log its text. Their order
  // shows the lookups: first instance, then second, then the body, and the gear's joints before
  // anything else.
  const Case cases[] = {
      {"first missing",
       F_PhysicsCreateWeldJoint,
       {100999, 100123, 150, 100, 0, 0, 0, 0},
       "Unable to find instance: 100999"},
      {"second missing",
       F_PhysicsCreateWeldJoint,
       {-1, 100123, 150, 100, 0, 0, 0, 0},
       "Unable to find instance: 100123"},
      {"other names none",
       F_PhysicsCreateDistanceJoint,
       {-1, -2, 0, 0, 0, 0, 0},
       "Unable to find instance: -2"},
      {"no body",
       F_PhysicsCreateRopeJoint,
       {-1, double(bare->i_id), 0, 0, 0, 0, 10, 0},
       "physics_rope_distance_create: An instance does not have an associated physics representation"},
      {"no body (friction)", F_PhysicsCreateFrictionJoint, {double(bare->i_id), -1, 0, 0, 1, 1, 0}, weldBody},
      {"gear: missing joint before the world", F_PhysicsCreateGearJoint, {-1, 1, 77, 78, 1}, kPhysicsNoJoint},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = Call(c.routine, a, c.args);
    EXPECT_EQ(o.result, -1);
    EXPECT_TRUE(IsLoggedReport(o.out, c.message)) << o.out;
  }
  // An object index stands for the first instance of that object (b, not bare): a revolute joint with its
  // limits in degrees.
  const Outcome revolute = Call(F_PhysicsCreateRevoluteJoint, a, {-1, 1, 150, 100, -45, 45, 1, 0, 0, 0, 0});
  EXPECT_EQ(revolute.out, "");
  CPhysicsJoint* joint = CPhysicsJointFactory::FindJoint(static_cast<uint32_t>(revolute.result));
  ASSERT_NE(joint, nullptr);
  EXPECT_EQ(joint->m_pJoint->GetBodyB(), b->m_pPhysicsObject->m_pBody);
  EXPECT_NEAR(
      Call(F_PhysicsJointGetValue, a, {revolute.result, PHYSICS_JOINT_VALUE_UPPER_ANGLE_LIMIT}).result, 45,
      1e-3);
  // The value set through the script reads back the same through the joint's own getter.
  Call(F_PhysicsJointSetValue, a, {revolute.result, PHYSICS_JOINT_VALUE_MOTOR_SPEED, 3});
  EXPECT_NEAR(joint->GetValue(PHYSICS_JOINT_VALUE_MOTOR_SPEED), 3, 1e-6);
  Call(F_PhysicsJointEnableMotor, a, {revolute.result, 1});
  EXPECT_TRUE(static_cast<b2RevoluteJoint*>(joint->m_pJoint)->IsMotorEnabled());

  // A gear over two revolute joints gets its own id; over a revolute and a distance joint -1; over two joints
  // that share their second body -1 too (the library would end the process).
  CInstance* third = Instance(250, 150, 1);
  Call(F_PhysicsBindFixture, a, {double(Box(5, 1)), double(third->i_id)});
  // Between b (object 1) and third. It shares no body as second body with the first revolute
  // joint.
  const double second =
      Call(F_PhysicsCreateRevoluteJoint, a, {1, double(third->i_id), 220, 120, 0, 0, 0, 0, 0, 0, 0}).result;
  // Again between a and b, so its second body is the same as the first revolute joint's. The gear
  // over this pair below must return -1.
  const double sameBody =
      Call(F_PhysicsCreateRevoluteJoint, a, {-1, 1, 120, 100, 0, 0, 0, 0, 0, 0, 0}).result;
  const double distance = Call(F_PhysicsCreateDistanceJoint, a, {-1, 1, 100, 100, 200, 100, 0}).result;
  const double gear = Call(F_PhysicsCreateGearJoint, a, {-1, 1, revolute.result, second, 2}).result;
  // The gear is created after the distance joint, so its id is the larger.
  EXPECT_GT(gear, distance);
  EXPECT_EQ(Call(F_PhysicsCreateGearJoint, a, {-1, 1, revolute.result, sameBody, 2}).result, -1);
  EXPECT_EQ(Call(F_PhysicsCreateGearJoint, a, {-1, 1, revolute.result, distance, 2}).result, -1);

  // Missing joints: reported by the value functions, silent for the deletion, which asks only for a world.
  EXPECT_TRUE(IsLoggedReport(Call(F_PhysicsJointGetValue, a, {999, 0}).out, kPhysicsNoJoint));
  EXPECT_EQ(Call(F_PhysicsDeleteJoint, a, {999}).out, "");
  Call(F_PhysicsDeleteJoint, a, {distance});
  EXPECT_EQ(CPhysicsJointFactory::FindJoint(static_cast<uint32_t>(distance)), nullptr);
  CPhysicsWorld* world = room.m_pPhysicsWorld;
  room.m_pPhysicsWorld = nullptr;
  // Deletion checks the world before the joint, so the existing joint second is not deleted and
  // the world is reported.
  EXPECT_TRUE(IsLoggedReport(Call(F_PhysicsDeleteJoint, a, {second}).out, kPhysicsNoWorld));
  // Without a world a missing body reports the world.
  EXPECT_TRUE(IsLoggedReport(
      Call(F_PhysicsCreateWeldJoint, a, {-1, double(bare->i_id), 0, 0, 0, 0, 0, 0}).out, kPhysicsNoWorld));
  room.m_pPhysicsWorld = world;
}

TEST_F(PhysicsFunctionsTest, EachJointFunctionReportsItsOwnBodyText) {
  CInstance* a = Instance(100, 100);
  CInstance* bare = Instance(300, 100, 1);
  Call(F_PhysicsBindFixture, a, {double(Box(5, 1)), -1});
  // Texts that name another function are the function's own, as listed.
  const std::string pulley =
      "physics_joint_pulley_create: An instance does not have an associated physics representation";
  const struct {
    BuiltinRoutine routine;
    int argc;
    std::string text;
  } cases[] = {
      {F_PhysicsCreateDistanceJoint, 7, "physics_joint_distance_create: "},
      {F_PhysicsCreateRopeJoint, 8, "physics_rope_distance_create: "},
      {F_PhysicsCreateRevoluteJoint, 11, "physics_joint_revolute_create: "},
      {F_PhysicsCreatePrismaticJoint, 13, "physics_joint_prismatic_create: "},
      {F_PhysicsCreatePulleyJoint, 12, pulley},
      {F_PhysicsCreateWheelJoint, 12, pulley},
      {F_PhysicsCreateGearJoint, 5, "physics_joint_gear_create: "},
      {F_PhysicsCreateWeldJoint, 8, pulley},
      {F_PhysicsCreateFrictionJoint, 7, pulley},
  };
  for (const auto& c : cases) {
    // Arguments are zero-filled to the routine's count; the first instance is the caller (-1) and
    // the second is the bodiless bare.
    std::vector<double> args(static_cast<size_t>(c.argc), 0.0);
    args[0] = -1;
    args[1] = bare->i_id;
    // Texts ending in a space are prefixes that get the shared no-representation sentence
    // appended. Full texts such as the pulley one are used as they are.
    const std::string text =
        c.text.back() == ' ' ? c.text + "An instance does not have an associated physics representation" : c.text;
    const Outcome o = Call(c.routine, a, args);
    EXPECT_EQ(o.result, -1) << text;
    EXPECT_TRUE(IsLoggedReport(o.out, text.c_str())) << o.out;
  }

  // The gear asks for its joints before the world: without a world a missing joint is what it reports.
  CInstance* b = Instance(200, 100, 1);
  Call(F_PhysicsBindFixture, a, {double(Box(5, 1)), double(b->i_id)});
  const double id = b->i_id;
  // Between a and b; its positive id is reused as both of the gear's joints below.
  const double joint = Call(F_PhysicsCreateRevoluteJoint, a, {-1, id, 150, 100, 0, 0, 0, 0, 0, 0, 0}).result;
  ASSERT_GT(joint, 0);
  CPhysicsWorld* world = room.m_pPhysicsWorld;
  room.m_pPhysicsWorld = nullptr;
  // Joint 999 is missing, and that is reported even though the world is gone. Only with two
  // existing joints does the gear reach the world check.
  EXPECT_TRUE(IsLoggedReport(Call(F_PhysicsCreateGearJoint, a, {-1, id, joint, 999, 1}).out, kPhysicsNoJoint));
  EXPECT_TRUE(IsLoggedReport(Call(F_PhysicsCreateGearJoint, a, {-1, id, joint, joint, 1}).out, kPhysicsNoWorld));
  room.m_pPhysicsWorld = world;
}

TEST_F(PhysicsFunctionsTest, NumbersTheLibraryWouldRefuseEndNeitherTheStepNorTheProcess) {
  CInstance* a = Instance(100, 100);
  CInstance* b = Instance(200, 100, 1);
  Call(F_PhysicsBindFixture, a, {double(Box(5, 1)), -1});
  Call(F_PhysicsBindFixture, a, {double(Box(5, 1)), double(b->i_id)});
  const double nan = std::nan("");
  Call(F_PhysicsApplyForce, a, {nan, 100, 1, 1});
  Call(F_PhysicsApplyImpulse, a, {100, 100, nan, 0});
  // The centre (100, 100) pixels is 10 metres on each axis. Mass times the centre squared is 1 ×
  // 200 = 200, far above the inertia of 0.001.
  Call(F_PhysicsSetMass, a, {1, 100, 100, 0.001});  // inertia far below mass times the centre squared
  Call(F_PhysicsFixtureSetCircleShape, nullptr, {double(Box(5, 1)), nan});
  // A scale of 0 is refused, as the final check shows the scale still 0.1.
  Call(F_PhysicsCreateWorld, nullptr, {0});
  // These pulley arguments are refused with -1 instead of reaching the library.
  EXPECT_EQ(Call(F_PhysicsCreatePulleyJoint, a, {-1, 1, 100, 0, 200, 0, 0, 0, 0, 0, 0, 0}).result, -1);
  EXPECT_EQ(Call(F_PhysicsCreateRevoluteJoint, a, {-1, 1, nan, 100, 0, 0, 0, 0, 0, 0, 0}).result, -1);
  // After all the refused numbers above, the step still runs, and the body and instance positions
  // stay finite.
  World().Update(30, false);
  const b2Vec2 p = a->m_pPhysicsObject->m_pBody->GetPosition();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  EXPECT_TRUE(std::isfinite(a->i_x) && std::isfinite(a->i_y));
  EXPECT_FLOAT_EQ(World().m_pixelToMetreScale, 0.1f);
}

TEST_F(PhysicsFunctionsTest, ScriptConstantsNameTheJointValuesAndDebugFlags) {
  // The constant table is filled here and released at the end of the test, so each lookup runs
  // against a filled table.
  INITIALIZE_Code_Constant();
  const struct {
    const char* name;
    int value;
  } cases[] = {
      {"phy_joint_anchor_1_x", PHYSICS_JOINT_VALUE_ANCHOR_1_X},
      {"phy_joint_anchor_1_y", PHYSICS_JOINT_VALUE_ANCHOR_1_Y},
      {"phy_joint_anchor_2_x", PHYSICS_JOINT_VALUE_ANCHOR_2_X},
      {"phy_joint_anchor_2_y", PHYSICS_JOINT_VALUE_ANCHOR_2_Y},
      {"phy_joint_reaction_force_x", PHYSICS_JOINT_VALUE_REACTION_FORCE_X},
      {"phy_joint_reaction_force_y", PHYSICS_JOINT_VALUE_REACTION_FORCE_Y},
      {"phy_joint_reaction_torque", PHYSICS_JOINT_VALUE_REACTION_TORQUE},
      {"phy_joint_motor_speed", PHYSICS_JOINT_VALUE_MOTOR_SPEED},
      {"phy_joint_angle", PHYSICS_JOINT_VALUE_ANGLE},
      {"phy_joint_motor_torque", PHYSICS_JOINT_VALUE_MOTOR_TORQUE},
      {"phy_joint_max_motor_torque", PHYSICS_JOINT_VALUE_MAX_MOTOR_TORQUE},
      {"phy_joint_translation", PHYSICS_JOINT_VALUE_TRANSLATION},
      {"phy_joint_speed", PHYSICS_JOINT_VALUE_SPEED},
      {"phy_joint_motor_force", PHYSICS_JOINT_VALUE_MOTOR_FORCE},
      {"phy_joint_max_motor_force", PHYSICS_JOINT_VALUE_MAX_MOTOR_FORCE},
      {"phy_joint_length_1", PHYSICS_JOINT_VALUE_LENGTH_1},
      {"phy_joint_length_2", PHYSICS_JOINT_VALUE_LENGTH_2},
      {"phy_joint_damping_ratio", PHYSICS_JOINT_VALUE_DAMPING_RATIO},
      {"phy_joint_frequency", PHYSICS_JOINT_VALUE_FREQUENCY},
      {"phy_debug_render_shapes", kPhysicsDebugShapes},
      {"phy_debug_render_joints", kPhysicsDebugJoints},
      {"phy_debug_render_coms", kPhysicsDebugCentresOfMass},
      {"phy_debug_render_aabb", kPhysicsDebugBoundingBoxes},
      {"phy_debug_render_obb", kPhysicsDebugOrientedBoxes},
      {"phy_debug_render_core_shapes", kPhysicsDebugCoreShapes},
      {"phy_debug_render_collision_pairs", kPhysicsDebugPairs},
  };
  for (const auto& c : cases) {
    // Code_Constant_Find reports whether the name exists and writes its value into v, whose val
    // must equal the matching C++ constant.
    RValue v = MakeUndefined();
    EXPECT_TRUE(Code_Constant_Find(c.name, &v)) << c.name;
    EXPECT_EQ(v.val, c.value) << c.name;
  }
  FINALIZE_Code_Constant();
}

}  // namespace
