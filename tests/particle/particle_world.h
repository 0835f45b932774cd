#pragma once
// Particle tests start from empty type and system tables, the generator at a known seed, the older data-file
// generation (no layers) and the debug console recorded; everything is freed afterwards.
#include <gtest/gtest.h>

#include <string>

#include "code/error.h"
#include "code/random.h"
#include "core/memory_manager.h"
#include "particle/particle_counts.h"
#include "particle/particle_emitter.h"
#include "particle/particle_lifecycle.h"
#include "particle/particle_system.h"
#include "particle/particle_type.h"
#include "runner/load/game_flags.h"
#include "runner/step/update_active_lists.h"
#include "support/recording_console.h"

class ParticleWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    MemoryManager::Init();
    INITIALIZE_Code_Error();
    g_fNoErrorWindow = true;
    savedVorn_ = g_isVorn;
    g_isVorn = false;
    INITIALIZE_Particle_Main();
    InitRandom(1234);
  }
  void TearDown() override {
    FINALIZE_Particle_Main();
    EXPECT_EQ(activeParticleEmitters, 0) << "every emitter in use was counted out";
    activeParticleEmitters = 0;
    g_ParticleDepthChange.Clear();
    INITIALIZE_Code_Error();
    g_isVorn = savedVorn_;
  }

  // The particle at a live index of a system.
  static RParticle& Particle(int system, int i) { return *partsystems[system]->particles[i]; }
  // A type whose particles live `life` steps and draw nothing but their seed at creation.
  static int Type(int life = 100) {
    const int t = ParticleType_Create();
    ParticleType_Life(t, life, life);
    return t;
  }

  ConsoleRecording consoles;

 private:
  bool savedVorn_ = false;
};

// How often `needle` occurs in `text`.
inline int Occurrences(const std::string& text, const std::string& needle) {
  int n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++n;
  return n;
}
