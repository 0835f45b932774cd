// The vertex batch against drawing each primitive on its own, in the same run: one frame of 10,000 8 x 8
// textured quads of one texture, reserved one quad at a time and drawn with one flush (one glDrawArrays),
// against the naive form that flushes after every quad (one glDrawArrays per quad). What is timed is the
// frame's submission, the cost batching exists to cut: the reservations, the flushes and the driver's draw
// calls with their vertex processing. The rasterising of the frame (the same fragments in both forms, done
// on the CPU by Mesa's software rasteriser here, by the GPU elsewhere) is finished outside the timing after
// each frame, so no frame overlaps the next. Headless context; prints naive/batched of the medians.
#include "gfx/vertex_batch.h"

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
#include "gfx/texture_table.h"
#include "headless_renderer.h"
#include "host/gl_context.h"
#include "ratio_reporter.h"

namespace {
constexpr int kQuads = 10000;
constexpr int kSide = 256;
Texture* s_texture = nullptr;

void Quad(int i) {
  auto* v = static_cast<SVertex*>(
      Graphics::AllocVerts(PRIMITIVE_TRIANGLE_LIST, s_texture, VERTEX_FORMAT_TEXTURED, 6));
  const float x = static_cast<float>(i * 8 % (kSide - 8)), y = static_cast<float>(i / 31 * 8 % (kSide - 8));
  const float x2 = x + 8.0f, y2 = y + 8.0f;
  v[0] = {x, y, 0, 0xFFFFFFFFu, 0, 0};
  v[1] = {x2, y, 0, 0xFFFFFFFFu, 1, 0};
  v[2] = {x2, y2, 0, 0xFFFFFFFFu, 1, 1};
  v[3] = {x2, y2, 0, 0xFFFFFFFFu, 1, 1};
  v[4] = {x, y2, 0, 0xFFFFFFFFu, 0, 1};
  v[5] = {x, y, 0, 0xFFFFFFFFu, 0, 0};
}

void Batched(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < kQuads; ++i) Quad(i);
    Graphics::Flush();
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
}
BENCHMARK(Batched)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void Naive(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < kQuads; ++i) {
      Quad(i);
      Graphics::Flush();
    }
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
}
BENCHMARK(Naive)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}  // namespace

int main(int argc, char** argv) {
  if (!OpenHeadlessRenderer(kSide)) return 1;
  std::vector<uint32_t> pixels(64, 0xFF8040C0u);
  s_texture = GR_Texture_Get_Surface(GR_Texture_Create_And_Fill(8, 8, pixels.data(), 64 * 4));

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Medians of five repetitions each: the machine is shared, and a single run can land on a busy moment.
  const double ratio = reporter.Ratio("Naive/repeats:5_median", "Batched/repeats:5_median");
  if (ratio > 0) printf("naive/batched: %.2f\n", ratio);
  benchmark::Shutdown();

  CloseHeadlessRenderer();
  return 0;
}
