// The step of a particle system: life and death, spawns, motion with gravity and wiggles, size, colour and
// alpha, streams, and the systems table with its update of all systems.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "core/color.h"
#include "particle_world.h"

namespace {

using ParticleStep = ParticleWorld;

// A particle of life 1 or 0 is removed in its first update. Life 2 survives one update.
TEST_F(ParticleStep, ParticlesOfLifeOneOrZeroDieInTheFirstUpdate) {
  for (int life : {1, 0}) {
    const int s = ParticleSystem_Create(-1, true);
    ParticleSystem_Particles_Create(s, Type(life), 3, 0, 0);
    ASSERT_EQ(ParticleSystem_Particles_Count(s), 3);
    ParticleSystem_Update(s);
    EXPECT_EQ(ParticleSystem_Particles_Count(s), 0) << life;
  }
  const int s = ParticleSystem_Create(-1, true);
  ParticleSystem_Particles_Create(s, Type(2), 1, 0, 0);
  ParticleSystem_Update(s);
  EXPECT_EQ(ParticleSystem_Particles_Count(s), 1) << "life 2 outlives one update";
}

// Types of life 1 sit at x 0, 2 and 5, so the survivors are x 1, 3 and 4, still in creation order
// and each aged 1.
TEST_F(ParticleStep, TheDeadAreRemovedKeepingTheOrderOfTheLive) {
  const int s = ParticleSystem_Create(-1, true);
  const int shortLived = Type(1), longLived = Type(5);
  const int lives[] = {shortLived, longLived, shortLived, longLived, longLived, shortLived};
  for (int i = 0; i < 6; ++i) ParticleSystem_Particles_Create(s, lives[i], 1, static_cast<float>(i), 0);
  ParticleSystem_Update(s);
  ASSERT_EQ(ParticleSystem_Particles_Count(s), 3);
  EXPECT_EQ(Particle(s, 0).x, 1.0f);
  EXPECT_EQ(Particle(s, 1).x, 3.0f);
  EXPECT_EQ(Particle(s, 2).x, 4.0f);
  EXPECT_EQ(Particle(s, 2).age, 1);
}

// Life 2 means the particle dies in the second update. Its death spawn is made at its position,
// (7,8). Being of the same type, the spawn is aged in that same pass and ends at age 1.
TEST_F(ParticleStep, AnOwnTypeDeathSpawnIsProcessedInTheSamePass) {
  const int s = ParticleSystem_Create(-1, true);
  const int t = Type(2);
  ParticleType_Death(t, 1, t);
  ParticleSystem_Particles_Create(s, t, 1, 7, 8);
  ParticleSystem_Update(s);
  ParticleSystem_Update(s);  // the first particle dies and its spawn ages in this pass
  ASSERT_EQ(ParticleSystem_Particles_Count(s), 1);
  EXPECT_EQ(Particle(s, 0).age, 1);
  EXPECT_EQ(Particle(s, 0).x, 7.0f);
  EXPECT_EQ(Particle(s, 0).y, 8.0f);
}

// A type that dies at once and spawns itself on death would spawn and die forever within one pass: the spawns
// of particles born in the pass wait for the next update.
TEST_F(ParticleStep, AShortLivedTypeSpawningItselfOnDeathUpdatesInBoundedTime) {
  for (int life : {1, 0}) {
    SCOPED_TRACE(life);
    const int s = ParticleSystem_Create(-1, true);
    const int t = Type(life);
    ParticleType_Death(t, 1, t);
    ParticleSystem_Particles_Create(s, t, 2, 0, 0);
    for (int step = 0; step < 20; ++step) ParticleSystem_Update(s);
    EXPECT_EQ(ParticleSystem_Particles_Count(s), 0);
    EXPECT_EQ(partsystems[s]->pendingCount, 2) << "each chain keeps one spawn waiting";
    ParticleSystem_Particles_Clear(s);
    ParticleSystem_Update(s);
    EXPECT_EQ(partsystems[s]->pendingCount, 0) << "clearing the particles drops waiting spawns";
  }
  // Two types spawning each other every step are bounded the same way.
  const int s = ParticleSystem_Create(-1, true);
  // a and b each spawn the other every step. In the first update, a spawns a b; that b was born in
  // the pass, so its own spawn waits, giving 2 particles and one pending.
  const int a = Type(), b = Type();
  ParticleType_Step(a, 1, b);
  ParticleType_Step(b, 1, a);
  ParticleSystem_Particles_Create(s, a, 1, 0, 0);
  ParticleSystem_Update(s);
  EXPECT_EQ(ParticleSystem_Particles_Count(s), 2);
  ParticleSystem_Update(s);
  // The waiting spawn is made first; the three older particles spawn now, their three spawns wait.
  EXPECT_EQ(ParticleSystem_Particles_Count(s), 6);
  EXPECT_EQ(partsystems[s]->pendingCount, 3);
}

// A step spawn of the particle's own type is refused with a release-console error for each
// particle and update: 3 particles times 2 updates gives 6. No particle is added.
TEST_F(ParticleStep, AnOwnTypeStepSpawnIsRefusedOncePerParticleAndStep) {
  const int s = ParticleSystem_Create(-1, true);
  const int t = Type();
  ParticleType_Step(t, 2, t);
  ParticleSystem_Particles_Create(s, t, 3, 0, 0);
  ParticleSystem_Update(s);
  ParticleSystem_Update(s);
  const std::string reported = consoles.release.All();
  EXPECT_EQ(Occurrences(reported, "ERROR!!! :: "), 6);
  EXPECT_EQ(Occurrences(reported, "Error: a particle cannot spawn another of the same type"), 6);
  EXPECT_EQ(ParticleSystem_Particles_Count(s), 3);
  // A type with no step spawn names itself by default, and says nothing.
  consoles.release.messages.clear();
  ParticleType_Step(t, 0, t);
  ParticleSystem_Update(s);
  EXPECT_TRUE(consoles.release.messages.empty());
}

// Type b has no step spawn, so only the single a particle draws a chance each step. A count of -4
// spawns when 4 times the draw truncates to 0, that is, when the draw is below 0.25.
TEST_F(ParticleStep, ANegativeStepCountSpawnsWithAChanceOfOneInN) {
  const int s = ParticleSystem_Create(-1, true);
  const int a = Type(), b = Type();
  ParticleType_Step(a, -4, b);
  InitRandom(99);
  ParticleSystem_Particles_Create(s, a, 1, 0, 0);
  int spawns = 0;
  for (int step = 0; step < 40; ++step) ParticleSystem_Update(s);
  spawns = ParticleSystem_Particles_Count(s) - 1;

  // Replays the draws: the creation's seed, then per step the chance and, on a spawn, the new seed.
  InitRandom(99);
  QJRandom(100000);
  int expected = 0;
  for (int step = 0; step < 40; ++step) {
    if (static_cast<int>(4 * fQJRandom(1)) == 0) {
      ++expected;
      QJRandom(100000);
    }
  }
  EXPECT_EQ(spawns, expected);
  EXPECT_GT(expected, 0);
  EXPECT_LT(expected, 40);
}

// The 30 creations draw their seeds first. At death, each particle then draws a chance below one
// third, plus a seed when it spawns. All a particles die at life 1, so the survivors are exactly
// the b spawns.
TEST_F(ParticleStep, NegativeDeathCountsSpawnWithAChance) {
  const int s = ParticleSystem_Create(-1, true);
  const int a = Type(1), b = Type();
  ParticleType_Death(a, -3, b);
  InitRandom(5);
  ParticleSystem_Particles_Create(s, a, 30, 0, 0);
  ParticleSystem_Update(s);
  InitRandom(5);
  for (int i = 0; i < 30; ++i) QJRandom(100000);
  int expected = 0;
  for (int i = 0; i < 30; ++i) {
    if (static_cast<int>(3 * fQJRandom(1)) == 0) {
      ++expected;
      QJRandom(100000);
    }
  }
  EXPECT_EQ(ParticleSystem_Particles_Count(s), expected);
  EXPECT_GT(expected, 0);
}

// Gravity 0.5 pointing down (270 degrees) adds 0.5 to the speed each step from rest, giving 0.5, 1
// and 1.5. Each step moves y by the new speed, and yprev keeps the y before the move.
TEST_F(ParticleStep, GravityAcceleratesFromRest) {
  const int s = ParticleSystem_Create(-1, true);
  const int t = Type();
  ParticleType_Gravity(t, 0.5f, 270);
  ParticleSystem_Particles_Create(s, t, 1, 10, 10);
  float y = 10;
  for (float speed : {0.5f, 1.0f, 1.5f}) {
    ParticleSystem_Update(s);
    const RParticle& p = Particle(s, 0);
    EXPECT_NEAR(p.speed, speed, 1e-6);
    EXPECT_NEAR(p.dir, 270.0f, 1e-4);
    y += speed;
    EXPECT_NEAR(p.y, y, 1e-5) << "screen y grows downwards";
    EXPECT_NEAR(p.x, 10.0f, 1e-5);
    EXPECT_EQ(p.yprev, y - speed);
  }
}

// Without gravity, the direction is left unreduced: 350 plus 5 steps of 20 gives 450. The speed 1
// minus 5 times 0.25 would be -0.25 and is held at 0. Even a tiny gravity brings the falling
// particle's direction into 0 to 360.
TEST_F(ParticleStep, DirectionIsReducedOnlyUnderGravity) {
  const int s = ParticleSystem_Create(-1, true);
  const int free = Type(), falling = Type();
  ParticleType_Direction(free, 350, 350, 20, 0);
  ParticleType_Speed(free, 1, 1, -0.25f, 0);
  ParticleType_Direction(falling, 350, 350, 20, 0);
  ParticleType_Speed(falling, 1, 1, 0, 0);
  ParticleType_Gravity(falling, 0.001f, 0);
  ParticleSystem_Particles_Create(s, free, 1, 0, 0);
  ParticleSystem_Particles_Create(s, falling, 1, 0, 0);
  for (int i = 0; i < 5; ++i) ParticleSystem_Update(s);
  EXPECT_EQ(Particle(s, 0).dir, 450.0f);
  EXPECT_EQ(Particle(s, 0).speed, 0.0f) << "speed never falls below 0";
  EXPECT_GE(Particle(s, 1).dir, 0.0f);
  EXPECT_LT(Particle(s, 1).dir, 360.0f);
}

TEST_F(ParticleStep, WigglesMoveTheParticleButAreNeverStored) {
  const int s = ParticleSystem_Create(-1, true);
  const int t = Type();
  ParticleType_Speed(t, 2, 2, 0, 1.5f);
  ParticleType_Direction(t, 0, 0, 0, 30);
  ParticleSystem_Particles_Create(s, t, 1, 0, 0);
  // A triangle wave over 0 to 4: it rises from -1 at 0 to 1 at 2, then falls back towards -1.
  const auto tri = [](float v) { return v <= 2 ? v - 1 : 3 - v; };
  const int seed = Particle(s, 0).ran;
  float x = 0, y = 0;
  for (int age = 1; age <= 30; ++age) {
    ParticleSystem_Update(s);
    // The speed phase (age + 4·seed) mod 20, scaled by 0.2, spans 0 to 4; the direction phase uses
    // 3·seed mod 24 over 6. For example, age 1 with seed 0 gives a speed of 2 - 0.8·1.5 = 0.8 and
    // a direction of -0.833·30 = -25 degrees. y subtracts the sine because screen y grows
    // downwards.
    const float speed = 2 + tri(static_cast<float>((age + 4 * seed) % 20) * 0.2f) * 1.5f;
    const float dir = (tri(static_cast<float>((age + 3 * seed) % 24) / 6.0f) * 30) * 0.017453292f;
    x += std::cos(dir) * speed;
    y -= std::sin(dir) * speed;
    const RParticle& p = Particle(s, 0);
    ASSERT_EQ(p.speed, 2.0f);
    ASSERT_EQ(p.dir, 0.0f);
    ASSERT_NEAR(p.x, x, 1e-3) << age;
    ASSERT_NEAR(p.y, y, 1e-3) << age;
  }
}

// At age 2 of 8, a quarter of the life: size is 1 - 2·0.3 = 0.4, the colour is halfway from the
// first to the second, and alpha is halfway from 1 to 0.5. At age 6 the size would be -0.8 and is
// held at 0, while colour and alpha sit halfway through the second half.
TEST_F(ParticleStep, SizeColourAndAlphaChangeWithAge) {
  const int s = ParticleSystem_Create(-1, true);
  const int t = Type(8);
  ParticleType_Size(t, 1, 1, -0.3f, 0);
  ParticleType_Color3(t, 0x0000FF, 0x00FF00, 0xFF0000);
  ParticleType_Alpha3(t, 1.0f, 0.5f, 0.0f);
  ParticleSystem_Particles_Create(s, t, 1, 0, 0);
  ParticleSystem_Update(s);
  ParticleSystem_Update(s);
  const RParticle& p = Particle(s, 0);  // age 2 of 8: a quarter
  EXPECT_FLOAT_EQ(p.size, 0.4f);
  EXPECT_EQ(p.color, Color_Merge(0x0000FF, 0x00FF00, 0.5f));
  EXPECT_FLOAT_EQ(p.alpha, 0.75f);
  for (int i = 0; i < 4; ++i) ParticleSystem_Update(s);  // age 6: three quarters
  EXPECT_EQ(p.size, 0.0f);
  EXPECT_EQ(p.color, Color_Merge(0x00FF00, 0xFF0000, 0.5f));
  EXPECT_FLOAT_EQ(p.alpha, 0.25f);

  // A colour given at creation stays with the one-colour mode.
  const int fixed = Type(100);
  ParticleType_Alpha3(fixed, 1.0f, 0.5f, 0.0f);
  ParticleSystem_Particles_Create_Color(s, fixed, 0x123456, 1, 0, 0);
  ParticleSystem_Update(s);
  EXPECT_EQ(Particle(s, 1).color, 0x123456u) << "one colour: the given colour stays";
}

// Once its type is destroyed, the particle still ages and dies at life 3. Its speed and size
// increments, step spawn and death spawn no longer apply.
TEST_F(ParticleStep, AParticleOfADestroyedTypeAgesAndDiesButNothingElse) {
  const int s = ParticleSystem_Create(-1, true);
  const int t = Type(3), child = Type();
  ParticleType_Speed(t, 2, 2, 1, 0);
  ParticleType_Size(t, 1, 1, 1, 0);
  ParticleType_Step(t, 1, child);
  ParticleType_Death(t, 1, child);
  ParticleSystem_Particles_Create(s, t, 1, 5, 5);
  ParticleType_Destroy(t);
  ParticleSystem_Update(s);
  ASSERT_EQ(ParticleSystem_Particles_Count(s), 1);
  EXPECT_EQ(Particle(s, 0).age, 1);
  EXPECT_EQ(Particle(s, 0).x, 5.0f);
  EXPECT_EQ(Particle(s, 0).speed, 2.0f);
  EXPECT_EQ(Particle(s, 0).size, 1.0f);
  ParticleSystem_Update(s);
  ParticleSystem_Update(s);
  EXPECT_EQ(ParticleSystem_Particles_Count(s), 0) << "it died without a death spawn";
}

// Each stop is tested on a fresh emitter after clearing. Two updates at 2 per step make 4
// particles. After the stop, a further update must add none. The final destroy frees the slot for
// the next pass.
TEST_F(ParticleStep, StreamsRunUntilStoppedDestroyedOrCleared) {
  const int s = ParticleSystem_Create(-1, true);
  const int t = Type();
  const std::function<void(int)> stops[] = {
      [s](int e) { ParticleSystem_Emitter_Stream(s, e, 0, 0); },
      [s](int e) { ParticleSystem_Emitter_Destroy(s, e); },
      [s](int e) { ParticleSystem_Emitter_Clear(s, e); },
  };
  for (const auto& stop : stops) {
    ParticleSystem_Particles_Clear(s);
    const int e = ParticleSystem_Emitter_Create(s);
    ParticleSystem_Emitter_Region(s, e, ps_shape_rectangle, ps_distr_linear, 0, 10, 0, 10);
    ParticleSystem_Emitter_Stream(s, e, t, 2);
    ParticleSystem_Update(s);
    ParticleSystem_Update(s);
    EXPECT_EQ(ParticleSystem_Particles_Count(s), 4);
    stop(e);
    ParticleSystem_Update(s);
    EXPECT_EQ(ParticleSystem_Particles_Count(s), 4);
    ParticleSystem_Emitter_Destroy(s, e);
  }
}

// UpdateAll honours the automatic-update switch; a direct ParticleSystem_Update does not.
TEST_F(ParticleStep, UpdateAllSkipsSystemsWithoutAutomaticUpdate) {
  const int t = Type();
  const int on = ParticleSystem_Create(-1, true), off = ParticleSystem_Create(-1, true);
  ParticleSystem_Particles_Create(on, t, 1, 0, 0);
  ParticleSystem_Particles_Create(off, t, 1, 0, 0);
  ParticleSystem_AutomaticUpdate(off, false);
  ParticleSystem_UpdateAll();
  EXPECT_EQ(Particle(on, 0).age, 1);
  EXPECT_EQ(Particle(off, 0).age, 0);
  ParticleSystem_Update(off);
  EXPECT_EQ(Particle(off, 0).age, 1) << "a direct update ignores the switch";
}

// A destroyed slot is reused by the next create, and pscount stays 2 because it counts table
// slots. A second depth change before the queue runs only replaces the stored depth. Clear
// restores the defaults: draw order old to new, automatic draw on, position and depth 0, no
// capacity, and emitters destroyed so the global emitter count drops. Index 7 does not exist, so
// GetLayer gives -1 and the count gives 0.
TEST_F(ParticleStep, TheSystemTableAndItsSettings) {
  EXPECT_EQ(ParticleSystem_Create(-1, true), 0);
  EXPECT_EQ(ParticleSystem_Create(-1, true), 1);
  ParticleSystem_Destroy(0);
  EXPECT_FALSE(ParticleSystem_Exists(0));
  EXPECT_EQ(CountParticleSystems(), 1);
  EXPECT_EQ(ParticleSystem_Create(-1, true), 0);
  EXPECT_EQ(pscount, 2);

  ParticleSystem_DrawOrder(1, false);
  ParticleSystem_Position(1, 3, 4);
  ParticleSystem_AutomaticDraw(1, false);
  ParticleSystem_Depth(1, 12.5f);
  ParticleSystem_Depth(1, 13.5f);
  EXPECT_EQ(g_ParticleDepthChange.count, 1) << "setting a depth twice queues the system once";
  EXPECT_EQ(partsystems[1]->depth, 13.5f);
  ParticleSystem_Particles_Create(1, Type(), 5, 0, 0);
  ParticleSystem_Emitter_Create(1);
  EXPECT_EQ(activeParticleEmitters, 1);
  ParticleSystem_Clear(1);
  const RParticleSystem* c = partsystems[1];
  EXPECT_TRUE(c->oldtonew);
  EXPECT_TRUE(c->automaticdraw);
  EXPECT_EQ(c->xdraw, 0.0f);
  EXPECT_EQ(c->depth, 0.0f);
  EXPECT_EQ(c->maxparticles, 0);
  EXPECT_EQ(c->emittersCount, 0);
  EXPECT_EQ(activeParticleEmitters, 0);
  EXPECT_EQ(ParticleSystem_GetLayer(1), -1);
  EXPECT_EQ(ParticleSystem_GetLayer(7), -1);
  EXPECT_EQ(ParticleSystem_Particles_Count(7), 0);
  // Invalid indices are ignored without a message.
  ParticleSystem_Update(7);
  ParticleSystem_Depth(-1, 3);
  ParticleSystem_Clear(9);
  EXPECT_EQ(g_ParticleDepthChange.count, 1);
  EXPECT_TRUE(consoles.debug.messages.empty());
}

}  // namespace
