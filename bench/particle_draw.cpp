// Particle drawing: one frame of ParticleSystem_Draw over 10,000 turned shape particles (60,000 vertices in
// batches of the vertex batcher), against the same 60,000 vertices written into one array and drawn by one
// glDrawArrays with the same program and texture. Each frame ends with glFinish inside the timing. Headless
// context; prints particles/one-array of the medians (goal at or below 1.5).
//
// Physics particles: DrawParticles of 10,000 selected particles (of 12,000, outside the view) into the batch,
// whole particles per batch request, against a naive writer that asks the batch for one particle (6 vertices)
// at a time and tests the selection again for each; both flush and finish each frame. Prints physics/naive of
// the medians (goal below 1.0).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "code/random.h"
#include "core/memory_manager.h"
#include "gfx/gl.h"
#include "gfx/graphics_flush.h"
#include "gfx/render_setters.h"
#include "gfx/rom_disk.h"
#include "gfx/texture_binding.h"
#include "gfx/vertex_batch.h"
#include "gfx/vertex_draw.h"
#include "headless_renderer.h"
#include "particle/particle_draw.h"
#include "particle/particle_emitter.h"
#include "particle/particle_lifecycle.h"
#include "particle/particle_system.h"
#include "particle/particle_type.h"
#include "physics/physics_world.h"
#include "runner/hooks/physics_particle_services.h"
#include "resource/sprite.h"
#include "gfx/texture_table.h"
#include "ratio_reporter.h"

namespace {
constexpr int kParticles = 10000;
constexpr int kSide = 256;
int s_system = -1;
std::vector<SVertex> s_array;

void DrawSystem(benchmark::State& state) {
  for (auto _ : state) {
    ParticleSystem_Draw(s_system);
    Graphics::Flush();
    glFinish();
  }
}
BENCHMARK(DrawSystem)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same quads written by hand: centred on the truncated position, turned by the particle's angle.
void OneArray(benchmark::State& state) {
  const RParticleSystem* s = partsystems[s_system];
  for (auto _ : state) {
    SVertex* v = s_array.data();
    for (int i = 0; i < s->particlesCount; ++i) {
      const RParticle& p = *s->particles[i];
      const float cx = std::trunc(p.x), cy = std::trunc(p.y);
      const float e = 32.0f * p.size;
      const float w = p.ang * std::numbers::pi_v<float> / 180.0f;
      const float c = std::cos(w), sn = std::sin(w);
      const float dx[6] = {-e, e, e, e, -e, -e}, dy[6] = {-e, -e, e, e, e, -e};
      const float us[6] = {0, 1, 1, 1, 0, 0}, vs[6] = {0, 0, 1, 1, 1, 0};
      const uint32_t colour = 0xFF000000u | (p.color & 0xFFFFFFu);
      for (int k = 0; k < 6; ++k)
        *v++ = {cx + c * dx[k] + sn * dy[k], cy - sn * dx[k] + c * dy[k], GR_Depth, colour, us[k], vs[k]};
    }
    Graphics::SetTexture(0, g_ParticleTextures[1]);
    _DrawArray(PRIMITIVE_TRIANGLE_LIST, static_cast<int>(s_array.size()), s_array.data(), VERTEX_FORMAT_TEXTURED);
    glFinish();
  }
}
BENCHMARK(OneArray)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

constexpr int kPhysicsParticles = 12000;  // every sixth one not selected: 10,000 drawn
constexpr uint32_t kTypeFlags = 8;
constexpr int kOffscreen = 4096;
CPhysicsWorld* s_world = nullptr;
CSprite* s_sprite = nullptr;
QJTPageEntry s_entry{};

void PhysicsParticles(benchmark::State& state) {
  for (auto _ : state) {
    s_world->DrawParticles(kTypeFlags, 0, s_sprite, 0);
    Graphics::Flush();
    glFinish();
  }
}
BENCHMARK(PhysicsParticles)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The naive writer: the same quads, one batch request per particle, the selection tested as it goes.
void PhysicsParticlesNaive(benchmark::State& state) {
  const CParticleSystem& p = s_world->m_particles;
  const TextureSlot* page = GR_Texture_Get(s_entry.tp);
  const float inverse = 1.0f / s_world->m_pixelToMetreScale;
  for (auto _ : state) {
    for (size_t i = 0; i < p.m_flags.size(); ++i) {
      if (p.m_flags[i] != 0 && (p.m_flags[i] & kTypeFlags) == 0) continue;
      auto* v = static_cast<SVertex*>(Graphics::AllocVerts(PRIMITIVE_TRIANGLE_LIST, page->texture,
                                                           VERTEX_FORMAT_TEXTURED, 6));
      const float x = p.m_position[i].x * inverse + s_entry.XOffset - s_sprite->m_xOrigin;
      const float y = p.m_position[i].y * inverse + s_entry.YOffset - s_sprite->m_yOrigin;
      const float x2 = x + s_entry.CropWidth, y2 = y + s_entry.CropHeight;
      const float u1 = s_entry.x * page->texelWidth, v1 = s_entry.y * page->texelHeight;
      const float u2 = (s_entry.x + s_entry.w) * page->texelWidth, v2 = (s_entry.y + s_entry.h) * page->texelHeight;
      const uint32_t c = p.m_colour[i];
      v[0] = {x, y, GR_Depth, c, u1, v1};
      v[1] = {x2, y, GR_Depth, c, u2, v1};
      v[2] = {x2, y2, GR_Depth, c, u2, v2};
      v[3] = v[2];
      v[4] = {x, y2, GR_Depth, c, u1, v2};
      v[5] = v[0];
    }
    Graphics::Flush();
    glFinish();
  }
}
BENCHMARK(PhysicsParticlesNaive)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// A world of 12,000 particles on a 256 x 256 area left of the view, so that the frame measures writing the
// batch and sending it rather than filling pixels, and an 8 x 8 sprite frame on its own page.
void SetUpPhysicsParticles() {
  INITIALIZE_Physics_ParticleServices();
  s_world = new CPhysicsWorld(0.1f, 60);
  for (int i = 0; i < kPhysicsParticles; ++i)
    s_world->CreateParticle(i % 6 == 5 ? 4u : (i % 2 == 0 ? 0u : kTypeFlags),
                            static_cast<float>(i * 13 % kSide - kOffscreen), static_cast<float>(i * 7 % kSide), 0.0f, 0.0f, 0x00FFFFFFu & static_cast<uint32_t>(i * 2654435761u),
                            1.0f, 0);
  std::vector<uint32_t> pixels(64, 0xFFFFFFFFu);
  const int page = GR_Texture_Create_And_Fill(8, 8, pixels.data(), static_cast<int64_t>(pixels.size()) * 4);
  s_entry = {0, 0, 8, 8, 0, 0, 8, 8, 8, 8, static_cast<int16_t>(page)};
  s_sprite = new CSprite();
  s_sprite->m_numb = 1;
  s_sprite->m_xOrigin = s_sprite->m_yOrigin = 4;
  s_sprite->m_ppTPE.push_back(&s_entry);
}
}  // namespace

int main(int argc, char** argv) {
  MemoryManager::Init();
  if (!OpenHeadlessRenderer(kSide)) return 1;
  RomDisk::Init(g_RomDisk);
  INITIALIZE_Particle_Main();
  Part_CreateTextures();
  InitRandom(0);
  const int type = ParticleType_Create();
  ParticleType_Shape(type, 1);
  ParticleType_Size(type, 0.1f, 0.3f, 0.0f, 0.0f);
  ParticleType_Orientation(type, false, 0.0f, 360.0f, 0.0f, 0.0f);
  ParticleType_Alpha1(type, 1.0f);
  s_system = ParticleSystem_Create(-1, true);
  for (int i = 0; i < kParticles; ++i)
    ParticleSystem_Particles_Create(s_system, type, 1, static_cast<float>(i * 13 % kSide),
                                    static_cast<float>(i * 7 % kSide));
  s_array.resize(static_cast<size_t>(kParticles) * 6);
  SetUpPhysicsParticles();
  // A first frame grows the batch array to its full size.
  ParticleSystem_Draw(s_system);
  Graphics::Flush();
  glFinish();

  RatioReporter reporter;
  if (!RunBenchmarks(argc, argv, reporter)) return 1;
  const double ratio = reporter.Ratio("DrawSystem/repeats:5_median", "OneArray/repeats:5_median");
  if (ratio > 0) printf("particles/one-array: %.2f (goal <= 1.5)\n", ratio);
  const double physics = reporter.Ratio("PhysicsParticles/repeats:9_median", "PhysicsParticlesNaive/repeats:9_median");
  if (physics > 0) printf("physics particles/naive: %.2f (goal < 1.0)\n", physics);
  s_sprite->m_ppTPE.clear();
  delete s_sprite;
  delete s_world;

  FINALIZE_Particle_Main();
  CloseHeadlessRenderer();
  return 0;
}
