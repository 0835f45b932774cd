// Filled circles: one frame of 1,000 filled circles of precision 64 drawn through GR_Draw_Circle, which reads
// the precomputed sine and cosine tables, against the same circles written into the batch by a naive form
// that calls sinf and cosf for every edge vertex. Only the writing of the vertices is timed: whenever the
// next circle would fill the batch, the batch is closed outside the timing. In the timed frames it is dropped
// undrawn: drawing it and finishing its rasterising takes the software rasteriser about 500 times as long as
// the writing timed, so a run at the usual measuring time would last tens of minutes. Headless context;
// prints naive/tables of the medians and the batches of a drawn frame (filled circles are triangle lists on
// the white texture, so only the batch's size ends a batch).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

#include "gfx/gfx_lifecycle.h"
#include "gfx/gl.h"
#include "gfx/graphics_display.h"
#include "gfx/graphics_flush.h"
#include "gfx/render_setters.h"
#include "gfx/shape_draw.h"
#include "gfx/vertex_batch.h"
#include "headless_renderer.h"
#include "ratio_reporter.h"

namespace {
constexpr int kCircles = 1000;
constexpr int kSide = 256;
constexpr int kPrecision = 64;

float CircleX(int i) { return static_cast<float>(i * 13 % kSide); }
float CircleY(int i) { return static_cast<float>(i * 7 % kSide); }
float CircleRadius(int i) { return 4.0f + static_cast<float>(i % 16); }

// The filled circle as the shape layer writes it, with the angles computed per vertex.
void NaiveCircle(float x, float y, float r, uint32_t colour) {
  auto* v = static_cast<SVertexColour*>(Graphics::AllocVerts(PRIMITIVE_TRIANGLE_LIST, g_SolidWhiteTexturePtr,
                                                             VERTEX_FORMAT_COLOUR, 3 * kPrecision));
  if (v == nullptr) return;
  const float step = 2.0f * 3.1415927f / static_cast<float>(kPrecision);
  for (int i = 0; i < kPrecision; ++i, v += 3) {
    const float a0 = step * static_cast<float>(i), a1 = step * static_cast<float>(i + 1);
    v[0] = {x, y, GR_Depth, colour};
    v[1] = {x + cosf(a0) * r, y + sinf(a0) * r, GR_Depth, colour};
    v[2] = {x + cosf(a1) * r, y + sinf(a1) * r, GR_Depth, colour};
  }
}

// Closes the batch: drawn and rasterised to the end without a state, dropped undrawn outside the timing with
// one.
void CloseBatch(benchmark::State* state) {
  if (state == nullptr) {
    Graphics::Flush();
    glFinish();
    return;
  }
  state->PauseTiming();
  Graphics::ResetVBuffers();
  state->ResumeTiming();
}

template <bool kNaive>
void Frame(benchmark::State* state = nullptr) {
  for (int i = 0; i < kCircles; ++i) {
    if (g_CurrentVertexCount + 3 * kPrecision > Graphics::GetMaxDynamicVertexCount()) CloseBatch(state);
    if constexpr (kNaive)
      NaiveCircle(CircleX(i), CircleY(i), CircleRadius(i), Draw_Color);
    else
      GR_Draw_Circle(CircleX(i), CircleY(i), CircleRadius(i), false);
  }
  CloseBatch(state);
}

template <bool kNaive>
void Circles(benchmark::State& state) {
  for (auto _ : state) Frame<kNaive>(&state);
}
void Tables(benchmark::State& state) { Circles<false>(state); }
void Naive(benchmark::State& state) { Circles<true>(state); }
BENCHMARK(Tables)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(Naive)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}  // namespace

int main(int argc, char** argv) {
  if (!OpenHeadlessRenderer(kSide)) return 1;
  INITIALIZE_Graphics_Draw();
  GR_Draw_Circle_Precision(kPrecision);
  QJZSL_draw_set_colour(0x4080C0);
  // A first frame grows the batch array to its full size.
  Frame<false>();
  const int before = g_numVertexBatches;
  Frame<false>();
  const int batches = g_numVertexBatches - before;

  RatioReporter reporter;
  if (!RunBenchmarks(argc, argv, reporter)) return 1;
  // Medians of five repetitions each: the machine is shared, and a single run can land on a busy moment.
  const double ratio = reporter.Ratio("Naive/repeats:5_median", "Tables/repeats:5_median");
  if (ratio > 0) printf("naive/tables: %.2f\n", ratio);
  printf("batches per frame: %d (%d circles of %d vertices)\n", batches, kCircles, 3 * kPrecision);

  CloseHeadlessRenderer();
  return 0;
}
