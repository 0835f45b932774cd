// The game step updates the particle systems once, after the end-step events.
#include <gtest/gtest.h>

#include <vector>

#include "particle/particle_emitter.h"
#include "particle/particle_lifecycle.h"
#include "particle/particle_system.h"
#include "runner/step/event_pass.h"
#include "runner/step/game_step.h"
#include "runner/step_world.h"

namespace {

class ParticleStepWiring : public StepWorld {
 protected:
  void SetUp() override {
    StepWorld::SetUp();
    INITIALIZE_Particle_Main();
  }
  void TearDown() override {
    FINALIZE_Particle_Main();
    StepWorld::TearDown();
  }
};

TEST_F(ParticleStepWiring, AStepUpdatesEachSystemOnceAfterTheEndStepEvents) {
  const int s = ParticleSystem_Create(-1, true);
  const int longLived = ParticleType_Create();
  const int oneStep = ParticleType_Create();
  ParticleType_Life(oneStep, 1, 1);
  ParticleSystem_Particles_Create(s, longLived, 1, 0, 0);
  CObjectTW* o = Object(0);
  On(o, EVENT_STEP, STEP_END, 0);
  Lists();
  Make(0);
  // A particle made by the end-step event dies in the same step only if the update runs after it.
  Hook(0) = [&](CInstance*, CInstance*) { ParticleSystem_Particles_Create(s, oneStep, 1, 0, 0); };
  DoAStep();
  EXPECT_EQ(Codes(), (std::vector<int>{0}));
  ASSERT_EQ(ParticleSystem_Particles_Count(s), 1);
  EXPECT_EQ(partsystems[s]->particles[0]->age, 1) << "updated once";
  DoAStep();
  EXPECT_EQ(partsystems[s]->particles[0]->age, 2);
}

}  // namespace
