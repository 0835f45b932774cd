// Physics built-in variables over a Box2D world: conversions between metres and pixels, the checks of the
// setters, and the contacts of the collision being reported.
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include <unistd.h>

#include <cmath>
#include <memory>

#include "support/builtin_variables_fixture.h"
#include "code/error.h"
#include "physics/builtin_physics_variables.h"
#include "physics/physics_object.h"
#include "physics/physics_world.h"
#include "runner/object/object_type.h"

namespace {

// Runs a call whose error report goes to the release console (standard output) with standard output sent to
// standard error, where a death test reads it.
template <typename F>
void ReportOnStderr(F call) {
  // The standard output descriptor now refers to standard error, so whatever the console prints
  // reaches the stream EXPECT_EXIT matches. This runs inside the death-test child, so the test
  // process's own output is left alone.
  dup2(STDERR_FILENO, STDOUT_FILENO);
  call();
}

class BuiltinPhysicsVariables : public BuiltinVariablesTest {
 protected:
  // At 30 steps per second and 0.1 metres per pixel, 1 metre is 10 pixels. A velocity of v metres
  // per second is v * 10 / 30 pixels per step.
  void SetUp() override {
    BuiltinVariablesTest::SetUp();
    room->m_speed = 30;
    world.m_pixelToMetreScale = 0.1f;
    room->m_pPhysicsWorld = &world;
  }
  void TearDown() override {
    // The physics objects made by AddBody belong to the test and are deleted here, before the base
    // teardown. The box2d member then frees the bodies itself.
    for (CInstance* i = room->m_Active.m_pFirst; i != nullptr; i = i->m_pNext) {
      delete i->m_pPhysicsObject;
      i->m_pPhysicsObject = nullptr;
    }
    room->m_pPhysicsWorld = nullptr;  // the test's, not the room's
    // These reset the error flags that SuppressedErrorsSetNothing leaves set.
    g_fSuppressErrors = false;
    Code_Error_Occured = false;
    BuiltinVariablesTest::TearDown();
  }
  // Gives the instance a 1 x 1 metre box body at (x, y) metres.
  b2Body* AddBody(CInstance* owner, float x, float y, b2BodyType type = b2_dynamicBody) {
    b2BodyDef def;
    def.type = type;
    def.position.Set(x, y);
    def.userData.pointer = reinterpret_cast<uintptr_t>(owner);
    b2Body* body = box2d.CreateBody(&def);
    b2PolygonShape box;
    // Half extents of 0.5 give a 1 x 1 metre box. At density 1 its mass is 1, which
    // AnglesFlagsAndMass reads back.
    box.SetAsBox(0.5f, 0.5f);
    body->CreateFixture(&box, 1.0f);
    owner->m_pPhysicsObject = new CPhysicsObject(body);
    return body;
  }

  // With zero gravity, bodies stay where they are placed unless a velocity is set.
  b2World box2d{b2Vec2(0.0f, 0.0f)};
  CPhysicsWorld world{0.1f, 30};
};

TEST_F(BuiltinPhysicsVariables, WithoutABodyGettersReadUndefined) {
  for (char const* name : {"phy_mass", "phy_rotation", "phy_speed", "phy_position_xprevious"}) {
    // The cell starts at 1, so the check shows the getter replaced it with undefined.
    Cell out(::Real(1));
    Get(inst, name, &out.v);
    EXPECT_EQ(KindOf(&out.v), VALUE_UNDEFINED) << name;
  }
}

TEST_F(BuiltinPhysicsVariables, SetterWithoutABodyIsFatal) {
  CObjectTW object(0, "obj_ship");
  inst->m_pObject = &object;
  EXPECT_EXIT(ReportOnStderr([&] { Set(inst, "phy_linear_damping", 1); }), ::testing::ExitedWithCode(1),
              "Can not set the physics property for object \"obj_ship\", as physics have not been enabled for "
              "this object\\.");
  inst->m_pObject = nullptr;
}

TEST_F(BuiltinPhysicsVariables, SetterWithoutAWorldIsFatal) {
  // The body exists but the world is removed: the position setter needs the world, while damping
  // needs only the body.
  AddBody(inst, 0, 0);
  room->m_pPhysicsWorld = nullptr;
  EXPECT_EXIT(ReportOnStderr([&] { Set(inst, "phy_position_x", 1); }), ::testing::ExitedWithCode(1),
              "Can not set any physics properties as physics has not been in this room\\.");
  // A property that needs only the body does not ask for the world.
  EXPECT_TRUE(Set(inst, "phy_linear_damping", 0.25));
  EXPECT_EQ(inst->m_pPhysicsObject->m_pBody->GetLinearDamping(), 0.25f);
}

// With errors suppressed, a failing setter returns false and sets Code_Error_Occured instead of
// exiting. CheckPhysicsError gives true while the instance has no body and false once it has one.
TEST_F(BuiltinPhysicsVariables, SuppressedErrorsSetNothing) {
  g_fSuppressErrors = true;
  EXPECT_FALSE(Set(inst, "phy_bullet", 1));
  EXPECT_TRUE(Code_Error_Occured);
  EXPECT_TRUE(CheckPhysicsError(inst, true, false));
  AddBody(inst, 0, 0);
  EXPECT_FALSE(CheckPhysicsError(inst, true, true));
}

// The body starts at x = 3 m, which reads as 30 px. Setting y to 100 px gives 10 m. 2 px per step
// is 60 px/s, so 6 m/s, and 3 gives 9 m/s. In pixels per second the x velocity reads 60. Then (9,
// 12) m/s is (3, 4) px per step, with a speed of 5.
TEST_F(BuiltinPhysicsVariables, PositionsAndVelocitiesInPixels) {
  b2Body* body = AddBody(inst, 3.0f, 4.0f);
  EXPECT_NEAR(Real(inst, "phy_position_x"), 30.0, 1e-4);
  Set(inst, "phy_position_y", 100);
  EXPECT_NEAR(body->GetPosition().y, 10.0f, 1e-5);
  EXPECT_NEAR(body->GetPosition().x, 3.0f, 1e-6);
  Set(inst, "phy_speed_x", 2);
  Set(inst, "phy_speed_y", 3);  // keeps the x component just set
  EXPECT_NEAR(body->GetLinearVelocity().x, 6.0f, 1e-5);
  EXPECT_NEAR(body->GetLinearVelocity().y, 9.0f, 1e-5);
  EXPECT_NEAR(Real(inst, "phy_linear_velocity_x"), 60.0, 1e-3);
  body->SetLinearVelocity(b2Vec2(9.0f, 12.0f));  // (3, 4) pixels per step at 30 steps per second
  EXPECT_NEAR(Real(inst, "phy_speed_x"), 3.0, 1e-5);
  EXPECT_NEAR(Real(inst, "phy_speed"), 5.0, 1e-5);
  body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
  EXPECT_EQ(Real(inst, "phy_speed"), 0.0);
}

TEST_F(BuiltinPhysicsVariables, AnglesFlagsAndMass) {
  b2Body* body = AddBody(inst, 0, 0);
  Set(inst, "phy_rotation", 90);
  // 90 degrees is pi / 2 radians.
  EXPECT_NEAR(body->GetAngle(), 1.5707963f, 1e-6);
  EXPECT_NEAR(Real(inst, "phy_rotation"), 90.0, 1e-4);
  Set(inst, "phy_angular_velocity", 180);
  EXPECT_NEAR(Real(inst, "phy_angular_velocity"), 180.0, 1e-3);
  Set(inst, "phy_bullet", 0.6);
  EXPECT_TRUE(body->IsBullet());
  // The flag setters take a value as true only above 0.5: 0.6 sets bullet, 0.5 leaves fixed
  // rotation off.
  Set(inst, "phy_fixed_rotation", 0.5);  // not above 0.5
  EXPECT_FALSE(body->IsFixedRotation());
  Set(inst, "phy_active", 0);
  EXPECT_FALSE(body->IsEnabled());
  EXPECT_EQ(Real(inst, "phy_active"), 0.0);
  EXPECT_NEAR(Real(inst, "phy_mass"), 1.0, 1e-6);
  EXPECT_EQ(Real(inst, "phy_dynamic"), 1.0);
  EXPECT_EQ(Real(inst, "phy_kinematic"), 0.0);
}

// Giving a static body a velocity turns it kinematic. 10 px/s is 1 m/s at 10 pixels per metre.
TEST_F(BuiltinPhysicsVariables, VelocityMakesAStaticBodyKinematic) {
  b2Body* body = AddBody(inst, 0, 0, b2_staticBody);
  Set(inst, "phy_linear_velocity_x", 10);
  EXPECT_EQ(body->GetType(), b2_kinematicBody);
  EXPECT_NEAR(body->GetLinearVelocity().x, 1.0f, 1e-6);
}

TEST_F(BuiltinPhysicsVariables, ContactsOfTheReportedCollision) {
  CInstance* other = NewInstance(100002);
  AddBody(inst, 0.0f, 0.0f);
  AddBody(other, 0.8f, 0.0f);
  // The boxes are 0.8 m apart with half-widths of 0.5, so they overlap by 0.2 m and one step makes
  // a touching contact.
  box2d.Step(1.0f / 30.0f, 8, 3);
  b2Contact* contact = box2d.GetContactList();
  ASSERT_NE(contact, nullptr);
  ASSERT_TRUE(contact->IsTouching());
  // Pushing the contact and marking it current makes it the collision the getters report.
  world.m_pCurrentContact = world.m_contacts.Push(contact);

  int points = static_cast<int>(Real(inst, "phy_collision_points"));
  EXPECT_GT(points, 0);
  Cell x(::Real(42));
  Get(inst, "phy_collision_x", &x.v, 0);
  EXPECT_NE(x.v.val, 42.0);
  Cell beyond(::Real(42));
  // An index equal to the point count is past the end and leaves the value as passed.
  Get(inst, "phy_collision_x", &beyond.v, points);
  EXPECT_EQ(KindOf(&beyond.v), VALUE_REAL);
  EXPECT_EQ(beyond.v.val, 42.0);  // left as passed
  EXPECT_EQ(Real(NewInstance(100003), "phy_collision_points"), 0.0);  // not in this collision

  world.m_pCurrentContact = nullptr;
  world.m_contacts.Pop();
  // With no current contact and no world, the normal reads undefined.
  room->m_pPhysicsWorld = nullptr;
  Cell none(::Real(42));
  Get(inst, "phy_col_normal_x", &none.v, 0);
  EXPECT_EQ(KindOf(&none.v), VALUE_UNDEFINED);
}

}  // namespace
