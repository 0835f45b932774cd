// The particle solver: one world step (one library step and one solver step) with 2,000 water particles
// settled over a static floor, and with a rigid group of 500 falling onto it; the same water step with the
// all-pairs neighbour search as its peer. Prints microseconds per particle and grid / all-pairs for the water
// step (goal below 0.25).
#include <benchmark/benchmark.h>

#include <box2d/b2_body.h>
#include <box2d/b2_polygon_shape.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "core/memory_manager.h"
#include "physics/physics_world.h"
#include "ratio_reporter.h"

namespace {
// A world at 0.1 metres per pixel with a static floor 40 metres wide whose top is at y = 30 metres.
std::unique_ptr<CPhysicsWorld> Floor() {
  auto world = std::make_unique<CPhysicsWorld>(0.1f, 60);
  b2BodyDef def;
  def.position.Set(20.0f, 31.0f);
  b2PolygonShape shape;
  shape.SetAsBox(20.0f, 1.0f);
  world->m_pWorld->CreateBody(&def)->CreateFixture(&shape, 0.0f);
  world->m_particles.m_radius = 0.1f;
  return world;
}

// 2,000 water particles 50 x 40 at the particle spacing, settled for a second.
std::unique_ptr<CPhysicsWorld> Water(ParticleNeighbourSearch search) {
  auto world = Floor();
  const float stride = world->m_particles.Stride();
  for (int j = 0; j < 40; ++j)
    for (int i = 0; i < 50; ++i)
      world->m_particles.CreateParticle(0, b2Vec2(15.0f + stride * i, 30.0f - world->m_particles.m_radius - stride * j),
                                        b2Vec2(0.0f, 0.0f), 0xFFFFFFFFu, 0);
  for (int s = 0; s < 60; ++s) world->Update(60, false);
  world->m_particles.m_search = search;
  return world;
}

void Step(benchmark::State& state, CPhysicsWorld& world) {
  for (auto _ : state) world.Update(60, false);
  state.counters["per_particle"] = benchmark::Counter(
      static_cast<double>(world.m_particles.Count()) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

void WaterGrid(benchmark::State& state) {
  auto world = Water(ParticleNeighbourSearch::Grid);
  Step(state, *world);
}
BENCHMARK(WaterGrid)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void WaterAllPairs(benchmark::State& state) {
  auto world = Water(ParticleNeighbourSearch::AllPairs);
  Step(state, *world);
}
BENCHMARK(WaterAllPairs)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A rigid group of 500 (25 x 20) dropped onto the floor.
void RigidGroup(benchmark::State& state) {
  auto world = Floor();
  // Particles 1.5 pixels apart: 25 columns from -18 to 18 and 20 rows from -13.5 to 15.
  world->BeginParticleGroup(0, PARTICLE_GROUP_RIGID, 200, 250, 0, 0, 0, 0, 0xFFFFFF, 1, 1, 0);
  world->ParticleGroupPoly();
  for (auto [x, y] : {std::pair{-18.7f, -14.2f}, {18.7f, -14.2f}, {18.7f, 15.7f}, {-18.7f, 15.7f}})
    world->ParticleGroupAddPoint(x, y);
  world->EndParticleGroup();
  if (world->m_particles.Count() != 500) state.SkipWithError("the rigid group is not 500 particles");
  Step(state, *world);
}
BENCHMARK(RigidGroup)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
}  // namespace

int main(int argc, char** argv) {
  MemoryManager::Init();
  RatioReporter reporter;
  if (!RunBenchmarks(argc, argv, reporter)) return 1;
  const double ratio = reporter.Ratio("WaterGrid/repeats:5_median", "WaterAllPairs/repeats:5_median");
  for (auto [name, count] : {std::pair{"WaterGrid", 2000}, {"WaterAllPairs", 2000}, {"RigidGroup", 500}}) {
    const auto it = reporter.times.find(std::string(name) + "/repeats:5_median");
    if (it != reporter.times.end()) std::printf("%s: %.3f us per particle\n", name, it->second / count);
  }
  if (ratio > 0) std::printf("water step grid/all-pairs: %.3f (goal < 0.25)\n", ratio);
  return 0;
}
