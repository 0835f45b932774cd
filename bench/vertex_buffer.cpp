// Vertex buffers in the same run: writing 100,000 vertices (position 3D + colour) with the fast writers
// against the validating writers, both called as scripts call them (registered handlers on value
// arguments); and drawing a 10,000-vertex buffer by submitting it into the batch (a copy each frame)
// against drawing a frozen copy from its GL buffer object. The rasterising is finished outside the timing.
// Headless context; prints validating/fast and submitted/frozen of the medians.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "code/function_table.h"
#include "core/rvalue.h"
#include "gfx/buffer_vertex.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/gl.h"
#include "gfx/graphics_flush.h"
#include "gfx/vertex_batch.h"
#include "gfx/vertex_format.h"
#include "headless_renderer.h"
#include "ratio_reporter.h"

namespace {
constexpr int kWritten = 100000;
constexpr int kDrawn = 10000;
int s_format = -1;

struct Writers {
  BuiltinRoutine position3d = nullptr;
  BuiltinRoutine colour = nullptr;
};
Writers s_fast, s_validating;

BuiltinRoutine Routine(const char* name) {
  int index = -1;
  const char* found = nullptr;
  BuiltinRoutine routine = nullptr;
  int argc = 0, flag = 0;
  if (Code_Function_Find(name, &index)) Code_Function_GET_the_function(index, &found, &routine, &argc, &flag);
  return routine;
}

RValue Real(double v) {
  RValue r{};
  r.kind = VALUE_REAL;
  r.val = v;
  return r;
}

void Write(benchmark::State& state, const Writers& w) {
  const int b = AllocBufferVertex(32768);
  RValue result = Real(0);
  for (auto _ : state) {
    QJZSL_vertex_begin(b, s_format);
    for (int i = 0; i < kWritten; ++i) {
      RValue position[4] = {Real(b), Real(i & 255), Real(i >> 8), Real(0)};
      w.position3d(result, nullptr, nullptr, 4, position);
      RValue colour[3] = {Real(b), Real(0xFF8040), Real(1)};
      w.colour(result, nullptr, nullptr, 3, colour);
    }
    QJZSL_vertex_end(b);
    benchmark::DoNotOptimize(GetBufferVertex(b)->data);
  }
  FreeBufferVertex(b);
}
void WriteFast(benchmark::State& state) { Write(state, s_fast); }
void WriteValidating(benchmark::State& state) { Write(state, s_validating); }
BENCHMARK(WriteFast)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(WriteValidating)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A buffer of kDrawn triangle-list vertices in small triangles over the target.
int Filled() {
  const int b = AllocBufferVertex(32768);
  QJZSL_vertex_begin(b, s_format);
  for (int i = 0; i < kDrawn; ++i) {
    const float x = static_cast<float>(i / 3 % 60 * 4), y = static_cast<float>(i / 180 % 60 * 4);
    QJZSL_vertex_position_3d(b, x + (i % 3 == 1 ? 3.0f : 0.0f), y + (i % 3 == 2 ? 3.0f : 0.0f), 0.0f);
    QJZSL_vertex_argb(b, 0xFF40C080u);
  }
  QJZSL_vertex_end(b);
  return b;
}

void Draw(benchmark::State& state, bool frozen) {
  const int b = Filled();
  if (frozen) _FreezeBuffer(GetBufferVertex(b));
  for (auto _ : state) {
    SubmitBufferVertex(GetBufferVertex(b), PRIMITIVE_TRIANGLE_LIST, -1);
    Graphics::Flush();
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
  FreeBufferVertex(b);
}
void Submitted(benchmark::State& state) { Draw(state, false); }
void Frozen(benchmark::State& state) { Draw(state, true); }
BENCHMARK(Submitted)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(Frozen)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
}  // namespace

int main(int argc, char** argv) {
  if (!OpenHeadlessRenderer(256)) return 1;
  InitVertexFormats();
  InitBufferVertexFunctions();
  VertexFormat* format = NewVertexFormat();
  format->Add(VERTEX_TYPE_FLOAT3, ATTRIBUTE_USAGE_POSITION, 1);
  format->Add(VERTEX_TYPE_COLOUR, ATTRIBUTE_USAGE_COLOUR, 2);
  s_format = AddVertexFormat(format);
  Setup_VertexBufferFunctions(false);
  s_fast = {Routine("vertex_position_3d"), Routine("vertex_colour")};
  Setup_VertexBufferFunctions(true);
  s_validating = {Routine("vertex_position_3d"), Routine("vertex_colour")};

  RatioReporter reporter;
  if (!RunBenchmarks(argc, argv, reporter)) return 1;
  const double writing = reporter.Ratio("WriteValidating/repeats:5_median", "WriteFast/repeats:5_median");
  const double drawing = reporter.Ratio("Submitted/repeats:5_median", "Frozen/repeats:5_median");
  if (writing > 0) printf("validating/fast writers: %.2f\n", writing);
  if (drawing > 0) printf("submitted/frozen: %.2f\n", drawing);

  FINALIZE_VertexFormats();
  FINALIZE_Code_Function();
  CloseHeadlessRenderer();
  return 0;
}
