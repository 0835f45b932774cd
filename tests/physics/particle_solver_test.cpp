// The particle solver's behaviour: water settling on a box, rigid, elastic and spring groups, powder, walls,
// collisions with static and dynamic bodies, removal between steps, reproducible runs and the sub-steps.
#include <box2d/b2_body.h>
#include <box2d/b2_chain_shape.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "code/error.h"
#include "core/memory_manager.h"
#include "physics/particle_system.h"
#include "physics/physics_world.h"
#include "room/room.h"
#include "support/shared_state.h"
#include "particle_world.h"

namespace {

class ParticleSolverTest : public ParticleWorldTest {
 protected:
  void SetUp() override {
    ParticleWorldTest::SetUp();
    world = room.m_pPhysicsWorld;
    P().m_radius = 0.25f;  // 0.5 m diameter
  }
  CParticleSystem& P() { return world->m_particles; }
  // A box body of half sizes (metres) centred at (x, y) metres.
  b2Body* Box(float x, float y, float hw, float hh, b2BodyType type = b2_staticBody) {
    b2BodyDef def;
    def.type = type;
    def.position.Set(x, y);
    b2Body* body = world->m_pWorld->CreateBody(&def);
    b2PolygonShape shape;
    shape.SetAsBox(hw, hh);
    body->CreateFixture(&shape, 1.0f);
    return body;
  }
  // A group of the flags over a box of half sizes (metres) at (x, y) metres: its slot.
  int Group(uint32_t flags, uint32_t groupFlags, float x, float y, float hw, float hh) {
    world->BeginParticleGroup(flags, groupFlags, x * 10, y * 10, 0, 0, 0, 0, 0xFFFFFF, 1, 1, 0);
    world->ParticleGroupBox(hw * 10, hh * 10);
    return world->EndParticleGroup();
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world->Update(60, false);
  }
  // Mean |length - rest| over the springs.
  float SpringError() {
    float sum = 0.0f;
    for (const ParticlePair& pair : P().m_pairs)
      sum += std::fabs((P().m_position[pair.b] - P().m_position[pair.a]).Length() - pair.restLength);
    return P().m_pairs.empty() ? 0.0f : sum / static_cast<float>(P().m_pairs.size());
  }
  // Mean length - rest over the springs: above 0 stretched, below squeezed.
  float SpringStretch() {
    float sum = 0.0f;
    for (const ParticlePair& pair : P().m_pairs)
      sum += (P().m_position[pair.b] - P().m_position[pair.a]).Length() - pair.restLength;
    return P().m_pairs.empty() ? 0.0f : sum / static_cast<float>(P().m_pairs.size());
  }
  float MinimumSpacing() {
    float best = 1e9f;
    for (size_t a = 0; a < P().m_position.size(); ++a)
      for (size_t b = a + 1; b < P().m_position.size(); ++b)
        best = std::min(best, (P().m_position[b] - P().m_position[a]).Length());
    return best;
  }

  CPhysicsWorld* world = nullptr;
};

TEST_F(ParticleSolverTest, WaterDroppedOnABoxComesToRestOnItAndSpreads) {
  Box(10, 12, 8, 1);  // top at y = 11
  Group(PARTICLE_WATER, 0, 10, 8, 1, 1);
  const int count = P().Count();
  ASSERT_GT(count, 10);
  const auto width = [&] {
    float lo = 1e9f, hi = -1e9f;
    for (const b2Vec2& p : P().m_position) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
    return hi - lo;
  };
  const float before = width();
  Steps(300);
  EXPECT_EQ(P().Count(), count);
  float fastest = 0.0f;
  for (size_t i = 0; i < P().m_position.size(); ++i) {
    EXPECT_LE(P().m_position[i].y, 11.0f + P().m_radius) << i;
    EXPECT_LT(std::fabs(P().m_position[i].x - 10.0f), 8.5f) << i;
    fastest = std::max(fastest, P().m_velocity[i].Length());
  }
  EXPECT_LT(fastest, 0.5f);
  EXPECT_GT(width(), 1.5f * before);
}

TEST_F(ParticleSolverTest, ParticlesNeverEnterAStaticBoxAndPushADynamicOne) {
  world->SetGravity(0, 0);
  const b2Body* wall = Box(0, 0, 1, 1);
  // Particles thrown at the box from four sides, fast.
  for (int k = 0; k < 10; ++k) {
    const float t = -0.9f + 0.2f * static_cast<float>(k);
    world->CreateParticle(0, -30, t * 10, 300, 0, 0xFFFFFF, 1, 0);
    world->CreateParticle(0, 30, t * 10, -300, 0, 0xFFFFFF, 1, 0);
    world->CreateParticle(0, t * 10, -30, 0, 300, 0xFFFFFF, 1, 0);
    world->CreateParticle(0, t * 10, 30, 0, -300, 0xFFFFFF, 1, 0);
  }
  for (int step = 0; step < 60; ++step) {
    Steps(1);
    for (size_t i = 0; i < P().m_position.size(); ++i)
      ASSERT_FALSE(wall->GetFixtureList()->TestPoint(P().m_position[i])) << "step " << step << " particle " << i;
  }
  // Particles falling on a floating dynamic box push it down.
  world->SetGravity(0, 10);
  b2Body* crate = Box(20, 0, 1, 1, b2_dynamicBody);
  crate->SetGravityScale(0.0f);
  for (int k = 0; k < 5; ++k) world->CreateParticle(0, 195 + 2.5f * k, -30, 0, 0, 0xFFFFFF, 1, 0);
  Steps(60);
  EXPECT_GT(crate->GetLinearVelocity().y, 0.01f);
  EXPECT_LT(std::fabs(crate->GetLinearVelocity().x), 0.1f * crate->GetLinearVelocity().y);
}

TEST_F(ParticleSolverTest, EdgesAndChainsHoldParticlesByDistance) {
  // A floor at y = 10 metres as an edge, then as a chain; particles fall onto it from two metres.
  for (bool chain : {false, true}) {
    SCOPED_TRACE(chain ? "chain" : "edge");
    delete room.m_pPhysicsWorld;
    room.m_pPhysicsWorld = world = new CPhysicsWorld(0.1f, 60);
    P().m_radius = 0.25f;
    b2BodyDef def;
    b2Body* body = world->m_pWorld->CreateBody(&def);
    if (chain) {
      const b2Vec2 points[] = {{0, 10}, {10, 10}, {20, 10}};
      b2ChainShape shape;
      shape.CreateChain(points, 3, b2Vec2(-1, 10), b2Vec2(21, 10));
      body->CreateFixture(&shape, 0.0f);
    } else {
      b2EdgeShape shape;
      shape.SetTwoSided(b2Vec2(0, 10), b2Vec2(20, 10));
      body->CreateFixture(&shape, 0.0f);
    }
    for (int i = 0; i < 10; ++i) world->CreateParticle(0, 50 + 10.0f * i, 80, 0, 0, 0xFFFFFF, 1, 0);
    Steps(120);
    for (const b2Vec2& p : P().m_position) {
      EXPECT_LE(p.y, 10.0f - 0.5f * P().m_radius);
      EXPECT_GT(p.y, 9.0f);
    }
  }
}

TEST_F(ParticleSolverTest, WallParticlesStayUnderGravityAndImpact) {
  world->CreateParticle(PARTICLE_WALL, 50, 50, 0, 0, 0xFFFFFF, 1, 0);
  world->CreateParticle(0, 50, 40, 0, 50, 0xFFFFFF, 1, 0);  // falls onto it
  Steps(60);
  EXPECT_EQ(P().m_position[0], b2Vec2(5.0f, 5.0f));
  EXPECT_EQ(P().m_velocity[0], b2Vec2(0.0f, 0.0f));
  EXPECT_LT(P().m_position[1].y, 5.0f - 0.2f);  // held above the wall particle
}

TEST_F(ParticleSolverTest, ARigidGroupMovesAsOneBodyAndItsQueriesFollowIt) {
  world->SetGravity(0, 0);
  P().m_damping = 0;
  const int slot = Group(PARTICLE_WATER, PARTICLE_GROUP_RIGID, 10, 10, 1, 0.5f);
  const ParticleGroup* group = world->GetParticleGroup(slot);
  const int first = group->first, n = group->count;
  ASSERT_GT(n, 8);
  std::vector<float> rest;
  for (int a = first; a < first + n; ++a)
    for (int b = a + 1; b < first + n; ++b) rest.push_back((P().m_position[b] - P().m_position[a]).Length());
  // An impulse on one corner particle.
  P().m_velocity[first] += b2Vec2(0.0f, 20.0f);
  Steps(1);
  const float omega = world->GetParticleGroupOmega(slot);
  EXPECT_GT(std::fabs(omega), 1.0f);
  EXPECT_GT(world->GetParticleGroupVelocityY(slot), 0.0f);
  Steps(59);
  size_t k = 0;
  for (int a = first; a < first + n; ++a)
    for (int b = a + 1; b < first + n; ++b, ++k)
      EXPECT_NEAR((P().m_position[b] - P().m_position[a]).Length(), rest[k], 0.01f * rest[k]);
  // One second at a steady turn: the angle (degrees) is the angular velocity's second's worth.
  EXPECT_NEAR(world->GetParticleGroupOmega(slot), omega, 1e-2f * std::fabs(omega));
  EXPECT_NEAR(world->GetParticleGroupAngle(slot), omega, 2e-2f * std::fabs(omega));
  EXPECT_NEAR(world->GetParticleGroupX(slot), world->GetParticleGroupCentreX(slot), 1e-2f);
  EXPECT_NEAR(world->GetParticleGroupY(slot), world->GetParticleGroupCentreY(slot), 1e-2f);
}

TEST_F(ParticleSolverTest, ElasticGroupsReturnTowardsTheirShapeAndSpringsStretchAndRecover) {
  world->SetGravity(0, 0);
  for (uint32_t flags : {PARTICLE_ELASTIC, PARTICLE_SPRING}) {
    SCOPED_TRACE(flags);
    P().Clear();
    const int slot = Group(flags, 0, 10, 10, 1, 1);
    const ParticleGroup* group = world->GetParticleGroup(slot);
    ASSERT_FALSE(P().m_pairs.empty());
    EXPECT_FLOAT_EQ(SpringError(), 0.0f);
    // Squeezed (elastic) or pulled (spring) about the centre.
    const float sense = flags == PARTICLE_ELASTIC ? -1.0f : 1.0f;
    const b2Vec2 centre = P().Stats(*group).centre;
    for (int i = group->first; i < group->first + group->count; ++i)
      P().m_velocity[static_cast<size_t>(i)] = (sense * 6.0f) * (P().m_position[static_cast<size_t>(i)] - centre);
    std::vector<float> errors, stretches;
    for (int s = 0; s < 90; ++s) {
      Steps(1);
      errors.push_back(SpringError());
      stretches.push_back(SpringStretch());
    }
    const auto peak = std::max_element(errors.begin(), errors.end());
    EXPECT_GT(*peak, 0.01f);
    // From the peak on, the error falls step by step, to a small part of it.
    for (auto it = peak; it + 1 != errors.end(); ++it) EXPECT_LE(*(it + 1), *it + 1e-6f);
    EXPECT_LT(errors.back(), 0.2f * *peak);
    // At the peak the elastic group was squeezed, the spring group stretched.
    EXPECT_GT(sense * stretches[static_cast<size_t>(peak - errors.begin())], 0.5f * *peak);
  }
}

TEST_F(ParticleSolverTest, PowderSettlesInABoxWithoutClumping) {
  Box(10, 12, 4, 0.5f);   // floor, top at 11.5
  Box(5.5f, 9, 0.5f, 3);  // walls
  Box(14.5f, 9, 0.5f, 3);
  // A loose column, poured in rows.
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 6; ++i)
      world->CreateParticle(PARTICLE_POWDER, 80 + 5.0f * i + (j % 2) * 2.0f, 20 + 5.0f * j, 0, 0, 0xFFFFFF, 1, 0);
  Steps(240);
  EXPECT_GE(MinimumSpacing(), 0.5f * 2.0f * P().m_radius);
  for (const b2Vec2& p : P().m_position) {
    EXPECT_LE(p.y, 11.5f + P().m_radius);
    EXPECT_GT(p.x, 6.0f - P().m_radius);
    EXPECT_LT(p.x, 14.0f + P().m_radius);
  }
}

TEST_F(ParticleSolverTest, RemovedParticlesGoAtTheNextStepAndRangesStayContiguous) {
  world->SetGravity(0, 0);
  for (int i = 0; i < 4; ++i) world->CreateParticle(0, 500 + 10.0f * i, 0, 0, 0, 0xFFFFFF, 1, 1);
  const int a = Group(PARTICLE_WATER, 0, 10, 10, 0.5f, 0.5f);
  const int b = Group(PARTICLE_WATER, 0, 20, 10, 0.5f, 0.5f);
  const int c = Group(PARTICLE_WATER, 0, 30, 10, 0.5f, 0.5f);
  const int per = world->GetParticleGroupCount(a);
  world->SetParticleFlags(0, PARTICLE_ZOMBIE);                   // zombie
  world->DeleteParticle(2);                                       // by index
  world->DeleteParticleGroup(b);                                  // by group
  world->DeleteParticleCircleRegion(300, 100, 3);                 // by region: one of c's
  world->DeleteParticle(world->GetParticleGroup(a)->first + 1);  // inside a group
  const int before = P().Count();
  Steps(1);
  EXPECT_EQ(P().Count(), before - 2 - per - 2);
  EXPECT_FLOAT_EQ(P().m_position[0].x, 51.0f);  // the second single particle moved down to index 0
  EXPECT_FLOAT_EQ(P().m_position[1].x, 53.0f);
  const ParticleGroup* ga = world->GetParticleGroup(a);
  const ParticleGroup* gc = world->GetParticleGroup(c);
  EXPECT_EQ(ga->first, 2);
  EXPECT_EQ(ga->count, per - 1);
  EXPECT_EQ(gc->first, ga->first + ga->count);
  EXPECT_EQ(gc->count, per - 1);
  EXPECT_EQ(gc->first + gc->count, P().Count());
}

TEST_F(ParticleSolverTest, RunsRepeatBitForBitPausedWorldsHoldAndSubStepsEachSolve) {
  const auto run = [&] {
    P().Clear();
    Box(10, 12, 8, 1);
    Group(PARTICLE_WATER, 0, 10, 8, 1, 1);
    Group(PARTICLE_ELASTIC, PARTICLE_GROUP_SOLID, 13, 6, 0.5f, 0.5f);
    Steps(60);
    return P().m_position;
  };
  const std::vector<b2Vec2> first = run();
  delete room.m_pPhysicsWorld;
  room.m_pPhysicsWorld = world = new CPhysicsWorld(0.1f, 60);
  P().m_radius = 0.25f;
  const std::vector<b2Vec2> second = run();
  ASSERT_EQ(first.size(), second.size());
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(b2Vec2)), 0);

  // Paused: nothing moves.
  world->m_paused = true;
  Steps(10);
  EXPECT_EQ(std::memcmp(P().m_position.data(), second.data(), second.size() * sizeof(b2Vec2)), 0);
  world->m_paused = false;

  // At 30 game steps per second an update speed of 60 runs the solver twice: a free particle goes two
  // sixtieths of its speed.
  P().Clear();
  world->SetGravity(0, 0);
  P().m_damping = 0;
  world->CreateParticle(0, 0, -1000, 60, 0, 0xFFFFFF, 1, 0);
  world->Update(30, false);
  EXPECT_NEAR(P().m_position[0].x, 2 * 6.0f / 60, 1e-5f);
  world->Update(60, false);
  EXPECT_NEAR(P().m_position[0].x, 3 * 6.0f / 60, 1e-5f);
}

TEST_F(ParticleSolverTest, UnusableValuesStayOutOfTheGridAndDoNotSpread) {
  world->CreateParticle(0, 0, 0, 0, 0, 0xFFFFFF, 1, 0);
  world->CreateParticle(0, 1, 0, 0, 0, 0xFFFFFF, 1, 0);
  world->CreateParticle(0, 2e30f, -2e30f, 0, 0, 0xFFFFFF, 1, 0);  // far away
  P().m_position.push_back(b2Vec2(NAN, 0));  // as a script could make it through the store
  P().m_velocity.push_back(b2Vec2(0, 0));
  for (auto* v : {&P().m_flags, &P().m_colour}) v->push_back(0);
  P().m_userData.push_back(0);
  P().m_remove.push_back(0);
  Steps(5);
  for (const ParticleContact& c : P().Contacts()) EXPECT_TRUE(c.a < 2 && c.b < 2);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(P().m_position[i].x)) << i;
  // A radius near 0 keeps the cell keys bounded.
  P().m_radius = 1e-20f;
  Steps(1);
  EXPECT_TRUE(P().Contacts().empty());
  // Thousands of particles on one point bound the pair work: at most 16 pairs per particle.
  P().Clear();
  P().m_radius = 0.25f;
  for (int i = 0; i < 3000; ++i) world->CreateParticle(0, 100, 100, 0, 0, 0xFFFFFF, 1, 0);
  Steps(1);
  EXPECT_GT(P().Contacts().size(), 0u);
  EXPECT_LE(P().Contacts().size(), 16u * 3000u);
  for (const b2Vec2& p : P().m_position) ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

}  // namespace
