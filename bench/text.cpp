// Text: one frame of a 2,000-character paragraph laid out and drawn through GR_Text_Draw with a wrapping
// width (split into lines, measured, every glyph looked up and queued), against drawing the same glyph quads,
// precomputed once, through GR_Texture_Draw_Part_Color. The newer default font, headless context; the
// rasterising of each frame is finished outside the timing. Prints text/quads of the medians.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gfx/gfx_lifecycle.h"
#include "gfx/gl.h"
#include "gfx/graphics_flush.h"
#include "gfx/text.h"
#include "gfx/texture_draw.h"
#include "headless_renderer.h"
#include "ratio_reporter.h"
#include "resource/font.h"
#include "runner/load/game_flags.h"

namespace {
constexpr int kSide = 256;
constexpr int kWidth = 240;
std::string s_paragraph;

struct Quad {
  float left, top, width, height, x, y;
};
std::vector<Quad> s_quads;

void TextFrame() {
  std::vector<char> copy(s_paragraph.begin(), s_paragraph.end());
  copy.push_back(0);
  GR_Text_Draw(4.0f, 0.0f, copy.data(), -1, kWidth);
  Graphics::Flush();
}

void QuadFrame() {
  QJTPageEntry* entry = Graphics_Text::deffont->m_pTPE;
  for (const Quad& q : s_quads)
    GR_Texture_Draw_Part_Color(entry, q.left, q.top, q.width, q.height, q.x, q.y, 1.0f, 1.0f, 0.0f, 0xFFFFFF,
                               0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1.0f);
  Graphics::Flush();
}

// The glyph quads of the paragraph as the text draw places them.
void Precompute() {
  CFontTW* font = SetFont();
  std::vector<char> copy(s_paragraph.begin(), s_paragraph.end());
  copy.push_back(0);
  TStringList lines;
  Split_TextBlock(copy.data(), kWidth, &lines);
  float y = 0.0f;
  for (TStringNode* n = lines.head; n != nullptr; n = n->next) {
    float x = 4.0f;
    for (const uint16_t* c = n->text; *c != 0; ++c) {
      const QJGlyph2* g = font->GetGlyph(*c);
      if (g == nullptr) continue;
      s_quads.push_back({static_cast<float>(g->x), static_cast<float>(g->y), static_cast<float>(g->w),
                         static_cast<float>(g->h), x + static_cast<float>(g->offset), y});
      x += static_cast<float>(g->shift);
    }
    y += static_cast<float>(font->TextHeight(nullptr));
  }
}

void Text(benchmark::State& state) {
  for (auto _ : state) {
    TextFrame();
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
}
BENCHMARK(Text)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void Quads(benchmark::State& state) {
  for (auto _ : state) {
    QuadFrame();
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
}
BENCHMARK(Quads)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
}  // namespace

int main(int argc, char** argv) {
  if (!OpenHeadlessRenderer(kSide)) return 1;
  g_isVorn = true;
  const char* words[] = {"meteor", "rock", "ship", "laser", "score", "a", "of", "debris", "shield", "level"};
  for (int i = 0; s_paragraph.size() < 2000; ++i) {
    s_paragraph += words[(i * 7) % 10];
    s_paragraph += ' ';
  }
  s_paragraph.resize(2000);
  Precompute();
  // A first frame of each grows the batch array to its full size.
  TextFrame();
  QuadFrame();
  glFinish();

  RatioReporter reporter;
  if (!RunBenchmarks(argc, argv, reporter)) return 1;
  const double ratio = reporter.Ratio("Text/repeats:5_median", "Quads/repeats:5_median");
  if (ratio > 0) printf("text/quads: %.2f (%zu glyph quads)\n", ratio, s_quads.size());
  FINALIZE_Graphics_Text();
  CloseHeadlessRenderer();
  return 0;
}
