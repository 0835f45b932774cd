// Instances: the physics body made from the object's physics settings, read back through the body's
// fixtures in a real world.
#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include <initializer_list>

#include "code/error.h"
#include "core/memory_manager.h"
#include "physics/physics_fixture.h"
#include "physics/physics_object.h"
#include "physics/physics_world.h"
#include "resource/sprite.h"
#include "room/room.h"
#include "runner/instance/instance.h"
#include "runner/object/object_load.h"
#include "runner/object/object_type.h"
#include "runner/step/instance_change.h"
#include "runner/step/instance_change_depth.h"
#include "support/error_capture.h"
#include "support/sprite_table.h"

namespace {

// Each case gets sprite 0 and a room whose world uses 0.1 metres per pixel; TearDown deletes the
// instances, and with them their bodies, before the object types are finalized.
class InstancePhysics : public ::testing::Test {
 protected:
  void SetUp() override {
    MemoryManager::Init();
    AddTestSprite(32, 32, 16, 1);
    Run_Room = &room;
  }
  void TearDown() override {
    for (CInstance* inst : made) delete inst;
    Run_Room = nullptr;
    InstanceQueues_Clear();
    g_InstanceChangeDepth.Clear();
    FINALIZE_Object_Main();
    Sprite_Init();
    g_fSuppressErrors = false;
    Code_Error_Occured = false;
  }
  // A physics object of sprite 0 with the shape and its (x, y) points in pixels.
  static CObjectTW* Object(int index, int shape, std::initializer_list<float> points, float density = 1.0f) {
    auto* o = new CObjectTW(index, "obj_body");
    o->m_spriteindex = 0;
    o->m_physicsObject = true;
    o->m_physicsShape = shape;
    o->m_physicsDensity = density;
    o->m_physicsFriction = 0.5f;
    o->m_physicsAwake = true;
    // Points are x, y pairs, so the count is half the floats: {4, 6} gives a single point.
    o->m_physicsShapePointCount = static_cast<int>(points.size() / 2);
    if (points.size() != 0) {
      // An empty list leaves the point pointer unset.
      o->m_pPhysicsShapePoints = static_cast<float*>(MemoryManager::Alloc(points.size() * sizeof(float), MX_TAG, false));
      std::memcpy(o->m_pPhysicsShapePoints, points.begin(), points.size() * sizeof(float));
    }
    Object_Insert(o);
    return o;
  }
  // Every instance sits at (100, 50) and gets its scale before any body is made, because the
  // fixture shape is built from that scale.
  CInstance* Make(int objectIndex, float xscale = 1, float yscale = 1) {
    auto* inst = new CInstance(100, 50, 100001 + static_cast<int>(made.size()), objectIndex, true);
    inst->SetImageScaleX(xscale);
    inst->SetImageScaleY(yscale);
    made.push_back(inst);
    return inst;
  }
  // Null when no body was made; otherwise it expects exactly one fixture on the body.
  static b2Fixture* OnlyFixture(CInstance* inst) {
    if (inst->m_pPhysicsObject == nullptr) return nullptr;
    b2Fixture* f = inst->m_pPhysicsObject->m_pBody->GetFixtureList();
    EXPECT_TRUE(f != nullptr && f->GetNext() == nullptr);
    return f;
  }

  CRoom room;
  // The room owns its world and deletes it.
  CPhysicsWorld& world = *(room.m_pPhysicsWorld = new CPhysicsWorld(0.1f, 60));
  std::vector<CInstance*> made;
};

TEST_F(InstancePhysics, PolygonPointsAreScaledAndMirroredPolygonsKeepTheirWinding) {
  // A clockwise square on the screen (y down): accepted as given; mirrored on one axis, its points are taken
  // in reverse order, so the convexity check still passes.
  Object(0, 1, {0, 0, 20, 0, 20, 10, 0, 10});
  // Any error shows up only through Code_Error_Occured, which is reset for each scale.
  g_fSuppressErrors = true;
  for (auto [xs, ys] : {std::pair{1.0f, 1.0f}, {-1.0f, 1.0f}, {1.0f, -2.0f}, {-1.0f, -1.0f}}) {
    SCOPED_TRACE(testing::Message() << xs << " " << ys);
    Code_Error_Occured = false;
    CInstance* inst = Make(0, xs, ys);
    inst->CreatePhysicsBody(&room);
    EXPECT_FALSE(Code_Error_Occured);
    b2Fixture* f = OnlyFixture(inst);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->GetType(), b2Shape::e_polygon);
    auto* poly = static_cast<b2PolygonShape*>(f->GetShape());
    ASSERT_EQ(poly->m_count, 4);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (int i = 0; i < poly->m_count; ++i) {
      minX = std::min(minX, poly->m_vertices[i].x), maxX = std::max(maxX, poly->m_vertices[i].x);
      minY = std::min(minY, poly->m_vertices[i].y), maxY = std::max(maxY, poly->m_vertices[i].y);
    }
    // Pixels x world scale x image scale.
    EXPECT_FLOAT_EQ(std::min(0.0f, 2.0f * xs), minX);
    EXPECT_FLOAT_EQ(std::max(0.0f, 2.0f * xs), maxX);
    EXPECT_FLOAT_EQ(std::min(0.0f, 1.0f * ys), minY);
    EXPECT_FLOAT_EQ(std::max(0.0f, 1.0f * ys), maxY);
    EXPECT_FLOAT_EQ(f->GetFriction(), 0.5f);
    EXPECT_EQ(inst->m_pPhysicsObject->m_pBody->GetType(), b2_dynamicBody);
    // The polygon has no offset, so the body's x is 100 pixels times 0.1, which is 10.
    EXPECT_FLOAT_EQ(inst->m_pPhysicsObject->m_pBody->GetPosition().x, 10.0f);
  }
}

TEST_F(InstancePhysics, CircleRadiusOffsetAndScaleMessages) {
  // Centre (4, 6), radius 8 pixels.
  Object(0, 0, {4, 6, 8, 0});
  const struct {
    float xs, ys;
    bool message;
    float radius, offsetX;
  } cases[] = {{1, 1, false, 0.8f, -4}, {2, 2, false, 1.6f, -8}, {2, 1, true, 0.8f, -4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.xs << " x " << c.ys);
    CInstance* inst = Make(0, c.xs, c.ys);
    std::string out = CaptureErrorOutput([&] { inst->CreatePhysicsBody(&room); });
    EXPECT_EQ(IsLoggedReport(out, "Image scale for physics object using circle collision should not vary across "
                                  "axes: obj_body"),
              c.message)
        << out;
    b2Fixture* f = OnlyFixture(inst);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->GetType(), b2Shape::e_circle);
    EXPECT_FLOAT_EQ(f->GetShape()->m_radius, c.radius);
    EXPECT_FLOAT_EQ(inst->m_pPhysicsObject->m_offsetX, c.offsetX);
    // The body origin is the instance position less the offset.
    EXPECT_FLOAT_EQ(inst->m_pPhysicsObject->m_pBody->GetPosition().x, (100 - c.offsetX) * 0.1f);
  }
}

TEST_F(InstancePhysics, CorruptCircleReportsAndMakesNoBody) {
  // A circle given a single point is reported as corrupt.
  Object(0, 0, {4, 6});
  CInstance* inst = Make(0);
  std::string out = CaptureErrorOutput([&] { inst->CreatePhysicsBody(&room); });
  EXPECT_TRUE(IsLoggedReport(out, "Corrupt shape data for obj_body")) << out;
  EXPECT_EQ(inst->m_pPhysicsObject, nullptr);
  EXPECT_EQ(world.m_pWorld->GetBodyCount(), 0);
  EXPECT_EQ(CPhysicsFixtureFactory::ms_Fixtures.Count(), 0);  // the temporary definition is released
}

// a's object is not a physics object, the room made here is given no world, and b's sprite is then
// removed; none of the three makes a body.
TEST_F(InstancePhysics, NoBodyWithoutPhysicsSpriteOrWorld) {
  CObjectTW* plain = Object(0, 1, {0, 0, 20, 0, 20, 10});
  plain->m_physicsObject = false;
  Object(1, 1, {0, 0, 20, 0, 20, 10});
  CInstance* a = Make(0);
  a->CreatePhysicsBody(&room);
  CInstance* b = Make(1);
  CRoom bare;
  b->CreatePhysicsBody(&bare);
  b->SetSpriteIndex(-1);
  b->CreatePhysicsBody(&room);
  EXPECT_EQ(a->m_pPhysicsObject, nullptr);
  EXPECT_EQ(b->m_pPhysicsObject, nullptr);
  EXPECT_EQ(world.m_pWorld->GetBodyCount(), 0);
}

TEST_F(InstancePhysics, BodyKindsAndLifetime) {
  // Density 0 without the kinematic flag gives a static body, with it a kinematic one; the circle
  // keeps the default density 1 and is dynamic.
  Object(0, 1, {0, 0, 20, 0, 20, 10}, 0.0f);                   // static
  CObjectTW* kin = Object(1, 1, {0, 0, 20, 0, 20, 10}, 0.0f);  // kinematic
  kin->m_physicsKinematic = true;
  Object(2, 0, {0, 0, 5, 0});  // dynamic circle
  CInstance* a = Make(0);
  CInstance* b = Make(1);
  a->CreatePhysicsBody(&room);
  b->CreatePhysicsBody(&room);
  EXPECT_EQ(a->m_pPhysicsObject->m_pBody->GetType(), b2_staticBody);
  EXPECT_EQ(b->m_pPhysicsObject->m_pBody->GetType(), b2_kinematicBody);
  // The body's user data points back at its instance.
  EXPECT_EQ(reinterpret_cast<CInstance*>(a->m_pPhysicsObject->m_pBody->GetUserData().pointer), a);

  // An object change replaces the body with one of the new object.
  a->ChangeObjectIndex(2);
  ASSERT_NE(OnlyFixture(a), nullptr);
  EXPECT_EQ(OnlyFixture(a)->GetType(), b2Shape::e_circle);
  // a's new circle body plus b's body make 2, so a's old body is gone.
  EXPECT_EQ(world.m_pWorld->GetBodyCount(), 2);
  // Deleting the instance destroys its body in the world.
  made.erase(std::find(made.begin(), made.end(), b));
  delete b;
  EXPECT_EQ(world.m_pWorld->GetBodyCount(), 1);

  // A world ending before its instances takes their bodies with it.
  CInstance* c = Make(2);
  {
    CRoom other;
    // Built from the fixture's world; the checks show that the scale and the update rate carry
    // over.
    other.m_pPhysicsWorld = new CPhysicsWorld(&world);
    CPhysicsWorld& copy = *other.m_pPhysicsWorld;
    EXPECT_EQ(copy.m_pixelToMetreScale, 0.1f);
    EXPECT_EQ(copy.m_updateRate, 60);
    c->CreatePhysicsBody(&other);
    EXPECT_NE(c->m_pPhysicsObject, nullptr);
    EXPECT_EQ(copy.m_pWorld->GetBodyCount(), 1);
  }
  EXPECT_EQ(c->m_pPhysicsObject, nullptr);
}

// Outside data the library would refuse never ends the process: collinear or nearly coincident polygon
// points get the library's own 1 x 1 half-size box, a negative damping becomes 0.
TEST_F(InstancePhysics, DamagedObjectSettingsMakeASafeBody) {
  struct Case {
    const char* name;
    std::initializer_list<float> points;
    float damping;
  };
  // The coincident points lie within 0.01 pixels, which is 0.001 metres.
  const Case cases[] = {
      {"collinear", {0, 0, 10, 0, 20, 0}, 0.0f},
      {"coincident", {0, 0, 0.01f, 0, 0.01f, 0.01f}, 0.0f},
      {"negative damping", {0, 0, 20, 0, 20, 10}, -1.0f},
  };
  CPhysicsWorld::SetDebugMode(false);  // another case may have left the debug mode on
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // index grows with each case, so each case gets its own object and instance.
    CObjectTW* o = Object(index, 1, c.points);
    o->m_physicsLinearDamping = c.damping;
    o->m_physicsAngularDamping = c.damping;
    CInstance* inst = Make(index++);
    const std::string out = CaptureErrorOutput([&] { inst->CreatePhysicsBody(&room); });
    EXPECT_EQ(out, "");  // reported only in debug mode
    b2Fixture* f = OnlyFixture(inst);
    ASSERT_NE(f, nullptr);
    // Each replacement shape still has a positive mass.
    EXPECT_GT(f->GetBody()->GetMass(), 0.0f);
    // Linear damping ends at 0 for both the -1 case and the cases that gave 0.
    EXPECT_EQ(f->GetBody()->GetLinearDamping(), 0.0f);
    // The library's box of half-size 1 lists its corners as (-1, -1), (1, -1), (1, 1), (-1, 1), so
    // vertex 2 is (1, 1).
    if (c.damping == 0.0f) { EXPECT_EQ(static_cast<b2PolygonShape*>(f->GetShape())->m_vertices[2], b2Vec2(1, 1)); }
  }
}

// A destroyed id is refused the second time, and the next fixture takes id + 1 instead of reusing
// it.
TEST_F(InstancePhysics, FixtureIdsAreNeverReused) {
  CPhysicsFixture* first = CPhysicsFixtureFactory::CreateFixture();
  const int id = first->m_id;
  EXPECT_TRUE(CPhysicsFixtureFactory::DestroyFixture(id));
  EXPECT_FALSE(CPhysicsFixtureFactory::DestroyFixture(id));
  CPhysicsFixture* next = CPhysicsFixtureFactory::CreateFixture();
  EXPECT_EQ(next->m_id, id + 1);
  EXPECT_EQ(CPhysicsFixtureFactory::FindFixture(next->m_id), next);
  // Destroys the second fixture, so the factory ends the case holding no fixture made here.
  CPhysicsFixtureFactory::DestroyFixture(next->m_id);
}

}  // namespace
