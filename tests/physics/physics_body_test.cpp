// Fixture definitions (shapes, points, binding) and the bodies they make: body types, velocities,
// fixture indices, angles and offsets, and the values the library would refuse, which must never end the
// process.
#include <box2d/b2_body.h>
#include <box2d/b2_chain_shape.h>
#include <box2d/b2_distance_joint.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <functional>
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
#include "runner/object/object_type.h"
#include "support/error_capture.h"
#include "support/shared_state.h"
#include "physics_room.h"

namespace {

// Fixture for body tests. The room's world is the member `world`, at 0.1 metres per pixel and
// update speed 30. Object type 0 is named obj_body, which is the name the fatal binding errors
// print. Every instance goes into `made` so TearDown can delete it.
class PhysicsBodyTest : public ::testing::Test {
 protected:
  // The world is not allocated here, so TearDown only clears the room's pointer and never deletes
  // it.
  void SetUp() override {
    StartPhysicsRoom(room);
    room.m_pPhysicsWorld = &world;
    Object_Insert(new CObjectTW(0, "obj_body"));
  }
  // Instances are deleted while `world` still exists, and then the global state these tests change
  // is reset so the next test starts clean. That state is the object table, the instance queues,
  // the fixture factory, the debug mode, error suppression and the error state.
  void TearDown() override {
    for (CInstance* inst : made) delete inst;
    made.clear();
    room.m_Active = CInstanceList();
    room.m_pPhysicsWorld = nullptr;  // the test's
    Run_Room = nullptr;
    FINALIZE_Object_Main();
    InstanceQueues_Clear();
    CPhysicsFixtureFactory::Clear();
    CPhysicsWorld::SetDebugMode(false);
    g_fSuppressErrors = false;
    INITIALIZE_Code_Error();
  }
  // Ids start at 100001 and rise with the number already made, so the third call gets 100003. Each
  // instance joins the room's active list so the world can find it.
  CInstance* Instance(float x = 100, float y = 100) {
    auto* inst = new CInstance(x, y, 100001 + static_cast<int>(made.size()), 0, true);
    room.m_Active.Append(inst);
    made.push_back(inst);
    return inst;
  }
  // A square with both half extents `half`. A density of 0 makes the bound body static, and `half`
  // 0 gives the flat box of the hostile cases.
  static CPhysicsFixture* Box(float density, float half = 0.5f) {
    CPhysicsFixture* f = CPhysicsFixtureFactory::CreateFixture();
    f->SetBoxShape(half, half);
    f->m_def.density = density;
    return f;
  }
  // Only valid after a successful binding; otherwise the instance has no physics object to read.
  static b2Body* BodyOf(CInstance* inst) { return inst->m_pPhysicsObject->m_pBody; }

  CRoom room;
  // One Update at speed 30 advances 1/30 s, which the velocity test uses to get its expected
  // position.
  CPhysicsWorld world{0.1f, 30};
  std::vector<CInstance*> made;
};

// (0,0), (10,0), (10,10) go right and then down, which is clockwise with y pointing down. The
// polygon passes the integrity check.
TEST_F(PhysicsBodyTest, PolygonPointsMustStayConvexAndClockwise) {
  CPhysicsFixture* f = CPhysicsFixtureFactory::CreateFixture();
  f->SetPolygonShape();
  for (const b2Vec2 p : {b2Vec2(0, 0), b2Vec2(10, 0), b2Vec2(10, 10)}) EXPECT_TRUE(f->AddShapePoint(p.x, p.y));
  EXPECT_TRUE(f->CheckPolygonIntegrity());
  // Eight points at most; a ninth is refused without an error.
  CPhysicsFixture* octagon = CPhysicsFixtureFactory::CreateFixture();
  octagon->SetPolygonShape();
  for (int i = 0; i < 8; ++i) {
    // For i = 1, a = -π/4 and the point is (0.707, 0.707), below and to the right of (1, 0). Going
    // that way round is clockwise on the screen.
    const float a = -static_cast<float>(i) * b2_pi / 4.0f;  // clockwise on the screen
    ASSERT_TRUE(octagon->AddShapePoint(std::cos(a), -std::sin(a))) << i;
  }
  // The ninth point is refused with nothing printed, and the count stays at eight.
  const std::string out = CaptureErrorOutput([&] { EXPECT_FALSE(octagon->AddShapePoint(0, 0)); });
  EXPECT_EQ(out, "");
  EXPECT_EQ(octagon->m_pointCount, 8);
}

TEST_F(PhysicsBodyTest, AntiClockwisePolygonIsFatal) {
  CPhysicsFixtureFactory::ms_LastFixtureID = 41;  // the same id in the death test's own process
  CPhysicsFixture* f = CPhysicsFixtureFactory::CreateFixture();
  f->SetPolygonShape();
  const int id = f->m_id;
  // stdout is redirected to stderr so the error text reaches stderr, the only stream EXPECT_EXIT
  // matches. The third point decides the winding: down and then right is anti-clockwise on the
  // screen.
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        f->AddShapePoint(0, 0);
        f->AddShapePoint(0, 10);
        f->AddShapePoint(10, 10);
      },
      ::testing::ExitedWithCode(1),
      "ERROR: The polygon shape for fixture " + std::to_string(id) + " is concave or ordered anti-clockwise");
  // CreateFixture takes the id one past ms_LastFixtureID, so 41 gives 42.
  EXPECT_EQ(id, 42);
}

TEST_F(PhysicsBodyTest, ChainGrowsByHalfAndOtherShapesRefusePoints) {
  CPhysicsFixture* chain = CPhysicsFixtureFactory::CreateFixture();
  chain->SetChainShape(false);
  // The chain starts with room for 8 points.
  std::vector<int> capacities{chain->m_pointCapacity};
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(chain->AddShapePoint(static_cast<float>(i), 0));
    if (chain->m_pointCapacity != capacities.back()) capacities.push_back(chain->m_pointCapacity);
  }
  // Each growth multiplies by 1.5: 8, then 12, then 18, then 27, which is enough for 20 points.
  EXPECT_EQ(capacities, (std::vector<int>{8, 12, 18, 27}));
  CPhysicsFixture* f = CPhysicsFixtureFactory::CreateFixture();
  // All three shapes are set in turn on one fixture, so the final point count comes from the last
  // one, the edge.
  const std::vector<std::function<void()>> shapes = {[&] { f->SetCircleShape(1); }, [&] { f->SetBoxShape(1, 1); },
                                                     [&] { f->SetEdgeShape(0, 0, 1, 0); }};
  for (const auto& shape : shapes) {
    shape();
    EXPECT_FALSE(f->AddShapePoint(5, 5));
  }
  EXPECT_EQ(f->m_pointCount, 2);  // the edge's own two points
}

TEST_F(PhysicsBodyTest, BindingCopiesTheDefinitionAndChainsBindAgain) {
  CPhysicsFixture* f = Box(1.0f);
  CInstance* a = Instance();
  // Binding copies the definition at that moment. Raising the density to 3 afterwards leaves a's
  // fixture at 1.
  ASSERT_EQ(world.CreateBody(f, a, 0, 0), 0);
  f->m_def.density = 3.0f;
  CInstance* b = Instance(300, 100);
  ASSERT_EQ(world.CreateBody(f, b, 0, 0), 0);
  EXPECT_EQ(BodyOf(a)->GetFixtureList()->GetDensity(), 1.0f);
  EXPECT_EQ(BodyOf(b)->GetFixtureList()->GetDensity(), 3.0f);
  // A chain bound twice gets a fresh library chain each time.
  CPhysicsFixture* chain = CPhysicsFixtureFactory::CreateFixture();
  chain->SetChainShape(true);
  for (const b2Vec2 p : {b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(1, 1)}) chain->AddShapePoint(p.x, p.y);
  CInstance* c = Instance(500, 100);
  EXPECT_EQ(world.CreateBody(chain, c, 0, 0), 0);
  // The same fixture bound again to the same instance adds a second fixture at index 1 to its
  // body.
  EXPECT_EQ(world.CreateBody(chain, c, 0, 0), 1);
  for (b2Fixture* fx = BodyOf(c)->GetFixtureList(); fx != nullptr; fx = fx->GetNext())
    EXPECT_EQ(static_cast<b2ChainShape*>(fx->GetShape())->m_count, 4);  // the loop closes on its first point
}

TEST_F(PhysicsBodyTest, MissingShapeAndTooFewPolygonPointsAreFatal) {
  CInstance* inst = Instance();
  CPhysicsFixture* none = CPhysicsFixtureFactory::CreateFixture();
  // A fixture with no shape ends the process with exit code 1 and names the instance's object.
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        world.CreateBody(none, inst, 0, 0);
      },
      ::testing::ExitedWithCode(1), "No fixture shape data present for obj_body");
  CPhysicsFixture* two = CPhysicsFixtureFactory::CreateFixture();
  two->SetPolygonShape();
  two->AddShapePoint(0, 0);
  two->AddShapePoint(1, 0);
  // Two points are fewer than a polygon needs, which is also fatal.
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        world.CreateBody(two, inst, 0, 0);
      },
      ::testing::ExitedWithCode(1), "Too few vertices in polygon shape fixture for obj_body");
  // Suppressed, the binding fails and nothing is made.
  g_fSuppressErrors = true;
  // With errors suppressed the same binding returns -1. The error flag is set and the instance
  // stays without a physics object.
  EXPECT_EQ(world.CreateBody(two, inst, 0, 0), -1);
  EXPECT_TRUE(Code_Error_Occured);
  EXPECT_EQ(inst->m_pPhysicsObject, nullptr);
}

TEST_F(PhysicsBodyTest, BodyTypeFollowsTheBindingFixture) {
  CInstance* inst = Instance();
  world.CreateBody(Box(1.0f), inst, 0, 0);
  // The first binding, with density 1, made the body dynamic. The second, with density 0, gets
  // index 1 but does not change the body's type.
  EXPECT_EQ(world.CreateBody(Box(0.0f), inst, 0, 0), 1);
  EXPECT_EQ(BodyOf(inst)->GetType(), b2_dynamicBody);  // a static fixture on a dynamic body
  ASSERT_TRUE(inst->m_pPhysicsObject->RemoveFixture(0));
  ASSERT_TRUE(inst->m_pPhysicsObject->RemoveFixture(1));
  // Index 1 was already removed, so a second removal fails.
  EXPECT_FALSE(inst->m_pPhysicsObject->RemoveFixture(1));
  CPhysicsFixture* kinematic = Box(0.0f);
  kinematic->m_kinematic = true;
  EXPECT_EQ(world.CreateBody(kinematic, inst, 0, 0), 2);  // indices are not reused
  EXPECT_EQ(BodyOf(inst)->GetType(), b2_kinematicBody);   // no fixture left: the binding decides
  // A new fixture reads the default friction of 0.2. The removed index 0 reads 0.
  EXPECT_EQ(inst->m_pPhysicsObject->GetFriction(2), 0.2f);
  EXPECT_EQ(inst->m_pPhysicsObject->GetFriction(0), 0.0f);
  inst->m_pPhysicsObject->SetDensity(2, 4.0f);
  EXPECT_EQ(inst->m_pPhysicsObject->GetDensity(2), 4.0f);
  inst->m_pPhysicsObject->SetRestitution(7, 1.0f);  // no such fixture: ignored
  EXPECT_EQ(inst->m_pPhysicsObject->GetRestitution(7), 0.0f);
}

TEST_F(PhysicsBodyTest, VelocitiesOnStaticBodies) {
  CInstance* inst = Instance();
  world.CreateBody(Box(0.0f), inst, 0, 0);
  CPhysicsObject* body = inst->m_pPhysicsObject;
  // A zero velocity leaves a static body static. Angular velocity on a static body is dropped, and
  // the body stays static.
  body->SetLinearVelocity(0, 0);
  EXPECT_EQ(BodyOf(inst)->GetType(), b2_staticBody);
  body->SetAngularVelocity(90);
  EXPECT_EQ(BodyOf(inst)->GetType(), b2_staticBody);
  EXPECT_EQ(BodyOf(inst)->GetAngularVelocity(), 0.0f);
  // A non-zero linear velocity turns a static body kinematic.
  body->SetLinearVelocity(3, 0);
  EXPECT_EQ(BodyOf(inst)->GetType(), b2_kinematicBody);
  world.Update(30, false);
  // The instance starts at 100 px × 0.1 = 10 m. One step of 1/30 s at 3 m/s adds 0.1 m.
  EXPECT_NEAR(BodyOf(inst)->GetPosition().x, 10.0f + 0.1f, 1e-5f);
  // Forces reach only dynamic bodies.
  body->ApplyImpulse(10, 10, 5, 0);
  EXPECT_EQ(BodyOf(inst)->GetLinearVelocity().x, 3.0f);
}

TEST_F(PhysicsBodyTest, AngleAndOffsetPlaceTheBody) {
  CInstance* turned = Instance();
  turned->i_imageangle = 90.0f;
  CPhysicsFixture* circle = CPhysicsFixtureFactory::CreateFixture();
  circle->SetCircleShape(0.5f);
  world.CreateBody(circle, turned, 0, 0);
  // Screen angles run the other way, so an image angle of 90 degrees gives a body angle of -π/2.
  EXPECT_FLOAT_EQ(BodyOf(turned)->GetAngle(), -b2_pi / 2.0f);
  CInstance* offset = Instance();
  world.CreateBody(Box(0.0f), offset, 10, 0);
  // The offset is subtracted: (100 - 10) × 0.1 = 9 m. The y position stays 100 × 0.1 = 10 m.
  EXPECT_NEAR(BodyOf(offset)->GetPosition().x, 9.0f, 1e-5f);
  EXPECT_NEAR(BodyOf(offset)->GetPosition().y, 10.0f, 1e-5f);
  world.Update(30, false);
  // After a step the instance still reads 100, 100, because the offset is added back when the
  // instance follows its body.
  EXPECT_FLOAT_EQ(offset->i_x, 100.0f);
  EXPECT_FLOAT_EQ(offset->i_y, 100.0f);
}

TEST_F(PhysicsBodyTest, ForcesInBodyCoordinatesTurnWithTheBody) {
  CInstance* inst = Instance();
  inst->i_imageangle = -90.0f;  // body angle +π/2: its x axis points down the world's y
  world.SetGravity(0, 0);
  world.CreateBody(Box(1.0f), inst, 0, 0);
  // The impulse along the body's own x axis comes out as world +y, so x stays near 0.
  inst->m_pPhysicsObject->ApplyLocalImpulse(0, 0, 1, 0);
  const b2Vec2 v = BodyOf(inst)->GetLinearVelocity();
  EXPECT_NEAR(v.x, 0.0f, 1e-5f);
  EXPECT_GT(v.y, 0.0f);
}

// Values the library would refuse by ending the process: each is skipped (or given a safe fallback) and,
// with the debug mode on, reported.
TEST_F(PhysicsBodyTest, HostileValuesNeverEndTheProcess) {
  // The name labels the trace; `run` makes the hostile call and checks its outcome.
  struct Case {
    const char* name;
    std::function<void()> run;
  };
  CInstance* dynamic = Instance(100, 100);
  world.CreateBody(Box(1.0f), dynamic, 0, 0);
  CPhysicsObject* body = dynamic->m_pPhysicsObject;
  // Binds a polygon with the given points and density to a fresh instance and returns the
  // binding's index, or -1.
  auto polygon = [&](std::initializer_list<b2Vec2> points, float density) {
    CPhysicsFixture* f = CPhysicsFixtureFactory::CreateFixture();
    f->SetPolygonShape();
    for (const b2Vec2& p : points) f->AddShapePoint(p.x, p.y);
    f->m_def.density = density;
    return world.CreateBody(f, Instance(), 0, 0);
  };
  // Collinear and nearly welded polygons still bind at index 0. A flat box with density, and a
  // chain with a repeated point, fail with -1.
  const Case cases[] = {
      {"collinear polygon", [&] { EXPECT_EQ(polygon({b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(2, 0)}, 1), 0); }},
      {"welded polygon", [&] { EXPECT_EQ(polygon({b2Vec2(0, 0), b2Vec2(0.001f, 0), b2Vec2(0.001f, 0.001f)}, 1), 0); }},
      {"flat box with density", [&] { EXPECT_EQ(world.CreateBody(Box(1.0f, 0.0f), Instance(), 0, 0), -1); }},
      {"chain with a repeated point",
       [&] {
         CPhysicsFixture* f = CPhysicsFixtureFactory::CreateFixture();
         f->SetChainShape(false);
         for (const b2Vec2 p : {b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(1, 0)}) f->AddShapePoint(p.x, p.y);
         EXPECT_EQ(world.CreateBody(f, Instance(), 0, 0), -1);
       }},
      {"negative density",
       [&] {
         CInstance* inst = Instance();
         // A negative density binds as a static body. Setting a negative density on `body` keeps
         // its density of 1.
         EXPECT_EQ(world.CreateBody(Box(-1.0f), inst, 0, 0), 0);
         EXPECT_EQ(BodyOf(inst)->GetType(), b2_staticBody);
         body->SetDensity(0, -2.0f);
         EXPECT_EQ(body->GetDensity(0), 1.0f);
       }},
      {"negative damping",
       [&] {
         CPhysicsFixture* f = Box(1.0f);
         f->m_linearDamping = -1.0f;
         f->m_angularDamping = NAN;
         CInstance* inst = Instance();
         EXPECT_EQ(world.CreateBody(f, inst, 0, 0), 0);
         // Negative and NaN damping both end up as 0.
         EXPECT_EQ(BodyOf(inst)->GetLinearDamping(), 0.0f);
         EXPECT_EQ(BodyOf(inst)->GetAngularDamping(), 0.0f);
       }},
      {"inertia below mass times the centre",
       [&] {
         const float before = BodyOf(dynamic)->GetMass();
         // A mass of 2 centred at (1, 0) needs inertia above 2 × 1² = 2. Inertia 1 is refused and
         // the mass is unchanged; inertia 3 is accepted.
         body->SetMass(2.0f, 1.0f, 0.0f, 1.0f);
         EXPECT_EQ(BodyOf(dynamic)->GetMass(), before);
         body->SetMass(2.0f, 1.0f, 0.0f, 3.0f);
         EXPECT_EQ(BodyOf(dynamic)->GetMass(), 2.0f);
       }},
      {"NaN position and angle",
       [&] {
         // NaN and infinite inputs are dropped, so the position and angle stay finite. An instance
         // at a NaN x fails to bind.
         body->SetPosition(NAN, 0);
         body->SetRotation(INFINITY);
         body->ApplyForce(0, 0, NAN, 0);
         EXPECT_TRUE(BodyOf(dynamic)->GetPosition().IsValid());
         EXPECT_TRUE(std::isfinite(BodyOf(dynamic)->GetAngle()));
         CInstance* lost = Instance(NAN, 0);
         EXPECT_EQ(world.CreateBody(Box(1.0f), lost, 0, 0), -1);
       }},
  };
  // Every case runs twice on the same world and body. With debug off nothing may be printed; with
  // debug on "ERROR!!! :: " must appear.
  for (bool debug : {false, true}) {
    CPhysicsWorld::SetDebugMode(debug);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (debug ? " (debug)" : ""));
      const std::string out = CaptureErrorOutput(c.run);
      if (debug) EXPECT_NE(out.find("ERROR!!! :: "), std::string::npos) << out;
      else EXPECT_EQ(out, "");
    }
  }
  world.Update(30, false);  // the world still steps
  EXPECT_TRUE(BodyOf(dynamic)->GetPosition().IsValid());
}

TEST_F(PhysicsBodyTest, DestroyedInstanceTakesItsRegisteredJointsAlong) {
  CInstance* a = Instance(100, 100);
  CInstance* b = Instance(200, 100);
  world.CreateBody(Box(1.0f), a, 0, 0);
  world.CreateBody(Box(1.0f), b, 0, 0);
  std::vector<int> ids;
  for (int i = 0; i < 2; ++i) {
    b2DistanceJointDef def;
    def.Initialize(BodyOf(a), BodyOf(b), BodyOf(a)->GetPosition(), BodyOf(b)->GetPosition());
    // Both joints register with the joint factory under their ids.
    ids.push_back(CPhysicsJointFactory::CreateJoint(&world, def)->m_id);
  }
  delete a;
  // `a` is already deleted, so removing it from `made` keeps TearDown from deleting it again.
  made.erase(made.begin());
  // Deleting `a` removed both joints from the factory and from the library world. A later
  // DeleteJoint on their ids fails.
  for (int id : ids) EXPECT_EQ(CPhysicsJointFactory::FindJoint(static_cast<uint32_t>(id)), nullptr);
  EXPECT_EQ(world.m_pWorld->GetJointCount(), 0);
  EXPECT_FALSE(world.DeleteJoint(ids[0]));
}

}  // namespace
