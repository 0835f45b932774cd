// The physics particles drawn in a headless context: a 10 x 10 grid of coloured particles with a small sprite
// frame, plain and with the extended form (x scale 2, turned 30 degrees, half alpha), and a block of water
// settled on a box by the solver, against their goldens.
#include <box2d/b2_body.h>
#include <box2d/b2_polygon_shape.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "code/error.h"
#include "gfx/gl/batch_gl_fixture.h"
#include "gfx/graphics_flush.h"
#include "gfx/render_setters.h"
#include "gfx/render_states.h"
#include "physics/particle_functions.h"
#include "physics/particle_services.h"
#include "physics/physics_world.h"
#include "resource/sprite.h"
#include "room/room.h"
#include "runner/hooks/physics_particle_services.h"
#include "support/gl_readback.h"
#include "support/golden_image.h"
#include "support/sprite_table.h"
#include "support/value_cells.h"

namespace {
constexpr int kPage = 8;

class PhysicsParticlesGL : public BatchGLTest {
 protected:
  void SetUp() override {
    BatchGLTest::SetUp();
    INITIALIZE_Code_Error();
    g_fNoErrorWindow = true;
    // An 8 x 8 page holding one 6 x 6 frame: white inside a grey ring, transparent corners.
    std::vector<uint32_t> pixels(kPage * kPage, 0);
    for (int y = 1; y < 7; ++y)
      for (int x = 1; x < 7; ++x) {
        const bool corner = (x == 1 || x == 6) && (y == 1 || y == 6);
        const bool ring = x == 1 || x == 6 || y == 1 || y == 6;
        pixels[y * kPage + x] = corner ? 0u : ring ? 0xFF808080u : 0xFFFFFFFFu;
      }
    page = GR_Texture_Create_And_Fill(kPage, kPage, pixels.data(), static_cast<int64_t>(pixels.size()) * 4);
    ASSERT_GE(page, 0);
    entry = {1, 1, 6, 6, 0, 0, 6, 6, 6, 6, static_cast<int16_t>(page)};
    sprite = AddTestSprite(6, 6, 3, 1);
    sprite->m_ppTPE.push_back(&entry);
    INITIALIZE_Physics_ParticleServices();
    Run_Room = &room;
    room.m_pPhysicsWorld = new CPhysicsWorld(0.1f, 60);
    // A 10 x 10 grid 20 pixels apart, red rising to the right, green downwards.
    for (int j = 0; j < 10; ++j)
      for (int i = 0; i < 10; ++i) {
        const double colour = 0x400000 + (40 + 20 * j) * 256 + (40 + 20 * i);
        Call(F_PhysicsCreateParticle, {0, 38.0 + 20 * i, 38.0 + 20 * j, 0, 0, colour, 1, 0});
      }
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  void TearDown() override {
    delete room.m_pPhysicsWorld;
    room.m_pPhysicsWorld = nullptr;
    Run_Room = nullptr;
    sprite->m_ppTPE.clear();
    Sprite_Init();
    g_States.Reset();
    PhysicsParticleServices_Reset();
    BatchGLTest::TearDown();
  }
  static void Call(BuiltinRoutine routine, std::vector<double> values) {
    std::vector<RValue> args;
    for (double v : values) args.push_back(MakeReal(v));
    RValue result = MakeUndefined();
    routine(result, nullptr, nullptr, static_cast<int>(args.size()), args.empty() ? nullptr : args.data());
    FREE_RValue(&result);
  }

  CRoom room;
  int page = -1;
  QJTPageEntry entry{};
  CSprite* sprite = nullptr;
};

TEST_F(PhysicsParticlesGL, PlainAndExtendedDrawsMatchTheirGoldens) {
  const struct {
    const char* golden;
    BuiltinRoutine routine;
    std::vector<double> args;
  } cases[] = {
      {"physics_particles_draw", F_PhysicsDrawParticles, {0, 0, 0, 0}},
      {"physics_particles_draw_ext", F_PhysicsDrawParticlesExt, {0, 0, 0, 0, 2, 1, 30, 0x40C0FF, 0.5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    glClear(GL_COLOR_BUFFER_BIT);
    Call(c.routine, c.args);
    Graphics::Flush();
    EXPECT_TRUE(MatchesGolden(ReadFramebufferRgba(0, 0, 0, kGLTestWidth, kGLTestHeight), c.golden));
  }
}
}  // namespace

TEST_F(PhysicsParticlesGL, SettledWaterMatchesItsGolden) {
  CPhysicsWorld& world = *room.m_pPhysicsWorld;
  world.m_particles.Clear();
  // A basin: a floor whose top is at y = 200 pixels between walls at x = 48 and 208; the water starts above
  // its middle.
  const struct {
    float x, y, hw, hh;
  } boxes[] = {{12.8f, 21.0f, 10.0f, 1.0f}, {4.3f, 15.0f, 0.5f, 5.0f}, {21.3f, 15.0f, 0.5f, 5.0f}};
  for (const auto& box : boxes) {
    b2BodyDef def;
    def.position.Set(box.x, box.y);
    b2PolygonShape shape;
    shape.SetAsBox(box.hw, box.hh);
    world.m_pWorld->CreateBody(&def)->CreateFixture(&shape, 0.0f);
  }
  Call(F_PhysicsParticleSetRadius, {3});
  Call(F_PhysicsBeginParticleGroup, {0, 0, 128, 110, 0, 0, 0, 0, 0xFF8040, 1, 1, 0});
  Call(F_PhysicsParticleGroupSetBox, {40, 40, 0});
  Call(F_PhysicsEndParticleGroup, {});
  for (int i = 0; i < 240; ++i) world.Update(60, false);
  Call(F_PhysicsDrawParticles, {0, 0, 0, 0});
  Graphics::Flush();
  EXPECT_TRUE(MatchesGolden(ReadFramebufferRgba(0, 0, 0, kGLTestWidth, kGLTestHeight), "physics_particles_water"));
}
