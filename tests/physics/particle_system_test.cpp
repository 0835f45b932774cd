// The soft-body particle layer through its script functions: creation, group slots, joins and deletion marks,
// region deletion, flags, the buffer export, group queries, system parameters, the texts without a world and
// the particle drawing recorded at the batch.
#include "physics/particle_functions.h"

#include <box2d/b2_polygon_shape.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "code/error.h"
#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "data/buffer_table.h"
#include "data/ds_handles.h"
#include "data/ds_native.h"
#include "gfx/texture_table.h"
#include "physics/particle_services.h"
#include "physics/physics_world.h"
#include "resource/sprite.h"
#include "room/draw_recorder.h"
#include "room/room.h"
#include "runner/hooks/physics_particle_services.h"
#include "support/error_capture.h"
#include "support/shared_state.h"
#include "support/sprite_table.h"
#include "support/value_cells.h"
#include "particle_world.h"

namespace {

// Result of one builtin call: the real it returned, or NaN when it returned anything else, and all
// the error output captured while it ran.
struct Outcome {
  double result;
  std::string out;
};

// Each value becomes a real RValue and the routine runs with null self and other. The result
// starts undefined, so a routine that sets nothing shows up as NaN.
Outcome Call(BuiltinRoutine routine, std::vector<double> values) {
  std::vector<RValue> args;
  for (double v : values) args.push_back(MakeReal(v));
  RValue result = MakeUndefined();
  Outcome o;
  o.out = CaptureErrorOutput([&] {
    // An empty argument list passes a null pointer with a count of 0, so a routine cannot read
    // past a zero-length array.
    routine(result, nullptr, nullptr, static_cast<int>(args.size()), args.empty() ? nullptr : args.data());
  });
  // NaN never compares equal to a number, so an EXPECT_EQ against any value fails when the routine
  // did not return a real.
  o.result = KindOf(&result) == VALUE_REAL ? result.val : std::nan("");
  // The result is read into the Outcome before its RValue is freed.
  FREE_RValue(&result);
  return o;
}

// Only the returned value is kept; any report text is dropped, so tests that check messages use
// Call instead.
double R(BuiltinRoutine routine, std::vector<double> values = {}) { return Call(routine, std::move(values)).result; }

class ParticleTest : public ParticleWorldTest {
 protected:
  // One library step: the marks are carried out.
  void Step() { World().Update(60, false); }

  // A particle at (x, y) pixels, still, white and opaque.
  double Particle(double x, double y, double flags = 0, double category = 0) {
    // The argument order is flags, x, y, x and y velocity, colour, alpha, category. Positions and
    // velocities are in pixels and are stored as metres at 0.1 metre a pixel.
    return R(F_PhysicsCreateParticle, {flags, x, y, 0, 0, 0xFFFFFF, 1, category});
  }
  // A box group of those half sizes at (x, y), angle and angular velocity given, of the category: its slot.
  double BoxGroup(double x, double y, double half, double category, double angle = 0, double omega = 0) {
    // Places 3 and 4 hold the position in pixels, 5 the angle, 8 the angular velocity, 9 the
    // colour and 12 the category. The group query test reads back both the angle and the angular
    // velocity.
    R(F_PhysicsBeginParticleGroup, {0, 0, x, y, angle, 0, 0, omega, 0xFFFFFF, 1, 1, category});
    // Both half sizes are in pixels; the box becomes the kept shape of the group definition.
    R(F_PhysicsParticleGroupSetBox, {half, half, 0});
    // The new group's slot, as a real.
    return R(F_PhysicsEndParticleGroup);
  }
  // A copy of every particle's category in index order, so a test can compare the whole layout
  // after moves and removals.
  std::vector<int32_t> Categories() { return Particles().m_userData; }
};

// Worked numbers: (100, 200) pixels become (10, 20) metres, and (30, -40) pixels a step become (3,
// -4). Alpha 0.5 x 255 = 127.5 is stored as 127.
TEST_F(ParticleTest, CreatedParticlesKeepPixelsAsMetresAndClampTheirAlpha) {
  EXPECT_EQ(R(F_PhysicsParticleCount), 0);
  EXPECT_EQ(R(F_PhysicsCreateParticle, {5, 100, 200, 30, -40, 0x030201, 0.5, 7}), 0);
  EXPECT_EQ(Particles().m_flags[0], 5u);
  EXPECT_FLOAT_EQ(Particles().m_position[0].x, 10.0f);
  EXPECT_FLOAT_EQ(Particles().m_position[0].y, 20.0f);
  EXPECT_FLOAT_EQ(Particles().m_velocity[0].x, 3.0f);
  EXPECT_FLOAT_EQ(Particles().m_velocity[0].y, -4.0f);
  // The 24-bit colour is kept byte for byte in the low bits, with the alpha byte above it.
  EXPECT_EQ(Particles().m_colour[0], 0x7F030201u);  // alpha 127 on top of blue 3, green 2, red 1
  EXPECT_EQ(Particles().m_userData[0], 7);
  // Alpha x 255 is clamped into its byte rather than wrapped.
  const struct {
    double alpha;
    uint32_t byte;
  } alphas[] = {{1.01, 255}, {1, 255}, {-0.1, 0}, {0.999, 254}};
  for (const auto& a : alphas) {
    const int index = static_cast<int>(R(F_PhysicsCreateParticle, {0, 0, 0, 0, 0, 0x112233, a.alpha, 0}));
    EXPECT_EQ(Particles().m_colour[static_cast<size_t>(index)], (a.byte << 24) | 0x112233u) << a.alpha;
  }
  // The first particle plus the four made in the loop.
  EXPECT_EQ(R(F_PhysicsParticleCount), 5);
}

TEST_F(ParticleTest, TheMaximumCountRefusesParticlesBeyondIt) {
  R(F_PhysicsParticleSetMaxCount, {10});
  EXPECT_EQ(R(F_PhysicsParticleMaxCount), 10);
  // Indices run 0 to 9 in creation order, and the eleventh request gets -1.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Particle(i, 0), i);
  EXPECT_EQ(Particle(50, 0), -1);
  EXPECT_EQ(R(F_PhysicsParticleCount), 10);
  // A group stops at the limit too.
  R(F_PhysicsParticleSetMaxCount, {12});
  // A 20-metre square would hold many particles, but only the 2 left under the new limit of 12 are
  // created.
  const double slot = BoxGroup(0, 0, 100, 1);
  EXPECT_EQ(R(F_PhysicsParticleGroupCount, {slot}), 2);
  // 0 means no limit; a negative count is refused.
  R(F_PhysicsParticleSetMaxCount, {-3});
  // The negative limit was refused, so the limit of 12 still holds.
  EXPECT_EQ(R(F_PhysicsParticleMaxCount), 12);
  R(F_PhysicsParticleSetMaxCount, {0});
  // With no limit, the next particle takes index 12 right after the existing ones.
  EXPECT_EQ(Particle(50, 0), 12);
}

// The slot capacity goes 0, 1, 3, 3, 6 as groups 0 to 3 are made. SlotCount reports this capacity,
// not how many slots are in use.
TEST_F(ParticleTest, GroupSlotsGrowOneThreeSixAndAreReusedFirstEmptyFirst) {
  EXPECT_EQ(Particles().SlotCount(), 0);
  EXPECT_EQ(BoxGroup(0, 0, 10, 1), 0);
  EXPECT_EQ(Particles().SlotCount(), 1);
  EXPECT_EQ(BoxGroup(100, 0, 10, 2), 1);
  EXPECT_EQ(Particles().SlotCount(), 3);
  EXPECT_EQ(BoxGroup(200, 0, 10, 3), 2);
  EXPECT_EQ(Particles().SlotCount(), 3);
  EXPECT_EQ(BoxGroup(300, 0, 10, 4), 3);
  EXPECT_EQ(Particles().SlotCount(), 6);
  // Deleting group 1 empties its slot at once; its count reads 0 before any step.
  R(F_PhysicsDeleteParticleGroup, {1});
  EXPECT_EQ(R(F_PhysicsParticleGroupCount, {1}), 0);
  // The lowest empty slot is reused, though slots 4 and 5 are empty too.
  EXPECT_EQ(BoxGroup(0, 100, 10, 5), 1);
  // Deleting an empty or invalid slot changes nothing.
  for (double slot : {-1.0, 4.0, 99.0}) R(F_PhysicsDeleteParticleGroup, {slot});
  // Deleting slot -1 (below range), 4 (empty) or 99 (above capacity) leaves the capacity at 6.
  EXPECT_EQ(Particles().SlotCount(), 6);
}

TEST_F(ParticleTest, ABoxOfHalfSizeZeroIsTwoPixelsAndTheShapeStaysForTheNextGroup) {
  // No shape call has been made before this Begin. The value 0 in place 9 is the colour.
  R(F_PhysicsBeginParticleGroup, {0, 0, 50, 50, 0, 0, 0, 0, 0, 1, 1, 0});
  R(F_PhysicsParticleGroupSetBox, {0, 10, 0});
  R(F_PhysicsEndParticleGroup);
  // End keeps the shape in the group definition, which is why it can be read back here.
  const auto* box = dynamic_cast<const b2PolygonShape*>(World().m_particleGroupDef.shape.get());
  ASSERT_NE(box, nullptr);
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (int i = 0; i < box->m_count; ++i) {
    minX = std::min(minX, box->m_vertices[i].x), maxX = std::max(maxX, box->m_vertices[i].x);
    minY = std::min(minY, box->m_vertices[i].y), maxY = std::max(maxY, box->m_vertices[i].y);
  }
  // Dividing the metre span by 0.1 gives pixels. A half width of 0 gives a 2-pixel width, while
  // the half height of 10 gives 20 pixels.
  EXPECT_NEAR((maxX - minX) / 0.1f, 2.0f, 1e-4f);
  EXPECT_NEAR((maxY - minY) / 0.1f, 20.0f, 1e-4f);
  // The kept shape makes the next group too.
  EXPECT_EQ(R(F_PhysicsEndParticleGroup), 1);
  EXPECT_EQ(R(F_PhysicsParticleGroupCount, {1}), R(F_PhysicsParticleGroupCount, {0}));
}

TEST_F(ParticleTest, GroupsFillTheirShapeOnAStrideGridAsOneRange) {
  // Worked numbers: the radius of 5 pixels is 0.5 m, and the grid step is 1.5 radii, so 0.75 m.
  R(F_PhysicsParticleSetRadius, {5});  // 0.5 m: particles 0.75 m apart
  // The particle made first takes index 0, so the group's range has to start at 1.
  Particle(0, 0, 0, 9);
  R(F_PhysicsBeginParticleGroup, {0, 0, 100, 50, 0, 0, 0, 0, 0xFF, 1, 1, 4});
  // The radius is taken as its absolute value: 20 pixels, which is 2 m.
  R(F_PhysicsParticleGroupSetCircle, {-20, 0});  // |radius|: 2 m
  const double slot = R(F_PhysicsEndParticleGroup);
  const ParticleGroup* group = World().GetParticleGroup(static_cast<int>(slot));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->first, 1);
  EXPECT_GT(group->count, 12);
  for (int i = group->first; i < group->first + group->count; ++i) {
    // The centre (100, 50) pixels is (10, 5) metres; every sampled particle lies within the
    // circle's 2 m.
    const b2Vec2 d = Particles().m_position[static_cast<size_t>(i)] - b2Vec2(10.0f, 5.0f);
    EXPECT_LE(d.Length(), 2.0f + 1e-5f);
    EXPECT_EQ(Particles().m_userData[static_cast<size_t>(i)], 4);
  }
  // A polygon of points added one by one gets its hull; fewer than 3 points make a 2 x 2 metre box.
  R(F_PhysicsParticleGroupSetPoly, {0});
  // A triangle with legs of 30 pixels (3 m); SetPoly with 0 starts an empty point list.
  for (auto [x, y] : {std::pair{0.0, 0.0}, {0.0, 30.0}, {30.0, 0.0}}) R(F_PhysicsParticleGroupAddPoint, {x, y, 0});
  const double triangle = R(F_PhysicsEndParticleGroup);
  EXPECT_GT(R(F_PhysicsParticleGroupCount, {triangle}), 0);
  R(F_PhysicsParticleGroupSetPoly, {0});
  R(F_PhysicsParticleGroupAddPoint, {5, 5, 0});
  // With a single point the polygon is replaced by a box.
  const double shortPolygon = R(F_PhysicsEndParticleGroup);
  const auto* box = dynamic_cast<const b2PolygonShape*>(World().m_particleGroupDef.shape.get());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->m_count, 4);
  // Vertex 2 at (1, 1) metres fits a box of half size 1 m about the shape's origin, whatever the
  // one added point was.
  EXPECT_FLOAT_EQ(box->m_vertices[2].x, 1.0f);
  EXPECT_FLOAT_EQ(box->m_vertices[2].y, 1.0f);
  EXPECT_GT(R(F_PhysicsParticleGroupCount, {shortPolygon}), 0);
  // A ninth point is ignored.
  R(F_PhysicsParticleGroupSetPoly, {0});
  // Nine points 0.6 rad apart span 4.8 rad, so all of them are distinct. The hull still keeps 8
  // vertices, which is Box2D's default polygon vertex limit.
  for (int i = 0; i < 9; ++i) R(F_PhysicsParticleGroupAddPoint, {std::cos(i * 0.6) * 30, std::sin(i * 0.6) * 30, 0});
  const auto* poly = static_cast<const b2PolygonShape*>(World().m_particleGroupDef.shape.get());
  EXPECT_EQ(poly->m_count, 8);
  // A shape far too large to sample makes an empty group, not millions of particles.
  R(F_PhysicsParticleGroupSetBox, {1e9, 1e9, 0});
  // A 1e9-pixel half size is refused for sampling. The group is still given a slot, but it is
  // empty and no particles are added.
  const int before = Particles().Count();
  EXPECT_EQ(R(F_PhysicsParticleGroupCount, {R(F_PhysicsEndParticleGroup)}), 0);
  EXPECT_EQ(Particles().Count(), before);
}

TEST_F(ParticleTest, GroupQueriesReverseTheBeginAngleButNotTheAngularVelocity) {
  // Half 30 pixels gives a 6 m square. With the default 1 m radius the step is 1.5 m, so the rows
  // sit at -3, -1.5, 0, 1.5, 3: 5 x 5 = 25.
  const double slot = BoxGroup(200, 100, 30, 0, 30, 45);
  EXPECT_EQ(R(F_PhysicsParticleGroupCount, {slot}), 25);  // 6 m square, 1.5 m apart
  // The group was begun at 30 degrees but reports -30, while the angular velocity of 45 comes back
  // unchanged.
  EXPECT_NEAR(R(F_PhysicsParticleGroupAngle, {slot}), -30, 1e-4);
  EXPECT_NEAR(R(F_PhysicsParticleGroupAngVel, {slot}), 45, 1e-3);
  EXPECT_NEAR(R(F_PhysicsParticleGroupX, {slot}), 200, 1e-3);
  EXPECT_NEAR(R(F_PhysicsParticleGroupY, {slot}), 100, 1e-3);
  EXPECT_NEAR(R(F_PhysicsParticleGroupCentreX, {slot}), 200, 1e-3);
  EXPECT_NEAR(R(F_PhysicsParticleGroupCentreY, {slot}), 100, 1e-3);
  // Turning about its centre, the group has no mean velocity; each particle weighs density x (1.5 m)^2.
  EXPECT_NEAR(R(F_PhysicsParticleGroupVelX, {slot}), 0, 1e-3);
  EXPECT_NEAR(R(F_PhysicsParticleGroupVelY, {slot}), 0, 1e-3);
  // Density 1 x (1.5 m)^2 = 2.25 per particle, and 25 particles give 56.25.
  EXPECT_NEAR(R(F_PhysicsParticleGroupMass, {slot}), 25 * 2.25, 1e-3);
  // Inertia about the centre: 2.25 x the sum of squared distances (each axis 5 x (2 x 1.5^2 + 2 x 3^2)).
  EXPECT_NEAR(R(F_PhysicsParticleGroupInertia, {slot}), 2.25 * 2 * 5 * (2 * 2.25 + 2 * 9), 1e-2);
  // Group flags are stored and read back as given.
  R(F_PhysicsSetParticleGroupFlags, {slot, 3});
  EXPECT_EQ(R(F_PhysicsGetParticleGroupFlags, {slot}), 3);
  // Every query of an invalid or empty slot gives 0.
  for (BuiltinRoutine q : {F_PhysicsParticleGroupCount, F_PhysicsParticleGroupMass, F_PhysicsParticleGroupInertia,
                           F_PhysicsParticleGroupCentreX, F_PhysicsParticleGroupCentreY, F_PhysicsParticleGroupVelX,
                           F_PhysicsParticleGroupVelY, F_PhysicsParticleGroupAngVel, F_PhysicsParticleGroupX,
                           F_PhysicsParticleGroupY, F_PhysicsParticleGroupAngle, F_PhysicsGetParticleGroupFlags})
    for (double bad : {-1.0, 1.0, 1e6}) EXPECT_EQ(R(q, {bad}), 0);
}

// Start layout: g0 at 0 to 8 (category 1), the single particle at 9 (category 9), g1 at 10 to 18
// (category 2), g2 at 19 to 27 (category 3).
TEST_F(ParticleTest, JoiningMovesTheJoinedRangeBehindTheKeptOneAndEmptiesItsSlot) {
  R(F_PhysicsParticleSetRadius, {5});   // 0.75 m apart: 3 x 3
  const double g0 = BoxGroup(0, 0, 10, 1);
  Particle(500, 500, 0, 9);
  const double g1 = BoxGroup(100, 0, 10, 2);
  const double g2 = BoxGroup(200, 0, 10, 3);
  const int n = static_cast<int>(R(F_PhysicsParticleGroupCount, {g0}));
  ASSERT_EQ(n, 9);
  // The second into the first when it lies behind it ...
  R(F_PhysicsJoinParticleGroups, {g0, g2});
  // After joining g2 into g0, g2's nine move right behind g0. The single particle and g1 shift up
  // by nine, so g1 starts at 2n + 1 = 19.
  std::vector<int32_t> expected;
  for (int c : {1, 3}) expected.insert(expected.end(), static_cast<size_t>(n), c);
  expected.push_back(9);
  expected.insert(expected.end(), static_cast<size_t>(n), 2);
  EXPECT_EQ(Categories(), expected);
  EXPECT_EQ(R(F_PhysicsParticleGroupCount, {g0}), 2 * n);
  // The joined group's slot is left empty; its count and mass read 0.
  EXPECT_EQ(R(F_PhysicsParticleGroupCount, {g2}), 0);
  EXPECT_EQ(R(F_PhysicsParticleGroupMass, {g2}), 0);
  EXPECT_EQ(World().GetParticleGroup(static_cast<int>(g1))->first, 2 * n + 1);
  // ... and the first into the last when it lies before it.
  R(F_PhysicsJoinParticleGroups, {g1, g0});
  // g0 (0 to 17) lay before g1 (19 to 27). Its 18 particles move behind g1's, so the single
  // particle falls to index 0 and g1 now covers 1 to 27.
  expected.assign(1, 9);
  expected.insert(expected.end(), static_cast<size_t>(n), 2);
  for (int c : {1, 3}) expected.insert(expected.end(), static_cast<size_t>(n), c);
  EXPECT_EQ(Categories(), expected);
  const ParticleGroup* joined = World().GetParticleGroup(static_cast<int>(g1));
  EXPECT_EQ(joined->first, 1);
  EXPECT_EQ(joined->count, 3 * n);
  // The slot whose range was moved into the kept group is emptied, so looking it up gives null.
  EXPECT_EQ(World().GetParticleGroup(static_cast<int>(g0)), nullptr);
  // A group joined into itself, or an empty slot, changes nothing.
  R(F_PhysicsJoinParticleGroups, {g1, g1});
  // g2's slot was emptied by the first join, so this join, like the self-join before it, leaves g1
  // at 27.
  R(F_PhysicsJoinParticleGroups, {g1, g2});
  EXPECT_EQ(R(F_PhysicsParticleGroupCount, {g1}), 3 * n);
}

// Layout: three singles at 0 to 2, then group at 3 to 11, then other at 12 to 20, nine each at
// radius 5 pixels.
TEST_F(ParticleTest, DeletionsMarkParticlesThatGoAtTheNextStep) {
  R(F_PhysicsParticleSetRadius, {5});
  for (int i = 0; i < 3; ++i) Particle(i * 10, 0, 0, 9);
  const double group = BoxGroup(100, 100, 10, 1);
  const double other = BoxGroup(300, 100, 10, 2);
  R(F_PhysicsDestroyParticle, {1});
  R(F_PhysicsDestroyParticle, {-1});
  R(F_PhysicsDestroyParticle, {1000});
  R(F_PhysicsDeleteParticleGroup, {group});
  // Until the step the marked particles are counted and exported; the deleted group's slot is empty at once.
  EXPECT_EQ(R(F_PhysicsParticleCount), 21);
  EXPECT_EQ(World().GetParticleGroup(static_cast<int>(group)), nullptr);
  Step();
  // 21 - 1 - 9 = 11 remain, closed up in their old order.
  EXPECT_EQ(R(F_PhysicsParticleCount), 11);
  std::vector<int32_t> expected = {9, 9};
  expected.insert(expected.end(), 9, 2);
  EXPECT_EQ(Categories(), expected);
  // The third single was at 20 pixels, which is 2 m.
  EXPECT_FLOAT_EQ(Particles().m_position[1].x, 2.0f);  // the third particle moved down to index 1
  EXPECT_EQ(World().GetParticleGroup(static_cast<int>(other))->first, 2);
  // m_groups holds only live groups, unlike the slot table.
  EXPECT_EQ(Particles().m_groups.size(), 1u);  // the emptied group is gone
  // A group whose particles all went by region is gone and its slot empty.
  R(F_PhysicsDestroyParticleRegionCircle, {300, 100, 30});
  // A 30-pixel circle at other's centre covers all nine of its particles, which lie within 7.5
  // pixels of the centre on each axis.
  Step();
  EXPECT_EQ(R(F_PhysicsParticleCount), 2);
  EXPECT_EQ(World().GetParticleGroup(static_cast<int>(other)), nullptr);
  EXPECT_TRUE(Particles().m_groups.empty());
  // A paused world carries nothing out.
  R(F_PhysicsDestroyParticle, {0});
  // The mark on particle 0 stays, but a paused world's step removes nothing.
  World().m_paused = true;
  Step();
  EXPECT_EQ(R(F_PhysicsParticleCount), 2);
}

TEST_F(ParticleTest, RegionsDeleteTheParticlesInsideThem) {
  // A 10 x 10 grid at 5, 15, ... 95 pixels, each particle its own category (index + 1).
  const auto grid = [&] {
    // Each run starts from a cleared store, so categories 1 to 100 equal index + 1.
    Particles().Clear();
    for (int j = 0; j < 10; ++j)
      for (int i = 0; i < 10; ++i) Particle(5 + 10 * i, 5 + 10 * j, 0, 1 + i + 10 * j);
  };
  // Builds a ds_list of the values and passes its index as a real.
  const auto list = [](std::vector<double> values) {
    const int l = dsListCreate();
    for (double v : values) dsListAddDouble(l, v);
    return static_cast<double>(l);
  };
  // The circle covers only the four particles about 7.1 pixels from (50, 50); the next ring is
  // 15.8 away. The box spans x 10 to 40 and y 20 to 30. The triangle holds the points with x + y
  // below 65. The other shapes, an odd count, collinear points or too few pairs, each cover only
  // the particle at (5, 5).
  const struct {
    const char* what;
    BuiltinRoutine routine;
    std::vector<double> args;
    std::vector<int> gone;  // categories
  } cases[] = {
      {"circle", F_PhysicsDestroyParticleRegionCircle, {50, 50, 12}, {45, 46, 55, 56}},
      {"box", F_PhysicsDestroyParticleRegionBox, {25, 25, 15, 5}, {22, 23, 24}},
      // The seventh number is not used.
      {"polygon of the first 3 pairs", F_PhysicsDestroyParticleRegionPoly,
       {list({0, 0, 65, 0, 0, 65, 90})},
       {1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 21, 22, 23, 24, 31, 32, 33, 41, 42, 51}},
      {"one number: the box around the origin", F_PhysicsDestroyParticleRegionPoly, {list({80})}, {1}},
      {"five numbers", F_PhysicsDestroyParticleRegionPoly, {list({40, 40, 60, 40, 50})}, {1}},
      {"collinear points", F_PhysicsDestroyParticleRegionPoly, {list({20, 20, 40, 40, 60, 60})}, {1}},
      {"an empty list", F_PhysicsDestroyParticleRegionPoly, {list({})}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    grid();
    // No case reports an error, including the empty list.
    EXPECT_EQ(Call(c.routine, c.args).out, "");
    std::vector<int> marked;
    // Nothing has stepped, so the region calls have only marked particles, and IsMarked reads
    // those marks.
    for (int i = 0; i < Particles().Count(); ++i)
      if (Particles().IsMarked(i)) marked.push_back(Particles().m_userData[static_cast<size_t>(i)]);
    EXPECT_EQ(marked, c.gone);
  }
}

TEST_F(ParticleTest, FlagsAreSetByIndexAndByCategory) {
  // Four particles whose categories alternate 1, 2, 1, 2.
  for (int i = 0; i < 4; ++i) Particle(i, 0, 0, i % 2 + 1);
  R(F_PhysicsSetParticleFlags, {2, 8});
  // Index 4 is one past the last particle.
  R(F_PhysicsSetParticleFlags, {4, 8});  // outside: ignored
  EXPECT_EQ(Particles().m_flags, (std::vector<uint32_t>{0, 0, 8, 0}));
  R(F_PhysicsSetParticleCategoryFlags, {2, 64});
  // The category's particles get 64 in place of their old flags, not added to them; index 2 is
  // category 1 and keeps 8.
  EXPECT_EQ(Particles().m_flags, (std::vector<uint32_t>{0, 64, 8, 64}));
  R(F_PhysicsSetParticleCategoryFlags, {0, 4});
  // Category 0 selects every particle, and each one's flags are replaced by 4.
  EXPECT_EQ(Particles().m_flags, (std::vector<uint32_t>{4, 4, 4, 4}));
}

// Each export test writes into a fixed 64-byte buffer filled with 0xEE, so bytes that differ from
// the fill show what was written.
class ParticleExportTest : public ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    Fresh();
    ASSERT_GE(buffer, 0);
  }
  IBuffer* Buffer() { return GetIBuffer(buffer); }
  template <typename T>
  T At(int offset) {
    T v;
    std::memcpy(&v, Buffer()->m_pData + offset, sizeof v);
    return v;
  }
  // A fresh 64-byte buffer filled with 0xEE.
  void Fresh() {
    // The previous buffer is freed before a new one is made, so repeated Fresh calls do not pile
    // up buffers.
    FreeIBuffer(buffer);
    buffer = CreateBuffer(64, eBuffer_Fixed, 1);
    std::memset(Buffer()->m_pData, 0xEE, 64);
  }
  // How many bytes differ from the fill.
  int Written() {
    int n = 0;
    // A written byte that happens to equal 0xEE is not counted.
    for (int i = 0; i < Buffer()->m_Size; ++i) n += Buffer()->m_pData[i] != 0xEE;
    return n;
  }
  int buffer = -1;
};

TEST_F(ParticleExportTest, RecordsHoldTheFlaggedFieldsAndTheBufferIsSoughtBack) {
  R(F_PhysicsCreateParticle, {3, 10, 20, 30, 40, 0x030201, 0.5, 7});
  // The category may be negative; it is stored as a signed 32-bit value.
  R(F_PhysicsCreateParticle, {1, -50, 60, 0, 0, 0xFFFFFF, 1, -2});
  Buffer()->Seek(eBuffer_Start, 4);
  // Mask 2 + 16 selects position and category: two floats and an int32, 12 bytes a record. For two
  // particles that is 24 bytes from the seek position.
  const Outcome o = Call(F_PhysicsParticleData, {double(buffer), 2 + 16});
  EXPECT_EQ(o.result, -1);  // also on success
  EXPECT_EQ(o.out, "");
  // Writing starts at the buffer's position and leaves the position where it was.
  EXPECT_EQ(Buffer()->m_Position, 4);
  // Positions come back in pixels, as they were given.
  EXPECT_FLOAT_EQ(At<float>(4), 10.0f);
  EXPECT_FLOAT_EQ(At<float>(8), 20.0f);
  EXPECT_EQ(At<int32_t>(12), 7);
  EXPECT_FLOAT_EQ(At<float>(16), -50.0f);
  EXPECT_FLOAT_EQ(At<float>(20), 60.0f);
  EXPECT_EQ(At<int32_t>(24), -2);
  EXPECT_EQ(Written(), 24);

  // Every field of one particle, in order: flags, position, velocity, colour, category.
  Buffer()->Seek(eBuffer_Start, 0);
  // Mask 31 selects all five fields: flags 4 bytes, position 8, velocity 8, colour 4, category 4,
  // so 28 bytes.
  EXPECT_EQ(R(F_PhysicsParticleDataParticle, {0, double(buffer), 31}), -1);
  EXPECT_EQ(At<uint32_t>(0), 3u);
  EXPECT_FLOAT_EQ(At<float>(4), 10.0f);
  EXPECT_FLOAT_EQ(At<float>(12), 30.0f);
  EXPECT_FLOAT_EQ(At<float>(16), 40.0f);
  // The colour word is the stored ABGR value: red 1, green 2 and blue 3 from 0x030201, with alpha
  // 127 on top.
  EXPECT_EQ(At<uint32_t>(20), 1u + 2u * 256u + 3u * 65536u + 127u * 16777216u);
  EXPECT_EQ(At<int32_t>(24), 7);
}

TEST_F(ParticleExportTest, NothingIsWrittenOutsideTheStoreAndGroupsExportTheirRange) {
  for (int i = 0; i < 3; ++i) Particle(i, 0, 0, 1);
  const struct {
    int first, end;
    int bytes;
  } ranges[] = {{0, 3, 12}, {1, 2, 4}, {1, 1, 0}, {-1, 1, 0}, {3, 3, 0}, {2, 1, 0}, {0, 4, 0}};
  for (const auto& r : ranges) {
    Fresh();
    World().GetParticleData(Buffer(), 16, r.first, r.end);
    EXPECT_EQ(Written(), r.bytes) << r.first << ".." << r.end;
  }
  // Outside the store, one particle writes nothing.
  Fresh();
  // Index 3 is one past the last particle.
  R(F_PhysicsParticleDataParticle, {3, double(buffer), 16});
  EXPECT_EQ(Written(), 0);
  // A group from its first index, its count long.
  R(F_PhysicsParticleSetRadius, {5});
  const double group = BoxGroup(100, 100, 10, 5);
  Particle(0, 0, 0, 6);
  // Only the group's own nine category words are written, 4 bytes each from the buffer start. The
  // particle made after it is left out.
  EXPECT_EQ(R(F_PhysicsParticleDataGroup, {group, double(buffer), 16}), -1);
  EXPECT_EQ(Written(), 9 * 4);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(At<int32_t>(4 * i), 5);
}

TEST_F(ParticleTest, SystemParametersConvertTheRadiusAndRefuseUnusableValues) {
  // The radius is reported in pixels: 1 m at 0.1 metre a pixel is 10.
  EXPECT_EQ(R(F_PhysicsParticleRadius), 10);  // 1 m at 0.1
  EXPECT_EQ(R(F_PhysicsParticleDensity), 1);
  EXPECT_EQ(R(F_PhysicsParticleDamping), 1);
  EXPECT_EQ(R(F_PhysicsParticleGravityScale), 1);
  EXPECT_EQ(R(F_PhysicsParticleMaxCount), 0);
  R(F_PhysicsParticleSetRadius, {4});
  // 4 pixels is stored as 0.4 m.
  EXPECT_FLOAT_EQ(Particles().m_radius, 0.4f);
  EXPECT_FLOAT_EQ(static_cast<float>(R(F_PhysicsParticleRadius)), 4.0f);
  R(F_PhysicsParticleSetDensity, {2.5});
  R(F_PhysicsParticleSetDamping, {0.25});
  // A negative gravity scale is accepted.
  R(F_PhysicsParticleSetGravityScale, {-0.5});
  EXPECT_EQ(R(F_PhysicsParticleDensity), 2.5);
  EXPECT_EQ(R(F_PhysicsParticleDamping), 0.25);
  EXPECT_EQ(R(F_PhysicsParticleGravityScale), -0.5);
  // Values the particles cannot use are kept out, reported with the debug mode on.
  CPhysicsWorld::SetDebugMode(true);
  // A zero or NaN radius, a negative density or damping, and an infinite gravity scale are each
  // reported and not stored.
  for (auto [routine, value] : {std::pair{&F_PhysicsParticleSetRadius, 0.0}, {&F_PhysicsParticleSetRadius, NAN},
                                {&F_PhysicsParticleSetDensity, -1.0}, {&F_PhysicsParticleSetDamping, -1.0},
                                {&F_PhysicsParticleSetGravityScale, INFINITY}})
    EXPECT_NE(Call(routine, {value}).out.find("ERROR!!! :: "), std::string::npos);
  // All four values are still the ones set before the refused calls.
  EXPECT_FLOAT_EQ(Particles().m_radius, 0.4f);
  EXPECT_EQ(R(F_PhysicsParticleDensity), 2.5);
  EXPECT_EQ(R(F_PhysicsParticleDamping), 0.25);
  EXPECT_EQ(R(F_PhysicsParticleGravityScale), -0.5);
}

TEST_F(ParticleTest, EveryFunctionReportsItsOwnTextWithoutAWorld) {
  const struct {
    BuiltinRoutine routine;
    const char* name;
  } rows[] = {
      {F_PhysicsCreateParticle, "physics_particle_create"},
      {F_PhysicsDestroyParticle, "physics_particle_delete"},
      {F_PhysicsDestroyParticleRegionCircle, "physics_particle_delete_region_circle"},
      {F_PhysicsDestroyParticleRegionBox, "physics_particle_delete_region_box"},
      {F_PhysicsDestroyParticleRegionPoly, "physics_particle_delete_region_poly"},
      {F_PhysicsSetParticleFlags, "physics_particle_group_delete"},
      {F_PhysicsSetParticleCategoryFlags, "physics_particle_group_delete"},
      {F_PhysicsDrawParticles, "physics_particles_draw"},
      {F_PhysicsDrawParticlesExt, "physics_particles_draw"},
      {F_PhysicsParticleCount, "physics_particle_count"},
      {F_PhysicsParticleData, "physics_particle_data"},
      {F_PhysicsParticleDataParticle, "physics_particle_get_data_particle"},
      {F_PhysicsBeginParticleGroup, "physics_particle_group_begin"},
      {F_PhysicsParticleGroupSetCircle, "physics_particle_group_circle"},
      {F_PhysicsParticleGroupSetBox, "physics_particle_group_box"},
      {F_PhysicsParticleGroupSetPoly, "physics_particle_group_polygon"},
      {F_PhysicsParticleGroupAddPoint, "physics_particle_group_add_point"},
      {F_PhysicsEndParticleGroup, "physics_particle_group_end"},
      {F_PhysicsJoinParticleGroups, "physics_particle_group_join"},
      {F_PhysicsDeleteParticleGroup, "physics_particle_group_delete"},
      {F_PhysicsParticleGroupCount, "physics_particle_group_count"},
      {F_PhysicsParticleDataGroup, "physics_particle_group_get_data"},
      {F_PhysicsParticleGroupMass, "physics_particle_group_get_mass"},
      {F_PhysicsParticleGroupInertia, "physics_particle_group_get_inertia"},
      {F_PhysicsParticleGroupCentreX, "physics_particle_group_get_centre_x"},
      {F_PhysicsParticleGroupCentreY, "physics_particle_group_get_centre_y"},
      {F_PhysicsParticleGroupVelX, "physics_particle_group_get_vel_x"},
      {F_PhysicsParticleGroupVelY, "physics_particle_group_get_vel_y"},
      {F_PhysicsParticleGroupAngVel, "physics_particle_group_get_x"},
      {F_PhysicsParticleGroupX, "physics_particle_group_get_x"},
      {F_PhysicsParticleGroupY, "physics_particle_group_get_y"},
      {F_PhysicsParticleGroupAngle, "physics_particle_group_get_angle"},
      {F_PhysicsSetParticleGroupFlags, "physics_particle_group_delete"},
      {F_PhysicsGetParticleGroupFlags, "physics_particle_create"},
      {F_PhysicsParticleMaxCount, "physics_particle_max_count"},
      {F_PhysicsParticleRadius, "physics_particle_radius"},
      {F_PhysicsParticleDensity, "physics_particle_density"},
      {F_PhysicsParticleDamping, "physics_particle_damping"},
      {F_PhysicsParticleGravityScale, "physics_particle_gravity_scale"},
      {F_PhysicsParticleSetMaxCount, "physics_particle_set_max_count"},
      {F_PhysicsParticleSetRadius, "physics_particle_set_radius"},
      {F_PhysicsParticleSetDensity, "physics_particle_set_radius"},
      {F_PhysicsParticleSetDamping, "physics_particle_set_damping"},
      {F_PhysicsParticleSetGravityScale, "physics_particle_set_gravity_scale"},
  };
  // Counts the rows so that adding a routine without a row fails to compile.
  static_assert(std::size(rows) == 44);
  // With the world deleted and set to null, every routine has to take its no-world path.
  delete room.m_pPhysicsWorld;
  room.m_pPhysicsWorld = nullptr;
  // The check is made once with a room that has no world and once with no room at all.
  for (CRoom* current : {&room, static_cast<CRoom*>(nullptr)}) {
    Run_Room = current;
    for (const auto& row : rows) {
      // Twelve zeros cover the longest argument list, the group Begin, so no routine stops short
      // for want of arguments.
      const Outcome o = Call(row.routine, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
      // The text whole on its own line of one report.
      const std::string text =
          std::string(row.name) + "() The current room does not have a physics world representation";
      // The text has to stand on a line of its own within one report, not merely appear somewhere
      // in it.
      EXPECT_TRUE(IsLoggedReport(o.out, "\n" + text + "\n")) << row.name << ": " << o.out;
      EXPECT_EQ(o.result, -1) << row.name;
    }
  }
  // Later tests expect Run_Room to point at the fixture's room again.
  Run_Room = &room;
}

TEST_F(ParticleTest, MissingListsAndBuffersAreReportedAfterTheWorld) {
  const struct {
    BuiltinRoutine routine;
    std::vector<double> args;
    const char* text;
  } cases[] = {
      {F_PhysicsDestroyParticleRegionPoly, {77}, "Data structure with index does not exist."},
      {F_PhysicsParticleData, {77, 2}, "Illegal Buffer Index"},
      {F_PhysicsParticleDataParticle, {0, 77, 2}, "Illegal Buffer Index"},
      {F_PhysicsParticleDataGroup, {0, 77, 2}, "Illegal Buffer Index"},
  };
  for (const auto& c : cases) {
    // The world exists, so each call gets as far as its list or buffer check and reports the
    // missing index 77.
    EXPECT_TRUE(IsLoggedReport(Call(c.routine, c.args).out, c.text)) << c.text;
    // A refused call creates no particles.
    EXPECT_EQ(R(F_PhysicsParticleCount), 0);
  }
}

// ---- drawing, recorded at the batch ----

class ParticleDrawTest : public ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    draw_recorder::Install();
    // 16384 vertices per request limits a batch to whole particles of 6 vertices each.
    draw_recorder::S().maxVertices = 16384;
    // The recorded vertices carry this depth as z.
    draw_recorder::S().depth = 7;
    page = AllocTexture();
    TextureSlot* slot = GR_Texture_Get(page);
    // Texels of 1/64, so u x 64 and v x 64 give texel positions.
    slot->texelWidth = slot->texelHeight = 1.0f / 64.0f;
    // Two 4 x 6 frames trimmed from 8 x 8 images: 1 in from the left, 2 from the top.
    entries = {{8, 16, 4, 6, 1, 2, 4, 6, 8, 8, static_cast<int16_t>(page)},
               {16, 16, 4, 6, 1, 2, 4, 6, 8, 8, static_cast<int16_t>(page)}};
    // Both entries are pushed as frames, so subimage 0 uses the entry at u 8 and subimage 1 the
    // one at u 16.
    sprite = AddTestSprite(8, 8, 3, 2);
    for (QJTPageEntry& e : entries) sprite->m_ppTPE.push_back(&e);
  }
  void TearDown() override {
    // The sprite holds pointers into entries, so they are cleared before entries is destroyed.
    sprite->m_ppTPE.clear();
    Sprite_Init();
    GR_Texture_Init();
    RoomDrawBackend_Reset();
    ParticleTest::TearDown();
  }
  // The vertex counts of the batch requests.
  static std::vector<int> Allocs() {
    // Takes the last number of each "alloc" line, the vertex count requested.
    std::vector<int> counts;
    for (const std::string& line : draw_recorder::Lines())
      if (line.rfind("alloc ", 0) == 0) counts.push_back(std::stoi(line.substr(line.rfind(' ') + 1)));
    return counts;
  }
  const std::vector<SVertex>& Vertices() { return draw_recorder::Vertices(); }

  int page = -1;
  std::vector<QJTPageEntry> entries;
  CSprite* sprite = nullptr;
};

TEST_F(ParticleDrawTest, ThreeThousandParticlesGoInTwoBatchesOfWholeParticlesEachOnce) {
  // 3000 particles on a 100-wide grid spaced 10 pixels apart.
  for (int i = 0; i < 3000; ++i) Particle(i % 100 * 10, i / 100 * 10, 0, 0);
  R(F_PhysicsDrawParticles, {0, 0, 0, 0});
  // 16380 = 2730 x 6 is the largest multiple of 6 within 16384 (2731 x 6 = 16386). The remaining
  // 270 particles need 1620.
  EXPECT_EQ(Allocs(), (std::vector<int>{2730 * 6, 270 * 6}));
  ASSERT_EQ(Vertices().size(), 18000u);
  EXPECT_EQ(draw_recorder::Lines()[0], "alloc 4 " + std::to_string(page) + " 24 16380");
  for (int i = 0; i < 3000; ++i) {
    // The top-left corner: the particle less the origin plus the trim, in index order.
    const SVertex& tl = Vertices()[static_cast<size_t>(i) * 6];
    // Each particle's top-left corner sits 2 pixels left and 1 up from it, in index order across
    // both batches.
    ASSERT_FLOAT_EQ(tl.x, i % 100 * 10 - 2.0f) << i;
    ASSERT_FLOAT_EQ(tl.y, i / 100 * 10 - 1.0f) << i;
  }
  // One particle's six vertices: (top-left, top-right, bottom-right), (bottom-right, bottom-left, top-left).
  const struct {
    // Corners span x -2 to 2 and y -1 to 5, the 4 x 6 crop. u runs 8 to 12 and v 16 to 22 within
    // the frame on the page.
    float x, y, u, v;
  } corners[] = {{-2, -1, 8, 16}, {2, -1, 12, 16}, {2, 5, 12, 22}, {2, 5, 12, 22}, {-2, 5, 8, 22}, {-2, -1, 8, 16}};
  for (int k = 0; k < 6; ++k) {
    const SVertex& v = Vertices()[static_cast<size_t>(k)];
    EXPECT_FLOAT_EQ(v.x, corners[k].x) << k;
    EXPECT_FLOAT_EQ(v.y, corners[k].y) << k;
    EXPECT_FLOAT_EQ(v.z, 7.0f);
    EXPECT_FLOAT_EQ(v.u * 64, corners[k].u) << k;
    EXPECT_FLOAT_EQ(v.v * 64, corners[k].v) << k;
    // With no colour given, the vertices are white and opaque.
    EXPECT_EQ(v.colour, 0xFFFFFFFFu);
  }
}

// Only the flags 0 cases pass with a type mask of 0. Flags 8 and 12 share bit 8, flags 4 shares
// bit 4, and flags 64 shares no bit with either. Category 0 passes any category.
TEST_F(ParticleDrawTest, TheSelectionTakesFlagsZeroOrSharingABitAndTheCategory) {
  const struct {
    double flags, category;
  } particles[] = {{0, 1}, {4, 1}, {8, 2}, {12, 2}, {0, 2}, {64, 1}};
  for (size_t i = 0; i < std::size(particles); ++i)
    Particle(10.0 * static_cast<double>(i), 0, particles[i].flags, particles[i].category);
  const struct {
    double typeFlags, category;
    std::vector<int> drawn;
  } cases[] = {{0, 0, {0, 4}}, {8, 0, {0, 2, 3, 4}}, {4, 1, {0, 1}}, {0, 3, {}}, {0xFFFF, 2, {2, 3, 4}}};
  for (const auto& c : cases) {
    // A fresh recorder for each case, so the vertices and allocs belong to that case alone.
    draw_recorder::Install();
    draw_recorder::S().maxVertices = 16384;
    R(F_PhysicsDrawParticles, {c.typeFlags, c.category, 0, 0});
    std::vector<int> drawn;
    // The particle index is recovered from the top-left x: (x + 2) / 10.
    for (size_t v = 0; v < Vertices().size(); v += 6) drawn.push_back(static_cast<int>((Vertices()[v].x + 2) / 10));
    EXPECT_EQ(drawn, c.drawn) << c.typeFlags << " " << c.category;
    // An empty selection makes no batch request at all.
    EXPECT_EQ(Allocs().size(), c.drawn.empty() ? 0u : 1u);
  }
}

TEST_F(ParticleDrawTest, FramesWrapMissingSpritesDrawNothingAndAnEmptyCropIsOneWide) {
  Particle(100, 100);
  const struct {
    const char* what;
    double sprite, subimage;
    float u;  // of the top-left corner, in texels; negative: nothing drawn
  } cases[] = {{"frame 1", 0, 1, 16}, {"frame 3 of 2", 0, 3, 16}, {"frame -1", 0, -1, 16},
               {"frame -4", 0, -4, 8}, {"no sprite", 5, 0, -1}, {"negative sprite", -1, 0, -1}};
  // Frame numbers wrap modulo the 2 frames, negatives too: 3 and -1 give frame 1 (u 16), -4 gives
  // frame 0 (u 8). A sprite index that does not exist draws nothing.
  for (const auto& c : cases) {
    draw_recorder::Install();
    draw_recorder::S().maxVertices = 16384;
    R(F_PhysicsDrawParticles, {0, 0, c.sprite, c.subimage});
    if (c.u < 0) {
      EXPECT_TRUE(Vertices().empty()) << c.what;
      EXPECT_TRUE(Allocs().empty()) << c.what;
    } else {
      ASSERT_EQ(Vertices().size(), 6u) << c.what;
      EXPECT_FLOAT_EQ(Vertices()[0].u * 64, c.u) << c.what;
    }
  }
  // A frame whose texture is gone draws nothing; one trimmed to nothing is drawn 1 x 1.
  entries[0].CropWidth = entries[0].CropHeight = 0;
  // A zero crop is drawn as 1 x 1, seen in the first edge's x and the second edge's y.
  draw_recorder::Install();
  R(F_PhysicsDrawParticles, {0, 0, 0, 0});
  ASSERT_EQ(Vertices().size(), 6u);
  EXPECT_FLOAT_EQ(Vertices()[1].x - Vertices()[0].x, 1.0f);
  EXPECT_FLOAT_EQ(Vertices()[2].y - Vertices()[1].y, 1.0f);
  // Once its texture page is freed, the frame draws nothing, and no batch is requested.
  GR_Texture_Free(page);
  draw_recorder::Install();
  R(F_PhysicsDrawParticles, {0, 0, 0, 0});
  EXPECT_TRUE(Allocs().empty());
}

TEST_F(ParticleDrawTest, TheExtendedFormScalesTurnsCounterClockwiseAndClampsAlpha) {
  // Two particles, checked to get the same corner offsets and colour.
  Particle(100, 100);
  Particle(200, 100);
  const struct {
    double xscale, yscale, degrees;
    double alpha;
    float tlx, tly;  // the first corner relative to the particle
    uint32_t colour;
  } cases[] = {
      // Corners left -4, top -1, right 4, bottom 10 before turning.
      {2, 2, 0, 0.5, -4, -2, 0x7F00FF00u},
      {2, 1, 90, 2.0, -1, 4, 0xFF00FF00u},          // (dx, dy) -> (dy, -dx)
      {2, 1, 0.02, -1.0, -4, -1, 0x0000FF00u},      // below a thousandth of a radian: not turned
  };
  for (const auto& c : cases) {
    draw_recorder::Install();
    draw_recorder::S().maxVertices = 16384;
    // After the four selection and sprite values come x and y scale, degrees, colour and alpha.
    R(F_PhysicsDrawParticlesExt, {0, 0, 0, 0, c.xscale, c.yscale, c.degrees, 0x00FF00, c.alpha});
    ASSERT_EQ(Vertices().size(), 12u);
    // For scale 2 x 2 the top-left is (-2 x 2, -1 x 2) = (-4, -2). At 90 degrees (-4, -1) turns to
    // (-1, 4). 0.02 degrees is about 0.00035 rad, so it is not turned.
    EXPECT_NEAR(Vertices()[0].x - 100, c.tlx, 1e-4) << c.degrees;
    EXPECT_NEAR(Vertices()[0].y - 100, c.tly, 1e-4) << c.degrees;
    EXPECT_NEAR(Vertices()[6].x - 200, c.tlx, 1e-4) << c.degrees;
    // The alpha byte is clamped: 0.5 gives 0x7F, 2 gives 0xFF and -1 gives 0, over green 0x00FF00.
    for (const SVertex& v : Vertices()) EXPECT_EQ(v.colour, c.colour);
  }
}

}  // namespace
