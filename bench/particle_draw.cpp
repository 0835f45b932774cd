// Particle drawing: one frame of ParticleSystem_Draw over 10,000 turned shape particles (60,000 vertices in
// batches of the vertex batcher), against the same 60,000 vertices written into one array and drawn by one
// glDrawArrays with the same program and texture. Each frame ends with glFinish inside the timing. Headless
// context; prints particles/one-array of the medians (goal at or below 1.5).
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
  // A first frame grows the batch array to its full size.
  ParticleSystem_Draw(s_system);
  Graphics::Flush();
  glFinish();

  RatioReporter reporter;
  if (!RunBenchmarks(argc, argv, reporter)) return 1;
  const double ratio = reporter.Ratio("DrawSystem/repeats:5_median", "OneArray/repeats:5_median");
  if (ratio > 0) printf("particles/one-array: %.2f (goal <= 1.5)\n", ratio);

  FINALIZE_Particle_Main();
  CloseHeadlessRenderer();
  return 0;
}
