// Sprites: name look-up in the sprite table's map against a standard string-keyed map over the same 1,000
// names, and one frame of 10,000 turned sprite draws (frame pick, culling, hand-over) against the same
// quads drawn straight through GR_Texture_Draw. Headless context; prints table/map and sprite/quad of the
// medians.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "gfx/gfx_lifecycle.h"
#include "gfx/gl.h"
#include "gfx/graphics_flush.h"
#include "gfx/texture_draw.h"
#include "gfx/texture_table.h"
#include "gfx/vertex_batch.h"
#include "headless_renderer.h"
#include "ratio_reporter.h"
#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "resource/sprite.h"

namespace {
constexpr int kNames = 1000;
constexpr int kQuads = 10000;
constexpr int kSide = 256;

std::vector<std::string> s_names;
std::unordered_map<std::string, int> s_map;
QJTPageEntry s_rock;
CSprite* s_sprite = nullptr;

void TableFind(benchmark::State& state) {
  for (auto _ : state)
    for (const std::string& name : s_names) benchmark::DoNotOptimize(Sprite_Find(name.c_str()));
}
BENCHMARK(TableFind)->Repetitions(5)->ReportAggregatesOnly(true);

void StringMapFind(benchmark::State& state) {
  for (auto _ : state)
    for (const std::string& name : s_names) {
      auto it = s_map.find(name.c_str());  // the caller holds a C text, as Sprite_Find's callers do
      benchmark::DoNotOptimize(it == s_map.end() ? -1 : it->second);
    }
}
BENCHMARK(StringMapFind)->Repetitions(5)->ReportAggregatesOnly(true);

template <typename DrawOne>
void Frame(DrawOne draw) {
  for (int i = 0; i < kQuads; ++i)
    draw(static_cast<float>(i * 13 % kSide), static_cast<float>(i * 7 % kSide), static_cast<float>(i) * 0.5f);
  Graphics::Flush();
}

void SpriteDraws(benchmark::State& state) {
  for (auto _ : state) {
    Frame([](float x, float y, float degrees) { s_sprite->Draw(0, x, y, 1, 1, degrees, 0xFFFFFF, 1); });
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
}
BENCHMARK(SpriteDraws)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void QuadDraws(benchmark::State& state) {
  for (auto _ : state) {
    Frame([](float x, float y, float degrees) {
      GR_Texture_Draw(&s_rock, 16.0f, 16.0f, x, y, 1, 1, degrees * 0.017453292f, 0xFFFFFF, 1);
    });
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
}
BENCHMARK(QuadDraws)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}  // namespace

int main(int argc, char** argv) {
  if (!OpenHeadlessRenderer(kSide)) return 1;
  for (int i = 0; i < kNames; ++i) {
    s_names.push_back("spr_asset_" + std::to_string(i * 7919));
    const int index = Sprite_AddEmpty();
    // The table names new sprites itself; give each slot its bench name.
    Sprite_Lookup().Delete(g_SpriteNames[index]);
    MemoryManager::Free(g_SpriteNames[index]);
    g_SpriteNames[index] = QJStrDup(s_names.back().c_str());
    Sprite_Lookup().Insert(g_SpriteNames[index], index);
    s_map.emplace(s_names.back(), index);
  }
  std::vector<uint32_t> pixels(64 * 64, 0xFF6080A0u);
  const int slot = GR_Texture_Create_And_Fill(64, 64, pixels.data(), 64 * 64 * 4);
  s_rock = {16, 16, 32, 32, 0, 0, 32, 32, 32, 32, static_cast<int16_t>(slot)};
  s_sprite = Sprite_Data(0);
  s_sprite->m_numb = 1;
  s_sprite->m_width = s_sprite->m_height = 32;
  s_sprite->m_xOrigin = s_sprite->m_yOrigin = 16;
  s_sprite->m_cullRadius = CSprite::BoundingRadius(32, 32, 16, 16);
  s_sprite->m_ppTPE = {&s_rock};
  Frame([](float x, float y, float) { GR_Texture_Draw_Simple(&s_rock, x, y); });  // grow the batch first
  // Every sprite of the frame lies in view: none is culled, so both roads draw the same quads.
  const int before = g_numVertexBatches;
  Frame([](float x, float y, float degrees) { s_sprite->Draw(0, x, y, 1, 1, degrees, 0xFFFFFF, 1); });
  glFinish();
  const int spriteDraws = g_numVertexBatches - before;

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double find = reporter.Ratio("TableFind/repeats:5_median", "StringMapFind/repeats:5_median");
  const double draw = reporter.Ratio("SpriteDraws/repeats:5_median", "QuadDraws/repeats:5_median");
  if (find > 0) printf("table/map: %.2f\n", find);
  if (draw > 0) printf("sprite/quad: %.2f\n", draw);
  printf("draw calls per sprite frame: %d\n", spriteDraws);
  benchmark::Shutdown();

  Sprite_Init();
  CloseHeadlessRenderer();
  return 0;
}
