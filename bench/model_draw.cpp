// Drawing a recorded 3D model of 100,000 triangles from its GPU buffers (the model's draw after its first
// recording) against replaying its entries through the primitive builder into the vertex batch every frame
// (the naive path), in the same run on a headless llvmpipe context. Each frame ends with glFinish inside
// the timing; the ratio recorded / replayed is printed.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "core/memory_manager.h"
#include "draw/model_3d.h"
#include "draw/prim_builder.h"
#include "gfx/gl.h"
#include "gfx/graphics_flush.h"
#include "headless_renderer.h"
#include "ratio_reporter.h"

namespace {
constexpr int kSide = 256;
constexpr int kTriangles = 100000;
C3D_Model* s_model = nullptr;

// Triangle lists of small triangles spread over the view, 999 vertices to a primitive.
void Fill(C3D_Model& model) {
  ModelEntry begin;
  begin.type = eModel_Begin;
  begin.v[0].f = 4;
  ModelEntry end;
  end.type = eModel_End;
  int inPrimitive = 0;
  model.Add(begin);
  for (int t = 0; t < kTriangles; ++t) {
    const float x = static_cast<float>(t * 37 % kSide), y = static_cast<float>(t * 91 % kSide);
    for (int k = 0; k < 3; ++k) {
      if (inPrimitive == 999) {
        model.Add(end);
        model.Add(begin);
        inPrimitive = 0;
      }
      ModelEntry v;
      v.type = eModel_Vertex;
      v.v[0].f = x + (k == 1 ? 3.0f : 0.0f);
      v.v[1].f = y + (k == 2 ? 3.0f : 0.0f);
      model.Add(v);
      ++inPrimitive;
    }
  }
  model.Add(end);
}

void RecordedDraw(benchmark::State& state) {
  for (auto _ : state) {
    s_model->Draw(0, 0, 0, -1);
    glFinish();
  }
}
BENCHMARK(RecordedDraw)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

void ReplayedDraw(benchmark::State& state) {
  for (auto _ : state) {
    s_model->Replay(-1);
    Graphics::Flush();
    glFinish();
  }
}
BENCHMARK(ReplayedDraw)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
}  // namespace

int main(int argc, char** argv) {
  MemoryManager::Init();
  if (!OpenHeadlessRenderer(kSide)) return 1;
  const int handle = GR_3DM_Create();
  s_model = GR_3DM_Get(handle);
  Fill(*s_model);
  // The first draw records the model and builds its buffers.
  s_model->Draw(0, 0, 0, -1);
  glFinish();
  RatioReporter reporter;
  if (!RunBenchmarks(argc, argv, reporter)) return 1;
  std::printf("model of %d triangles: recorded buffers / replay into the batch, ratio %.3f\n", kTriangles,
              reporter.Ratio("RecordedDraw/repeats:3_median", "ReplayedDraw/repeats:3_median"));
  GR_3DM_Reset();
  CloseHeadlessRenderer();
  return 0;
}
