// Debug drawing through a recording back end: the flag mapping and the drawer's flags back at 0, the colour
// translation, what the library's callbacks draw in room pixels, and physics_draw_debug's own outlines of an
// instance's shapes and joints.
#include "physics/physics_debug_render.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <cmath>
#include <vector>

#include "physics/physics_object.h"
#include "physics/physics_scene.h"

namespace {

// One drawn shape: 'L' line, 'T' triangle, 'E' ellipse, with the draw colour it was drawn in (-1: none set
// since the recorder started) and its coordinates.
struct Drawn {
  char kind;
  int colour;
  std::vector<float> at;
  bool outline = true;
};

// Puts itself in as the debug views' drawing and records every call; the previous drawing comes back when it
// goes.
class DrawingRecorder {
 public:
  DrawingRecorder() : saved_(g_PhysicsDebugDrawing) {
    s_active = this;
    g_PhysicsDebugDrawing = {Colour, Line, Triangle, Ellipse};
  }
  ~DrawingRecorder() {
    g_PhysicsDebugDrawing = saved_;
    s_active = nullptr;
  }
  DrawingRecorder(const DrawingRecorder&) = delete;
  DrawingRecorder& operator=(const DrawingRecorder&) = delete;

  size_t Count(char kind) const { return Of(kind).size(); }
  // The shapes of one kind, in drawing order.
  std::vector<Drawn> Of(char kind) const {
    std::vector<Drawn> out;
    for (const Drawn& d : drawn)
      if (d.kind == kind) out.push_back(d);
    return out;
  }
  void Clear() {
    drawn.clear();
    colours.clear();
  }

  std::vector<Drawn> drawn;
  std::vector<int> colours;  // every colour set, in order

 private:
  static void Colour(int c) { s_active->colours.push_back(c); }
  static int Current() { return s_active->colours.empty() ? -1 : s_active->colours.back(); }
  static void Line(float x1, float y1, float x2, float y2) {
    s_active->drawn.push_back({'L', Current(), {x1, y1, x2, y2}});
  }
  static void Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline) {
    s_active->drawn.push_back({'T', Current(), {x1, y1, x2, y2, x3, y3}, outline});
  }
  static void Ellipse(float x1, float y1, float x2, float y2, bool outline) {
    s_active->drawn.push_back({'E', Current(), {x1, y1, x2, y2}, outline});
  }

  PhysicsDebugDrawing saved_;
  static inline DrawingRecorder* s_active = nullptr;
};

void ExpectAt(const Drawn& d, std::vector<float> expected) {
  ASSERT_EQ(d.at.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(d.at[i], expected[i], 1e-3f) << "coordinate " << i;
}

class PhysicsDebugRenderTest : public ::testing::Test, protected PhysicsScene {
 protected:
  void SetUp() override { Open(0.1f); }
  void TearDown() override { Close(); }
  CInstance* Bound(float x, float y, int fixture) {
    CInstance* inst = Instance(x, y);
    CallPhysics(F_PhysicsBindFixture, inst, {double(fixture), -1});
    return inst;
  }
  PhysicsOutcome DrawWorld(unsigned flags) {
    return CallPhysics(F_PhysicsDebugRenderAll, nullptr, {double(flags)});
  }
};

TEST_F(PhysicsDebugRenderTest, ColoursKeepEveryChannelBelow256) {
  const struct {
    b2Color in;
    uint32_t out;
  } cases[] = {
      {b2Color(1.0f, 0.9f, 0.0f), 255u | 230u << 8},  // 1.0 would wrap to 0 with the low byte of 256
      {b2Color(0.0f, 1.0f, 0.9f), 255u << 8 | 230u << 16},
      {b2Color(0.5f, 0.25f, 1.0f), 128u | 64u << 8 | 255u << 16},
      {b2Color(0.0f, 0.0f, 0.0f), 0u},
  };
  for (const auto& c : cases) EXPECT_EQ(CPhysicsDebugRender::TranslateColour(c.in), c.out) << c.in.r;
}

TEST_F(PhysicsDebugRenderTest, ScriptFlagsMapOntoTheLibrarysAndAreClearedAfterwards) {
  const struct {
    unsigned script;
    uint32 library;
  } cases[] = {{1, b2Draw::e_shapeBit},        {2, b2Draw::e_jointBit}, {4, b2Draw::e_centerOfMassBit},
               {8, b2Draw::e_aabbBit},         {16, 0},                  {32, 0},
               {64, b2Draw::e_pairBit},        {127, 0x1F}};
  for (const auto& c : cases) EXPECT_EQ(CPhysicsDebugRender::LibraryFlags(c.script), c.library) << c.script;

  Bound(100, 200, Box(50, 10, 0));
  DrawingRecorder rec;
  EXPECT_EQ(DrawWorld(kPhysicsDebugOrientedBoxes | kPhysicsDebugCoreShapes).out, "");
  EXPECT_TRUE(rec.drawn.empty());
  DrawWorld(127);
  EXPECT_FALSE(rec.drawn.empty());
  EXPECT_EQ(World().m_pDebugRender->GetFlags(), 0u);
}

TEST_F(PhysicsDebugRenderTest, ShapesAndCentresOfMassInRoomPixels) {
  Bound(100, 200, Box(50, 10, 0));           // static ground
  Bound(60, 100, Circle(10, 1));             // dynamic circle
  DrawingRecorder rec;
  DrawWorld(kPhysicsDebugShapes | kPhysicsDebugCentresOfMass);
  // The box as a fan of two filled triangles from its first corner, in the static body's colour, whose 0.9
  // green becomes 230.
  ASSERT_EQ(rec.Count('T'), 2u);
  const std::vector<Drawn> triangles = rec.Of('T');
  for (const Drawn& t : triangles) {
    EXPECT_FALSE(t.outline);
    EXPECT_EQ((t.colour >> 8) & 0xFF, 230);
    for (size_t i = 0; i < 6; i += 2) {
      EXPECT_NEAR(std::fabs(t.at[i] - 100.0f), 50.0f, 1e-3f);
      EXPECT_NEAR(std::fabs(t.at[i + 1] - 200.0f), 10.0f, 1e-3f);
    }
  }
  EXPECT_EQ(triangles[0].at[0], triangles[1].at[0]);  // both start at vertex 0
  EXPECT_EQ(triangles[0].at[1], triangles[1].at[1]);
  // The circle filled in its box, the axis not drawn.
  ASSERT_EQ(rec.Count('E'), 1u);
  EXPECT_FALSE(rec.Of('E')[0].outline);
  ExpectAt(rec.Of('E')[0], {50, 90, 70, 110});
  // Each body's centre of mass: a red line 0.4 metres (4 pixels) along x, then a blue one along y.
  const std::vector<Drawn> lines = rec.Of('L');
  ASSERT_EQ(lines.size(), 4u);
  const std::array<std::array<float, 2>, 2> centres = {{{100, 200}, {60, 100}}};
  for (size_t body = 0; body < 2; ++body) {
    const Drawn& red = lines[body * 2];
    const Drawn& blue = lines[body * 2 + 1];
    EXPECT_EQ(red.colour, 0x0000FF);
    EXPECT_EQ(blue.colour, 0xFF0000);
    // The library visits the newest body first.
    const auto& c = centres[1 - body];
    ExpectAt(red, {c[0], c[1], c[0] + 4, c[1]});
    ExpectAt(blue, {c[0], c[1], c[0], c[1] + 4});
  }
}

TEST_F(PhysicsDebugRenderTest, OutlinesSegmentsPointsAndContactPairs) {
  // Two dynamic boxes in one positive collision group overlap: after a step the library has one contact.
  const int f = Box(10, 1);
  CallPhysics(F_PhysicsFixtureSetCollisionGroup, nullptr, {double(f), 1});
  Bound(100, 100, f);
  Bound(110, 100, f);
  World().SetGravity(0, 0);
  World().Update(30, false);
  ASSERT_EQ(World().m_pWorld->GetContactCount(), 1);
  DrawingRecorder rec;
  // Bounding boxes: closed outlines of four lines each.
  DrawWorld(kPhysicsDebugBoundingBoxes);
  ASSERT_EQ(rec.Count('L'), 8u);
  for (size_t box = 0; box < 2; ++box)
    for (size_t i = 0; i < 4; ++i) {
      const Drawn& a = rec.drawn[box * 4 + i];
      const Drawn& b = rec.drawn[box * 4 + (i + 1) % 4];
      EXPECT_EQ(a.at[2], b.at[0]);
      EXPECT_EQ(a.at[3], b.at[1]);
    }
  // Pairs: one segment per contact, between the centres of the two boxes' bounding boxes.
  rec.Clear();
  DrawWorld(kPhysicsDebugPairs);
  ASSERT_EQ(rec.drawn.size(), 1u);
  const b2Contact* contact = World().m_pWorld->GetContactList();
  const b2Vec2 ca = contact->GetFixtureA()->GetAABB(contact->GetChildIndexA()).GetCenter();
  const b2Vec2 cb = contact->GetFixtureB()->GetAABB(contact->GetChildIndexB()).GetCenter();
  ExpectAt(rec.drawn[0], {ca.x * 10, ca.y * 10, cb.x * 10, cb.y * 10});

  // The callbacks on their own: a point is a cross of its size in pixels; a solid polygon of fewer than 3
  // vertices draws nothing; an outline circle; every callback sets the colour first.
  CPhysicsDebugRender& drawer = *World().m_pDebugRender;
  rec.Clear();
  drawer.DrawPoint(b2Vec2(1, 1), 4, b2Color(1, 0, 0));
  ASSERT_EQ(rec.drawn.size(), 2u);
  ExpectAt(rec.drawn[0], {8, 8, 12, 12});
  ExpectAt(rec.drawn[1], {8, 12, 12, 8});
  EXPECT_EQ(rec.drawn[0].colour, 255);
  rec.Clear();
  const b2Vec2 two[2] = {b2Vec2(0, 0), b2Vec2(1, 0)};
  drawer.DrawSolidPolygon(two, 2, b2Color(0, 1, 0));
  EXPECT_TRUE(rec.drawn.empty());
  drawer.DrawCircle(b2Vec2(2, 3), 0.5f, b2Color(0, 0, 1));
  ASSERT_EQ(rec.drawn.size(), 1u);
  EXPECT_TRUE(rec.drawn[0].outline);
  ExpectAt(rec.drawn[0], {15, 25, 25, 35});
  EXPECT_EQ(rec.drawn[0].colour, 0xFF0000);
  drawer.DrawSegment(b2Vec2(0, 0), b2Vec2(1, 2), b2Color(0.9f, 0.9f, 0.9f));
  ExpectAt(rec.drawn.back(), {0, 0, 10, 20});
  EXPECT_EQ(rec.drawn.back().colour, 0xE6E6E6);
}

TEST_F(PhysicsDebugRenderTest, InstanceViewDrawsOutlinesAroundTheBodyOriginInTheCurrentColour) {
  CInstance* inst = Bound(100, 100, Box(10, 1));
  CallPhysics(F_PhysicsBindFixture, inst, {double(Circle(5, 1)), -1});
  const int edge = Box(1, 1);
  CallPhysics(F_PhysicsFixtureSetEdgeShape, nullptr, {double(edge), 0, 0, 30, 0});
  CallPhysics(F_PhysicsBindFixture, inst, {double(edge), -1});
  const int chain = Box(1, 1);
  CallPhysics(F_PhysicsFixtureSetChainShape, nullptr, {double(chain), 0});
  for (auto [x, y] : {std::pair{0.0, 0.0}, {30.0, 0.0}, {30.0, 30.0}})
    CallPhysics(F_PhysicsFixtureAddShapePoint, nullptr, {double(chain), x, y});
  CallPhysics(F_PhysicsBindFixture, inst, {double(chain), -1});
  ASSERT_EQ(inst->m_pPhysicsObject->m_nextFixtureIndex, 4);
  // The circle's own centre lies 20 pixels right of the body origin.
  for (b2Fixture* f = inst->m_pPhysicsObject->m_pBody->GetFixtureList(); f != nullptr; f = f->GetNext())
    if (f->GetType() == b2Shape::e_circle) static_cast<b2CircleShape*>(f->GetShape())->m_p.Set(2, 0);
  // Turned a quarter: the outline follows the body's transform.
  inst->m_pPhysicsObject->m_pBody->SetTransform(b2Vec2(10, 10), b2_pi / 2);

  DrawingRecorder rec;
  EXPECT_EQ(CallPhysics(F_PhysicsDebugRender, inst, {}).out, "");
  EXPECT_TRUE(rec.colours.empty());
  ASSERT_EQ(rec.Count('L'), 4u);
  ASSERT_EQ(rec.Count('E'), 1u);  // nothing for the edge and the chain
  EXPECT_TRUE(rec.Of('E')[0].outline);
  ExpectAt(rec.Of('E')[0], {95, 95, 105, 105});
  // The box's lines run from vertex i - 1 to vertex i mod 4: a closed outline of corners 10 pixels out.
  const std::vector<Drawn> lines = rec.Of('L');
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(lines[i].at[2], lines[(i + 1) % 4].at[0], 1e-3f);
    EXPECT_NEAR(lines[i].at[3], lines[(i + 1) % 4].at[1], 1e-3f);
    EXPECT_NEAR(std::fabs(lines[i].at[0] - 100.0f), 10.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(lines[i].at[1] - 100.0f), 10.0f, 1e-3f);
  }

  // No body: nothing and no message; no world: the world message.
  rec.Clear();
  CInstance* bare = Instance(50, 50);
  EXPECT_EQ(CallPhysics(F_PhysicsDebugRender, bare, {}).out, "");
  CPhysicsWorld* world = room.m_pPhysicsWorld;
  room.m_pPhysicsWorld = nullptr;
  EXPECT_TRUE(IsLoggedReport(CallPhysics(F_PhysicsDebugRender, inst, {}).out, kPhysicsNoWorld));
  EXPECT_TRUE(IsLoggedReport(DrawWorld(1).out, kPhysicsNoWorld));
  room.m_pPhysicsWorld = world;
  EXPECT_TRUE(rec.drawn.empty());
}

TEST_F(PhysicsDebugRenderTest, InstanceViewDrawsEachJointKindItsOwnWay) {
  CInstance* a = Bound(100, 100, Box(5, 1));
  CInstance* b = Bound(200, 100, Box(5, 1));
  CInstance* c = Bound(100, 200, Box(5, 1));
  CInstance* d = Bound(200, 200, Box(5, 1));
  auto lines = [](CInstance* inst) {
    DrawingRecorder rec;
    CallPhysics(F_PhysicsDebugRender, inst, {});
    EXPECT_EQ(rec.Count('L'), rec.drawn.size());
    return std::vector<Drawn>(rec.drawn.begin() + 4, rec.drawn.end());  // after the box's four lines
  };
  // Revolute: a cross of 2 pixels each way at anchor A.
  const double ab = a->i_id, bb = b->i_id, cb = c->i_id, db = d->i_id;
  ASSERT_GT(CallPhysics(F_PhysicsCreateRevoluteJoint, a, {ab, bb, 150, 110, 0, 0, 0, 0, 0, 0, 0}).result, 0);
  std::vector<Drawn> drawn = lines(b);
  ASSERT_EQ(drawn.size(), 2u);
  ExpectAt(drawn[0], {148, 108, 152, 112});
  ExpectAt(drawn[1], {148, 112, 152, 108});
  // Distance: anchor A to anchor B. Prismatic: anchor A to this body's position.
  ASSERT_GT(CallPhysics(F_PhysicsCreateDistanceJoint, a, {cb, db, 100, 200, 200, 210, 0}).result, 0);
  drawn = lines(c);
  ASSERT_EQ(drawn.size(), 1u);
  ExpectAt(drawn[0], {100, 200, 200, 210});
  ASSERT_GT(CallPhysics(F_PhysicsCreatePrismaticJoint, a, {ab, cb, 120, 130, 0, 1, 0, 0, 0, 0, 0, 0, 0}).result, 0);
  drawn = lines(a);
  ASSERT_EQ(drawn.size(), 3u);  // the revolute cross, then the prismatic line (newest joint first)
  ExpectAt(drawn[0], {120, 130, 100, 100});
  // Pulley: this body's anchor to its ground anchor, then the two ground anchors; other kinds nothing.
  ASSERT_GT(CallPhysics(F_PhysicsCreatePulleyJoint, a, {bb, db, 200, 20, 220, 20, 0, 0, 0, 0, 1, 0}).result, 0);
  ASSERT_GT(CallPhysics(F_PhysicsCreateWeldJoint, a, {bb, db, 200, 150, 0, 0, 0, 0}).result, 0);
  drawn = lines(d);
  ASSERT_EQ(drawn.size(), 3u);  // weld nothing, pulley two lines, distance one
  ExpectAt(drawn[0], {200, 200, 220, 20});
  ExpectAt(drawn[1], {200, 20, 220, 20});
  drawn = lines(b);
  ASSERT_EQ(drawn.size(), 4u);  // weld nothing, pulley two lines, revolute cross
  ExpectAt(drawn[0], {200, 100, 200, 20});
  ExpectAt(drawn[1], {200, 20, 220, 20});
}

}  // namespace
