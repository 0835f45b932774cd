// A vector sprite's frame of 2,000 filled triangles with anti-alias fringes along its border, drawn through
// CSprite::DrawSWF (the vertices transformed once per mesh into the scratch array, fringe vertices made,
// colours worked, then indexed into the batch), against copying the same vertices, already transformed and
// coloured, straight into the batch (the peer). Only the writing of the vertices is timed: the batch is
// closed without being drawn. Headless context; prints DrawSWF/copy of the medians.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "draw/display_window_functions.h"
#include "gfx/gl.h"
#include "gfx/graphics_flush.h"
#include "gfx/vertex_batch.h"
#include "headless_renderer.h"
#include "ratio_reporter.h"
#include "resource/sprite.h"

namespace {
constexpr int kSide = 256;
constexpr int kColumns = 50, kRows = 20;  // quads: 2,000 triangles

// One shape item: a grid of kColumns x kRows quads of 4 x 4 pixels (in twips), fringe edges along its border
// with offsets pointing outward, placed once in frame 0.
void BuildGrid(CSprite& s) {
  SWF_DictionaryItem item;
  item.type = SWF_ITEM_SHAPE, item.id = 1;
  SWF_SubShape sub;
  SWF_FillStyle fill;
  fill.kind = SWF_FILL_SOLID, fill.colour = 0xFF3060C0u;
  sub.fillStyles = {fill};
  SWF_Mesh m;
  m.fillStyle = 0;
  const auto index = [](int x, int y) { return static_cast<uint16_t>(y * (kColumns + 1) + x); };
  for (int y = 0; y <= kRows; ++y)
    for (int x = 0; x <= kColumns; ++x) {
      m.fillVerts.insert(m.fillVerts.end(), {x * 80.0f, y * 80.0f});
      const float ox = x == 0          ? -1.0f
                       : x == kColumns ? 1.0f
                                       : 0.0f,
                  oy = y == 0       ? -1.0f
                       : y == kRows ? 1.0f
                                    : 0.0f;
      m.fillAAOffsets.insert(m.fillAAOffsets.end(), {ox, oy});
    }
  for (int y = 0; y < kRows; ++y)
    for (int x = 0; x < kColumns; ++x)
      m.fillTris.insert(m.fillTris.end(), {index(x, y), index(x + 1, y), index(x + 1, y + 1), index(x, y),
                                           index(x + 1, y + 1), index(x, y + 1)});
  for (int x = 0; x < kColumns; ++x)
    m.fillAAEdges.insert(m.fillAAEdges.end(),
                         {index(x, 0), index(x + 1, 0), index(x + 1, kRows), index(x, kRows)});
  for (int y = 0; y < kRows; ++y)
    m.fillAAEdges.insert(m.fillAAEdges.end(),
                         {index(0, y + 1), index(0, y), index(kColumns, y), index(kColumns, y + 1)});
  sub.meshes = {m};
  item.subShapes = {sub};
  s.m_swfDictionary = {item};
  s.m_pSWFTimeline = new SWF_Timeline();
  s.m_pSWFTimeline->numFrames = 1;
  SWF_TimelineFrame frame;
  SWF_TimelineObject object;
  object.hasItem = 1, object.itemIndex = 0, object.depth = 1;
  frame.objects = {object};
  s.m_pSWFTimeline->frames = {frame};
  s.m_type = SPRITE_TYPE_VECTOR;
}

CSprite* g_sprite = nullptr;
std::vector<uint8_t> g_copied;  // the frame's vertices as DrawSWF wrote them
int g_copiedCount = 0;

void DrawFrame() { g_sprite->DrawSWF(0, 0, 0, 20, 30, 1, 1, 10, 0xFFFFFF, 1); }

// Each road ends by closing the batch without drawing it, so nothing is rasterised and only the writing of
// the vertices is measured.
void DrawSWF(benchmark::State& state) {
  for (auto _ : state) {
    DrawFrame();
    Graphics::ResetVBuffers();
  }
}
void Copy(benchmark::State& state) {
  for (auto _ : state) {
    auto* out = static_cast<uint8_t*>(
        Graphics::AllocVerts(PRIMITIVE_TRIANGLE_LIST, nullptr, VERTEX_FORMAT_COLOUR, g_copiedCount));
    if (out != nullptr) std::memcpy(out, g_copied.data(), g_copied.size());
    Graphics::ResetVBuffers();
  }
}
BENCHMARK(DrawSWF)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(Copy)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
}  // namespace

int main(int argc, char** argv) {
  if (!OpenHeadlessRenderer(kSide)) return 1;
  g_SWF_AA = true;
  CSprite sprite;
  BuildGrid(sprite);
  g_sprite = &sprite;
  // The peer's vertices: one frame drawn into an empty batch, which holds it whole (one layout, no texture)
  // once a first frame has grown the batch array.
  DrawFrame();
  Graphics::Flush();
  DrawFrame();
  g_copiedCount = g_CurrentVertexCount;
  g_copied.assign(SrcVerts, SrcVerts + static_cast<size_t>(g_copiedCount) * sizeof(SVertexColour));
  Graphics::Flush();
  std::printf("vertices per frame: %d (2000 triangles and %zu fringe edges)\n", g_copiedCount,
              sprite.m_swfDictionary[0].subShapes[0].meshes[0].fillAAEdges.size() / 2);

  RatioReporter reporter;
  const bool ran = RunBenchmarks(argc, argv, reporter);
  const double ratio = reporter.Ratio("DrawSWF/repeats:5_median", "Copy/repeats:5_median");
  if (ratio > 0) std::printf("DrawSWF/copy: %.2f\n", ratio);
  g_sprite = nullptr;
  sprite.ClearSWFData();
  CloseHeadlessRenderer();
  return ran ? 0 : 1;
}
