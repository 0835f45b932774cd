// One update of a particle system holding 10,000 or 100,000 particles in steady state (gravity, speed and
// direction wiggles, three-colour fade, alpha fade, a stream replacing the particles that die), against the
// same per-particle arithmetic over a contiguous std::vector of plain structs. Both run in the same program,
// which prints the ratio of their times at the end.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "code/random.h"
#include "core/color.h"
#include "core/memory_manager.h"
#include "particle/particle_emitter.h"
#include "particle/particle_lifecycle.h"
#include "particle/particle_system.h"
#include "particle/particle_type.h"
#include "ratio_reporter.h"

namespace {

// Life has equal minimum and maximum, so every particle lives exactly this many updates. A stream
// of count / kLife per update then holds the population at count: for 10,000, 100 are born and 100
// die each step.
constexpr int kLife = 100;

// The type both sides model.
struct Recipe {
  float spmin = 1, spmax = 3, spincr = -0.01f, sprand = 0.5f;
  float dirmin = 0, dirmax = 360, dirincr = 1, dirrand = 10;
  float grav = 0.2f, gravdir = 270;
  float sizemin = 1, sizemax = 2, sizeincr = -0.005f;
  uint32_t c1 = 0x0000FF, c2 = 0x00FFFF, c3 = 0xFFFFFF;
  float a1 = 1, a2 = 0.5f, a3 = 0;
};
// One shared recipe feeds both the library type and the plain update, so the two sides model the
// same values.
const Recipe kRecipe;

int MakeType() {
  const int t = ParticleType_Create();
  const Recipe& r = kRecipe;
  ParticleType_Life(t, kLife, kLife);
  ParticleType_Speed(t, r.spmin, r.spmax, r.spincr, r.sprand);
  ParticleType_Direction(t, r.dirmin, r.dirmax, r.dirincr, r.dirrand);
  ParticleType_Gravity(t, r.grav, r.gravdir);
  ParticleType_Size(t, r.sizemin, r.sizemax, r.sizeincr, 0);
  ParticleType_Color3(t, static_cast<int>(r.c1), static_cast<int>(r.c2), static_cast<int>(r.c3));
  ParticleType_Alpha3(t, r.a1, r.a2, r.a3);
  return t;
}

// The emitter region, 0 to 640 by 0 to 480, matches where PlainUpdate spawns.
void BM_ParticleSystemUpdate(benchmark::State& state) {
  MemoryManager::Init();
  INITIALIZE_Particle_Main();
  InitRandom(1);
  const int count = static_cast<int>(state.range(0));
  const int system = ParticleSystem_Create(-1, true);
  const int type = MakeType();
  const int emitter = ParticleSystem_Emitter_Create(system);
  ParticleSystem_Emitter_Region(system, emitter, ps_shape_rectangle, ps_distr_linear, 0, 640, 0, 480);
  ParticleSystem_Emitter_Stream(system, emitter, type, count / kLife);
  // kLife + 1 untimed updates let the first batch die and be replaced, so timing starts with
  // births equal to deaths.
  for (int i = 0; i < kLife + 1; ++i) ParticleSystem_Update(system);
  for (auto _ : state) ParticleSystem_Update(system);
  state.counters["particles"] = ParticleSystem_Particles_Count(system);
  FINALIZE_Particle_Main();
}
BENCHMARK(BM_ParticleSystemUpdate)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The peer: the same fields and arithmetic, particles held by value in one vector.
struct Plain {
  bool alive;
  int32_t age, lifetime;
  float x, y, xprev, yprev, speed, dir, ang, alpha, size;
  uint32_t color;
  int32_t ran;
};

// The range is taken in double and scaled by fQJRandom(1.0). An empty or inverted range returns a,
// so Between(2, 2) is 2.
float Between(float a, float b) {
  const double range = static_cast<double>(b) - a;
  return range <= 0 ? a : static_cast<float>(a + range * fQJRandom(1.0));
}

void Spawn(std::vector<Plain>& ps, float x, float y) {
  const Recipe& r = kRecipe;
  // Value-initialising starts age at zero and dir, speed and the rest at zero before they are set.
  Plain p{};
  p.alive = true;
  p.x = p.xprev = x;
  p.y = p.yprev = y;
  p.speed = Between(r.spmin, r.spmax);
  p.dir = Between(r.dirmin, r.dirmax);
  p.lifetime = kLife;
  p.color = r.c1;
  p.alpha = r.a1;
  p.size = Between(r.sizemin, r.sizemax);
  p.ran = static_cast<int32_t>(QJRandom(100000));
  ps.push_back(p);
}

// A triangle wave: 0 gives -1, 1 gives 0, 2 gives 1, 3 gives 0. The callers feed it 0 to 3.8, so
// it stays within -1 to 1.
float Tri(float v) { return v <= 2.0f ? v - 1.0f : 3.0f - v; }

// Particles are aged and culled first, then moved, then recoloured, and new ones are spawned last.
// Fresh particles are therefore neither aged nor moved until the next call.
void PlainUpdate(std::vector<Plain>& ps, int stream) {
  const Recipe& r = kRecipe;
  constexpr float kDegToRad = static_cast<float>(std::numbers::pi / 180.0);
  size_t kept = 0;
  for (size_t i = 0; i < ps.size(); ++i) {
    Plain& p = ps[i];
    if (++p.age >= p.lifetime) p.alive = false;
    // Survivors are copied down in order. Because kept never passes i, no unread particle is
    // overwritten.
    if (p.alive) ps[kept++] = p;
  }
  ps.resize(kept);
  for (Plain& p : ps) {
    p.xprev = p.x;
    p.yprev = p.y;
    p.speed = std::fmax(p.speed + r.spincr, 0.0f);
    p.dir += r.dirincr;
    // Gravity and motion are summed as one velocity, with y negated. Gravity 0.2 at 270 degrees
    // gives about vx = 0, vy = +0.2.
    const float gd = r.gravdir * kDegToRad, d = p.dir * kDegToRad;
    const float vx = std::cos(gd) * r.grav + std::cos(d) * p.speed;
    const float vy = -std::sin(gd) * r.grav - std::sin(d) * p.speed;
    if (vx == 0.0f) {
      p.dir = vy > 0.0f ? 270.0f : 90.0f;
    } else {
      // The atan2 angle is converted to degrees and its sign flipped for the negated y. For
      // example, vx = 1, vy = -1 gives a = -45 and dir 45, while vy = 1 gives a = 45 and dir 315.
      const float a = std::atan2(vy, vx) * 57.2957763671875f;
      p.dir = (a > 0.0f ? 360.0f : 0.0f) - a;
    }
    // Wraps the direction into [0, 360): 370 becomes 10 and -10 becomes 350.
    p.dir -= 360.0f * std::floor(p.dir / 360.0f);
    p.speed = std::sqrt(vx * vx + vy * vy);
    const int64_t age = p.age, seed = p.ran;
    // The wiggles change only this step's displacement, not the stored speed or dir. Speed moves
    // by up to ±0.5 and direction by up to ±10 degrees, each phased by age and the particle's own
    // seed.
    const float speed = p.speed + Tri(static_cast<float>((age + 4 * seed) % 20) * 0.2f) * r.sprand;
    const float dir = (p.dir + Tri(static_cast<float>((age + 3 * seed) % 24) / 6.0f) * r.dirrand) * kDegToRad;
    p.x += std::cos(dir) * speed;
    p.y -= std::sin(dir) * speed;
  }
  for (Plain& p : ps) {
    p.size = std::fmax(p.size + r.sizeincr, 0.0f);
    // d runs from 0 to 2 over a life. At age 50 of 100, d is 1, giving colour c2 and alpha 0.5. At
    // age 75, d is 1.5, giving c2 and c3 merged halfway and alpha 0.25.
    const float d = 2.0f * static_cast<float>(p.age) / static_cast<float>(p.lifetime);
    const float fade = std::fmin(d, 2.0f);
    p.color = fade >= 1.0f ? Color_Merge(r.c2, r.c3, fade - 1.0f) : Color_Merge(r.c1, r.c2, fade);
    p.alpha = d < 1.0f ? (1.0f - d) * r.a1 + d * r.a2 : (2.0f - d) * r.a2 + (d - 1.0f) * r.a3;
  }
  for (int i = 0; i < stream; ++i) {
    const float x = 640.0f * static_cast<float>(fQJRandom(1.0));
    const float y = 480.0f * static_cast<float>(fQJRandom(1.0));
    Spawn(ps, x, y);
  }
}

void BM_PlainVectorUpdate(benchmark::State& state) {
  InitRandom(1);
  const int count = static_cast<int>(state.range(0));
  std::vector<Plain> ps;
  // Twice the steady-state count is reserved up front.
  ps.reserve(static_cast<size_t>(count) * 2);
  for (int i = 0; i < kLife + 1; ++i) PlainUpdate(ps, count / kLife);
  for (auto _ : state) PlainUpdate(ps, count / kLife);
  state.counters["particles"] = static_cast<double>(ps.size());
}
BENCHMARK(BM_PlainVectorUpdate)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The names match the /10000 and /100000 suffixes that Arg gives each benchmark. A line is
  // printed only when the ratio is positive.
  for (const char* n : {"10000", "100000"}) {
    const double ratio = reporter.Ratio(std::string("BM_ParticleSystemUpdate/") + n,
                                        std::string("BM_PlainVectorUpdate/") + n);
    if (ratio > 0) std::printf("particle system / plain vector, %s particles = %.2f (goal <= 2)\n", n, ratio);
  }
  benchmark::Shutdown();
  return 0;
}
