// Emitters and particle creation: the emitter slots, bursts and their regions, capacity growth, the console
// messages, and counts too large for the slot array.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "particle_world.h"

namespace {

using ParticleEmitters = ParticleWorld;

// Slot 1 is reused after its destroy, and the reuse resets it: the region set earlier is gone
// (shape 0, xmax 0). emittersCount stays 3 because it is the slot array's length, not the live
// count. activeParticleEmitters counts live emitters, so a second destroy of a dead slot leaves it
// at 2. System 7 does not exist, so Create returns -1.
TEST_F(ParticleEmitters, ANewEmitterTakesADestroyedOnesSlot) {
  const int s = ParticleSystem_Create(-1, true);
  EXPECT_EQ(ParticleSystem_Emitter_Create(s), 0);
  EXPECT_EQ(ParticleSystem_Emitter_Create(s), 1);
  EXPECT_EQ(ParticleSystem_Emitter_Create(s), 2);
  ParticleSystem_Emitter_Region(s, 1, ps_shape_line, ps_distr_gaussian, 1, 2, 3, 4);
  ParticleSystem_Emitter_Destroy(s, 1);
  EXPECT_FALSE(ParticleSystem_Emitter_Exists(s, 1));
  EXPECT_EQ(activeParticleEmitters, 2);
  ParticleSystem_Emitter_Destroy(s, 1);
  EXPECT_EQ(activeParticleEmitters, 2) << "destroying twice counts once";
  EXPECT_EQ(ParticleSystem_Emitter_Create(s), 1);
  const RParticleEmitter* e = partsystems[s]->emitters[1];
  EXPECT_TRUE(e->created);
  EXPECT_EQ(e->shape, 0);
  EXPECT_EQ(e->xmax, 0.0f);
  EXPECT_EQ(partsystems[s]->emittersCount, 3);
  EXPECT_EQ(partsystems[s]->emittersCount2, 3);
  EXPECT_EQ(ParticleSystem_Emitter_Create(7), -1);
  ParticleSystem_Emitter_DestroyAll(s);
  EXPECT_EQ(activeParticleEmitters, 0);
  EXPECT_EQ(partsystems[s]->emittersCount, 0);
}

// Each seed is applied twice: once to predict whether QJRandom(3) hits 0, and again before the
// burst. The burst must therefore make its chance draw first from the same generator. A count of
// -3 gives at most one particle. The last two checks confirm the 30 seeds produce both outcomes,
// so the equality is not trivial.
TEST_F(ParticleEmitters, ANegativeBurstMakesOneParticleWithAChanceOfOneInN) {
  const int s = ParticleSystem_Create(-1, true);
  const int t = Type();
  const int e = ParticleSystem_Emitter_Create(s);
  int made = 0, expected = 0;
  for (int i = 0; i < 30; ++i) {
    InitRandom(static_cast<unsigned>(i));
    const bool hit = QJRandom(3) == 0;
    expected += hit;
    InitRandom(static_cast<unsigned>(i));
    const int before = ParticleSystem_Particles_Count(s);
    ParticleSystem_Emitter_Burst(s, e, t, -3);
    made += ParticleSystem_Particles_Count(s) - before;
    ASSERT_LE(ParticleSystem_Particles_Count(s) - before, 1);
  }
  EXPECT_EQ(made, expected);
  EXPECT_GT(expected, 0);
  EXPECT_LT(expected, 30);
}

// One region to test: a trace name, the emitter shape, its bounds, and a predicate that tells
// whether a point lies in that shape.
struct RegionCase {
  const char* name;
  int shape;
  float xmin, xmax, ymin, ymax;
  std::function<bool(float x, float y)> inside;
};

TEST_F(ParticleEmitters, BurstsStayInsideTheirRegion) {
  // The line runs from (0,0) to (100,50), so y equals x/2. The flat rectangle has xmin equal to
  // xmax, so it collapses to the vertical segment x = 30. The ellipse and diamond have centre
  // (50,50) and reach 50; small tolerances absorb float rounding.
  const std::vector<RegionCase> cases = {
      {"line", ps_shape_line, 0, 100, 0, 50,
       [](float x, float y) { return x >= 0 && x <= 100 && std::fabs(y - x / 2) < 1e-3f; }},
      {"flat rectangle", ps_shape_rectangle, 30, 30, 0, 80,
       [](float x, float y) { return x == 30 && y >= 0 && y <= 80; }},
      {"ellipse", ps_shape_ellipse, 0, 100, 0, 100,
       [](float x, float y) { return (x - 50) * (x - 50) + (y - 50) * (y - 50) <= 2500.01f; }},
      {"diamond", ps_shape_diamond, 0, 100, 0, 100,
       [](float x, float y) { return std::fabs(x - 50) + std::fabs(y - 50) <= 50.001f; }},
  };
  const int t = Type();
  for (const RegionCase& c : cases) {
    for (int distribution : {ps_distr_linear, ps_distr_gaussian, ps_distr_invgaussian}) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(distribution));
      const int s = ParticleSystem_Create(-1, true);
      const int e = ParticleSystem_Emitter_Create(s);
      ParticleSystem_Emitter_Region(s, e, c.shape, distribution, c.xmin, c.xmax, c.ymin, c.ymax);
      ParticleSystem_Emitter_Burst(s, e, t, 300);
      ASSERT_EQ(ParticleSystem_Particles_Count(s), 300);
      float spread = 0;
      for (int i = 0; i < 300; ++i) {
        const RParticle& p = Particle(s, i);
        ASSERT_TRUE(c.inside(p.x, p.y)) << p.x << ", " << p.y;
        // The spread is measured in y because the flat rectangle keeps x fixed. A spread over 5
        // shows the points are not all the same point.
        spread = std::fmax(spread, std::fabs(p.y - Particle(s, 0).y));
      }
      EXPECT_GT(spread, 5.0f) << "the positions are spread";
      ParticleSystem_Destroy(s);
    }
  }
}

// Each edge band is 0.1 wide, 0.2 in total, the same width as the centre band 0.4 to 0.6. More
// than four times as many draws landing in the edge bands shows an inverse Gaussian piles up at
// the ends. A range with max equal to or below min returns min.
TEST_F(ParticleEmitters, InverseGaussianGathersAtTheBorder) {
  int nearEdge = 0, nearCentre = 0;
  InitRandom(3);
  for (int i = 0; i < 2000; ++i) {
    const float v = MyRandom(0, 1, ps_distr_invgaussian);
    ASSERT_GE(v, 0.0f);
    ASSERT_LT(v, 1.0f);
    nearEdge += v < 0.1f || v > 0.9f;
    nearCentre += v > 0.4f && v < 0.6f;
  }
  EXPECT_GT(nearEdge, 4 * nearCentre);
  EXPECT_EQ(MyRandom(5, 5, ps_distr_gaussian), 5.0f);
  EXPECT_EQ(MyRandom(5, 2, ps_distr_linear), 5.0f);
}

// Single creates grow the capacity by 100 when it is full, so 250 particles need 100, then 200,
// then 300. A burst grows it only to what it needs: 1 live particle plus 50 fits in 100, but 51
// plus 150 needs exactly 201.
TEST_F(ParticleEmitters, CapacityGrowsByAHundredForSingleCreatesAndToTheBurstSize) {
  const int s = ParticleSystem_Create(-1, true);
  const int t = Type();
  for (int i = 0; i < 250; ++i) ParticleSystem_Particles_Create(s, t, 1, 0, 0);
  EXPECT_EQ(partsystems[s]->maxparticles, 300);

  const int b = ParticleSystem_Create(-1, true);
  const int e = ParticleSystem_Emitter_Create(b);
  ParticleSystem_Particles_Create(b, t, 1, 0, 0);
  ParticleSystem_Emitter_Burst(b, e, t, 50);
  EXPECT_EQ(partsystems[b]->maxparticles, 100) << "51 live fit";
  ParticleSystem_Emitter_Burst(b, e, t, 150);
  EXPECT_EQ(partsystems[b]->maxparticles, 201);
  EXPECT_EQ(ParticleSystem_Particles_Count(b), 201);
}

// Only creates and streams naming a missing system, type or emitter write a debug message. A
// coloured create with a count of 0 stays silent even for a missing system.
TEST_F(ParticleEmitters, InvalidCreationsAndStreamsSayWhy) {
  const int s = ParticleSystem_Create(-1, true);
  const int t = Type();
  const int e = ParticleSystem_Emitter_Create(s);
  const struct {
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {[&] { ParticleSystem_Particles_Create(s + 1, t, 1, 0, 0); },
       "part_particles_create :: particle system does not exist!\n"},
      {[&] { ParticleSystem_Particles_Create(s, t + 1, 1, 0, 0); },
       "part_particles_create :: particle type does not exist!\n"},
      {[&] { ParticleSystem_Particles_Create_Color(-1, t, 0, 1, 0, 0); },
       "part_particles_create :: particle system does not exist!\n"},
      {[&] { ParticleSystem_Particles_Create_Color(s, -1, 0, 1, 0, 0); },
       "part_particles_create :: particle type does not exist!\n"},
      {[&] { ParticleSystem_Emitter_Stream(s + 1, e, t, 1); },
       "part_emitter_stream :: particle system does not exist!\n"},
      {[&] { ParticleSystem_Emitter_Stream(s, e + 1, t, 1); },
       "part_emitter_stream :: specified emitter does not exist\n"},
  };
  for (const auto& c : cases) {
    consoles.debug.messages.clear();
    c.call();
    EXPECT_EQ(consoles.debug.messages, std::vector<std::string>{c.message});
  }
  consoles.debug.messages.clear();
  // Everything else is silent: other invalid emitters, a coloured create of no particles.
  ParticleSystem_Emitter_Burst(s, e + 1, t, 3);
  ParticleSystem_Emitter_Region(s, -1, 0, 0, 0, 1, 0, 1);
  ParticleSystem_Emitter_Clear(s + 1, e);
  ParticleSystem_Particles_Create_Color(s + 1, t, 0, 0, 0, 0);
  EXPECT_TRUE(consoles.debug.messages.empty());
  EXPECT_EQ(ParticleSystem_Particles_Count(s), 0);

  // A stream set on a destroyed emitter's slot is kept, but streams only once the slot is in use again.
  ParticleSystem_Emitter_Destroy(s, e);
  ParticleSystem_Emitter_Stream(s, e, t, 2);
  EXPECT_TRUE(consoles.debug.messages.empty());
  ParticleSystem_Update(s);
  EXPECT_EQ(ParticleSystem_Particles_Count(s), 0);
}

// The new size is live count + count; in 32 bits it would wrap below what the burst then writes.
TEST_F(ParticleEmitters, BurstsTooLargeForTheSlotArrayCreateNothing) {
  const int s = ParticleSystem_Create(-1, true);
  const int t = Type();
  const int e = ParticleSystem_Emitter_Create(s);
  ParticleSystem_Particles_Create(s, t, 5, 0, 0);
  for (int count : {INT_MAX, INT_MAX - 2, 1 << 30}) {
    consoles.debug.messages.clear();
    ParticleSystem_Emitter_Burst(s, e, t, count);
    EXPECT_EQ(ParticleSystem_Particles_Count(s), 5) << count;
    EXPECT_EQ(partsystems[s]->maxparticles, 100) << count;
    EXPECT_EQ(consoles.debug.messages.size(), 1u) << count;
  }
  ParticleSystem_Emitter_Burst(s, e, t, 2);
  EXPECT_EQ(ParticleSystem_Particles_Count(s), 7) << "the system still works";
}

}  // namespace
