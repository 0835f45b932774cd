// Textured quads of page entries: one frame of 10,000 rotated 32 x 32 entry quads drawn through
// GR_Texture_Draw (a room full of rocks), all on one page, against the same quads alternating between two
// pages. Quads of one page share the batch (a handful of draw calls a frame); alternating pages end the batch
// at every quad (10,000 draw calls). The rasterising of each frame is finished outside the timing. Headless
// context; prints alternating/one-page of the medians and the draw calls of a frame of each.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gfx/display_state.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/gl.h"
#include "gfx/graphics_display.h"
#include "gfx/graphics_flush.h"
#include "gfx/render_region.h"
#include "gfx/texture_draw.h"
#include "gfx/texture_table.h"
#include "gfx/vertex_batch.h"
#include "headless_renderer.h"
#include "host/gl_context.h"
#include "ratio_reporter.h"

namespace {
constexpr int kQuads = 10000;
constexpr int kSide = 256;
QJTPageEntry s_rocks[2];

// One frame: quad i on page `pageOf(i)`, turned a little more each quad.
template <typename PageOf>
void Frame(PageOf pageOf) {
  for (int i = 0; i < kQuads; ++i) {
    const float x = static_cast<float>(i * 13 % kSide), y = static_cast<float>(i * 7 % kSide);
    GR_Texture_Draw(&s_rocks[pageOf(i)], 16.0f, 16.0f, x, y, 1.0f, 1.0f, static_cast<float>(i) * 0.01f,
                    0xFFFFFF, 1.0f);
  }
  Graphics::Flush();
}

int DrawsOfAFrame(bool alternate) {
  const int before = g_numVertexBatches;
  if (alternate)
    Frame([](int i) { return i & 1; });
  else
    Frame([](int) { return 0; });
  glFinish();
  return g_numVertexBatches - before;
}

void OnePage(benchmark::State& state) {
  for (auto _ : state) {
    Frame([](int) { return 0; });
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
}
BENCHMARK(OnePage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void Alternating(benchmark::State& state) {
  for (auto _ : state) {
    Frame([](int i) { return i & 1; });
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
}
BENCHMARK(Alternating)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}  // namespace

int main(int argc, char** argv) {
  if (!OpenHeadlessRenderer(kSide)) return 1;
  // Two 64 x 64 pages, each with a 32 x 32 rock at (16, 16).
  for (int p = 0; p < 2; ++p) {
    std::vector<uint32_t> pixels(64 * 64, p == 0 ? 0xFF6080A0u : 0xFF406080u);
    const int slot = GR_Texture_Create_And_Fill(64, 64, pixels.data(), 64 * 64 * 4);
    s_rocks[p] = {16, 16, 32, 32, 0, 0, 32, 32, 32, 32, static_cast<int16_t>(slot)};
  }
  // A first frame grows the batch array to its full size.
  DrawsOfAFrame(false);
  const int onePageDraws = DrawsOfAFrame(false), alternatingDraws = DrawsOfAFrame(true);

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Medians of five repetitions each: the machine is shared, and a single run can land on a busy moment.
  const double ratio = reporter.Ratio("Alternating/repeats:5_median", "OnePage/repeats:5_median");
  if (ratio > 0) printf("alternating/one-page: %.2f\n", ratio);
  printf("draw calls per frame: %d (one page), %d (alternating)\n", onePageDraws, alternatingDraws);
  benchmark::Shutdown();

  CloseHeadlessRenderer();
  return 0;
}
