// Sprite built-ins: a frame of 10,000 draw_sprite calls through the registered handler (argument cells read,
// sprite looked up, subimage resolved) against the same 10,000 draws made straight through
// CSprite::DrawSimple. Headless context; prints builtin/direct of the medians, the built-in layer's cost.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "code/function_table.h"
#include "core/rvalue.h"
#include "draw/sprite_draw_functions.h"
#include "gfx/gl.h"
#include "gfx/graphics_flush.h"
#include "gfx/texture_draw.h"
#include "gfx/texture_table.h"
#include "headless_renderer.h"
#include "ratio_reporter.h"
#include "resource/sprite.h"

namespace {
constexpr int kDraws = 10000;
// This is the headless target's side length, and also the modulus for the draw positions, so every
// draw lands inside 0 to 255.
constexpr int kSide = 256;

// Lives for the whole program because s_sprite stores its address in m_ppTPE until that vector is
// cleared in main.
QJTPageEntry s_entry;
CSprite* s_sprite = nullptr;
BuiltinRoutine s_drawSprite = nullptr;

// Both benchmarks draw at the same spots. For example, i = 20 gives x = 260 % 256 = 4 and y = 140.
float X(int i) { return static_cast<float>(i * 13 % kSide); }
float Y(int i) { return static_cast<float>(i * 7 % kSide); }

void BuiltinDraws(benchmark::State& state) {
  // The first two cells stay at 0, and the last two take X(i) and Y(i). This mirrors DirectDraws'
  // DrawSimple(0, X(i), Y(i)).
  RValue args[4];
  for (RValue& a : args) a.kind = VALUE_REAL;
  args[0].val = 0;
  args[1].val = 0;
  RValue result;
  result.kind = VALUE_UNDEFINED;
  for (auto _ : state) {
    for (int i = 0; i < kDraws; ++i) {
      args[2].val = X(i);
      args[3].val = Y(i);
      s_drawSprite(result, nullptr, nullptr, 4, args);
    }
    // The flush is timed, so submitting the queued batch counts. Waiting for the GPU to finish is
    // excluded by pausing the timer around glFinish.
    Graphics::Flush();
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
}
// Five repetitions, reporting aggregates only, yield the "_median" run names that main reads.
BENCHMARK(BuiltinDraws)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void DirectDraws(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < kDraws; ++i) s_sprite->DrawSimple(0, X(i), Y(i));
    Graphics::Flush();
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
}
BENCHMARK(DirectDraws)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}  // namespace

int main(int argc, char** argv) {
  if (!OpenHeadlessRenderer(kSide)) return 1;
  // Rows must be registered before the lookup, otherwise Code_Function_Find fails and main returns
  // 1.
  Function_AddRows(g_SpriteDrawFunctionRows, SPRITE_DRAW_FUNCTION_COUNT);
  int index = -1;
  const char* name = nullptr;
  int count = 0, flag = 0;
  if (!Code_Function_Find("draw_sprite", &index)) return 1;
  // Only the routine pointer is used. The name, count and flag outputs are ignored.
  Code_Function_GET_the_function(index, &name, &s_drawSprite, &count, &flag);

  std::vector<uint32_t> pixels(64 * 64, 0xFF6080A0u);
  // A 64 × 64 texture of a single colour at 4 bytes per pixel. The returned slot goes into the
  // last field of s_entry.
  const int slot = GR_Texture_Create_And_Fill(64, 64, pixels.data(), 64 * 64 * 4);
  s_entry = {16, 16, 32, 32, 0, 0, 32, 32, 32, 32, static_cast<int16_t>(slot)};
  s_sprite = Sprite_Data(Sprite_AddEmpty());
  // One 32 × 32 frame with its origin at the centre. The cull radius is derived from those same
  // sizes.
  s_sprite->m_numb = 1;
  s_sprite->m_width = s_sprite->m_height = 32;
  s_sprite->m_xOrigin = s_sprite->m_yOrigin = 16;
  s_sprite->m_cullRadius = CSprite::BoundingRadius(32, 32, 16, 16);
  s_sprite->m_ppTPE = {&s_entry};
  for (int i = 0; i < kDraws; ++i) s_sprite->DrawSimple(0, X(i), Y(i));  // grow the batch first
  Graphics::Flush();

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double ratio = reporter.Ratio("BuiltinDraws/repeats:5_median", "DirectDraws/repeats:5_median");
  // The ratio is printed only when it is positive.
  if (ratio > 0) printf("builtin/direct: %.2f\n", ratio);
  benchmark::Shutdown();

  // Cleared so the sprite no longer holds s_entry's address when Sprite_Init runs.
  s_sprite->m_ppTPE.clear();
  Sprite_Init();
  FINALIZE_Code_Function();
  CloseHeadlessRenderer();
  return 0;
}
