// The built-in effects: the two systems and 35 types made on first use, the frame-rate factor, the recipes'
// counts, lives, colours and positions, and clearing.
#include <gtest/gtest.h>

#include "particle/particle_effects.h"
#include "particle_world.h"
#include "room/room.h"
#include "runner/run/run_state.h"

namespace {

// Points Run_Room at the fixture's 640 by 480 room with a rate of 30 and sets Fps to 30, the
// setting most recipe values below are checked against; TearDown restores the saved room and Fps
// so later tests see the values they had.
class ParticleEffects : public ParticleWorld {
 protected:
  void SetUp() override {
    ParticleWorld::SetUp();
    savedRoom_ = Run_Room;
    savedFps_ = Fps;
    Run_Room = &room_;
    room_.m_speed = 30;
    room_.m_width = 640;
    room_.m_height = 480;
    Fps = 30;
  }
  void TearDown() override {
    Run_Room = savedRoom_;
    Fps = savedFps_;
    ParticleWorld::TearDown();
  }
  // Dereferences the table entry directly, so it is only valid for a system that exists.
  static RParticleSystem& System(int s) { return *partsystems[s]; }

  CRoom room_;

 private:
  CRoom* savedRoom_ = nullptr;
  int32_t savedFps_ = 0;
};

// A false first argument sends the effect to ps_above, so ps_below stays empty. The first effect
// creates all 35 types. Size 0 gives 20 main particles in the given colour plus one black smoke
// particle of the second type, 21 in all.
TEST_F(ParticleEffects, ASmallExplosionAtThirtyMakesTwentyParticlesThenOneBlackSmoke) {
  Effect_Create(false, ef_explosion, 0, 0x00FF00, 100.0f, 50.0f);
  ASSERT_TRUE(ParticleSystem_Exists(ps_below));
  ASSERT_TRUE(ParticleSystem_Exists(ps_above));
  EXPECT_EQ(System(ps_below).depth, 100000.0f);
  EXPECT_EQ(System(ps_above).depth, -100000.0f);
  EXPECT_EQ(ptcount, 35);
  EXPECT_EQ(System(ps_below).particlesCount, 0);
  RParticleSystem& above = System(ps_above);
  ASSERT_EQ(above.particlesCount, 21);
  for (int i = 0; i < 20; ++i) {
    const RParticle& p = Particle(ps_above, i);
    EXPECT_EQ(p.parttype, pt_explosion[0]);
    EXPECT_GE(p.lifetime, 10);
    EXPECT_LE(p.lifetime, 15);
    EXPECT_EQ(p.color, 0x00FF00u);
    EXPECT_FLOAT_EQ(p.speed, 2.0f);
    EXPECT_FLOAT_EQ(p.x, 100.0f);
  }
  const RParticle& smoke = Particle(ps_above, 20);
  EXPECT_EQ(smoke.parttype, pt_explosion[1]);
  EXPECT_EQ(smoke.color, 0u);
  EXPECT_EQ(smoke.lifetime, 15);
}

TEST_F(ParticleEffects, TheFrameFactorFollowsTheRateAndTheMeasuredRate) {
  struct Case {
    int rate, fps;
    double f;
  };
  // Rate 30 over a measured 60, or rate 60 over a measured 30, gives 1; 60 and 60 gives 0.5; 120
  // over 60 also gives 0.5; a measured 50 under a rate of 60 gives 0.6; a rate of 70 over a
  // measured 60 gives 30/70.
  const Case cases[] = {{30, 60, 1.0}, {60, 30, 1.0}, {60, 60, 0.5}, {120, 60, 0.5},
                        {60, 50, 0.6}, {70, 60, 30.0 / 70.0}};
  for (const Case& c : cases) {
    room_.m_speed = c.rate;
    Fps = c.fps;
    EXPECT_DOUBLE_EQ(Effect_FrameFactor(), c.f) << c.rate << " " << c.fps;
  }
}

// A factor of 0.5 stretches lives and slows motion: the main type's 10 to 15 steps at rate 30
// become 20 to 30, the smoke's 15 becomes 30, and the speed of 2 halves to 1.
TEST_F(ParticleEffects, AtSixtyFramesAnExplosionIsSlowerAndLivesLonger) {
  room_.m_speed = 60;
  Fps = 60;
  Effect_Create(true, ef_explosion, 0, 0xFFFFFF, 0.0f, 0.0f);
  const RParticleType& main = *parttypes[pt_explosion[0]];
  EXPECT_EQ(main.lifemin, 20);
  EXPECT_EQ(main.lifemax, 30);
  EXPECT_EQ(parttypes[pt_explosion[1]]->lifemin, 30);
  ASSERT_EQ(System(ps_below).particlesCount, 21);
  EXPECT_FLOAT_EQ(Particle(ps_below, 0).speed, 1.0f);
  EXPECT_FLOAT_EQ(main.spincr, -0.05f);
}

// Kinds 12 and -1 match no recipe, yet each call still ensures that the two systems and the 35
// types exist; the second call adds neither. Once every type is destroyed, the next effect makes
// all 35 again.
TEST_F(ParticleEffects, AnUnknownKindMakesTheSystemsAndTypesOnceAndNoParticle) {
  Effect_Create(true, 12, 1, 0, 10.0f, 10.0f);
  Effect_Create(false, -1, 1, 0, 10.0f, 10.0f);
  EXPECT_EQ(pscount, 2);
  EXPECT_EQ(ptcount, 35);
  EXPECT_TRUE(types_created);
  EXPECT_EQ(System(ps_below).particlesCount + System(ps_above).particlesCount, 0);

  ParticleType_DestroyAll();
  Effect_Create(true, ef_ring, 0, 0, 0.0f, 0.0f);
  EXPECT_EQ(ptcount, 35) << "destroying every type makes the next effect create them again";
  EXPECT_EQ(pscount, 2) << "the systems still exist";
}

// Size 5 is none of 0, 1 or 2, so it falls back to the medium entry, index 1. The final total is
// one ring, one ellipse and 300 from the two firework calls.
TEST_F(ParticleEffects, SizesPickTheirTypesAndSettingsWithAnyOtherSizeMedium) {
  Effect_Create(true, ef_ring, 5, 0, 0.0f, 0.0f);
  ASSERT_EQ(System(ps_below).particlesCount, 1);
  EXPECT_EQ(Particle(ps_below, 0).parttype, pt_ring[1]);
  EXPECT_FLOAT_EQ(parttypes[pt_ring[1]]->sizeincr, 0.25f);
  EXPECT_EQ(parttypes[pt_ring[1]]->shape, 6);

  Effect_Create(true, ef_ellipse, 2, 0, 0.0f, 0.0f);
  EXPECT_FLOAT_EQ(parttypes[pt_ellipse[2]]->yscale, 0.5f);
  EXPECT_EQ(parttypes[pt_ellipse[2]]->lifemax, 20);

  // The firework's one type is set again by every call.
  Effect_Create(true, ef_firework, 0, 0, 0.0f, 0.0f);
  EXPECT_FLOAT_EQ(parttypes[pt_firework[0]]->spmax, 3.0f);
  Effect_Create(true, ef_firework, 2, 0, 0.0f, 0.0f);
  EXPECT_FLOAT_EQ(parttypes[pt_firework[0]]->spmax, 8.0f);
  EXPECT_FLOAT_EQ(parttypes[pt_firework[0]]->grav, 0.17f);
  EXPECT_EQ(System(ps_below).particlesCount, 1 + 1 + 300);
}

TEST_F(ParticleEffects, TheSmallStarIsAlwaysSizeZeroPointFour) {
  for (int i = 0; i < 5; ++i) Effect_Create(false, ef_star, 0, 0, 0.0f, 0.0f);
  ASSERT_EQ(System(ps_above).particlesCount, 5);
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(Particle(ps_above, i).size, 0.4f);
  EXPECT_EQ(parttypes[pt_star[0]]->shape, 4);
}

// Size 2 smoke makes 16 particles, each within 30 pixels of the point on both axes and heading 90
// degrees.
TEST_F(ParticleEffects, SmokeScattersAroundThePointAndRainAndSnowStartAtTheTop) {
  Effect_Create(true, ef_smokeup, 2, 0, 300.0f, 200.0f);
  RParticleSystem& below = System(ps_below);
  ASSERT_EQ(below.particlesCount, 16);
  for (int i = 0; i < 16; ++i) {
    EXPECT_GE(Particle(ps_below, i).x, 270.0f);
    EXPECT_LT(Particle(ps_below, i).x, 330.0f);
    EXPECT_GE(Particle(ps_below, i).y, 170.0f);
    EXPECT_LT(Particle(ps_below, i).y, 230.0f);
    EXPECT_FLOAT_EQ(Particle(ps_below, i).dir, 90.0f);
  }

  // Rain and snow ignore the point given. Nine rain particles start between x 0 and 768 and one
  // snow particle between -60 and 708, all between y -30 and -10. At this rate rain lives at least
  // 96 steps and snow at least 240.
  Effect_Create(false, ef_rain, 2, 0, 5000.0f, 5000.0f);
  Effect_Create(false, ef_snow, 0, 0, 5000.0f, 5000.0f);
  ASSERT_EQ(System(ps_above).particlesCount, 9 + 1);
  for (int i = 0; i < 10; ++i) {
    const RParticle& p = Particle(ps_above, i);
    const float left = i < 9 ? 0.0f : -60.0f;
    EXPECT_GE(p.x, left);
    EXPECT_LE(p.x, left + 768.0f);
    EXPECT_GE(p.y, -30.0f);
    EXPECT_LE(p.y, -10.0f);
  }
  EXPECT_EQ(parttypes[pt_rain[0]]->lifemin, 96);
  EXPECT_EQ(parttypes[pt_snow[0]]->lifemin, 240);
}

// Clearing empties both effect systems but keeps them, so later effects reuse the same slots.
TEST_F(ParticleEffects, ClearingRemovesTheParticlesAndKeepsTheSystems) {
  Effect_Clear();  // before the first effect there is nothing to clear
  Effect_Create(true, ef_cloud, 1, 0, 0.0f, 0.0f);
  Effect_Create(false, ef_spark, 1, 0, 0.0f, 0.0f);
  Effect_Clear();
  EXPECT_EQ(System(ps_below).particlesCount, 0);
  EXPECT_EQ(System(ps_above).particlesCount, 0);
  EXPECT_TRUE(ParticleSystem_Exists(ps_below));
  EXPECT_TRUE(ParticleSystem_Exists(ps_above));
}

}  // namespace
