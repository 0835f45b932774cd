// The glyph cache of run-time fonts: one frame drawing a 200-character line of DejaVu Sans Mono at 12 with
// every glyph already in the cache, against the same line through a cache of one cell, where each glyph is
// rasterised by FreeType again (and the batch drawn before its cell is taken). Headless context; the
// rasterising of each frame is finished outside the timing. Prints uncached/cached of the medians.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "gfx/gl.h"
#include "gfx/graphics_flush.h"
#include "gfx/graphics_perf.h"
#include "headless_renderer.h"
#include "ratio_reporter.h"
#include "resource/font.h"

namespace {
constexpr int kSide = 256;
std::vector<uint16_t> s_line;
std::unique_ptr<CFontTW> s_cached, s_uncached;

// A run-time font from the face's bytes with the given largest cache side.
std::unique_ptr<CFontTW> MakeFont(const std::vector<char>& face, int textureSize) {
  g_nFontTextureSize = textureSize;
  auto font = std::make_unique<CFontTW>();
  font->m_pName = QJStrDup("DejaVuSansMono.ttf");
  font->m_size = 12.0f;
  font->m_first = 32;
  font->m_last = 127;
  font->m_antialias = 3;
  auto* bytes = static_cast<uint8_t*>(MemoryManager::Alloc(face.size(), MX_TAG, false));
  std::memcpy(bytes, face.data(), face.size());
  if (!font->CreateFromMemory(bytes, static_cast<int>(face.size()))) return nullptr;
  return font;
}

void Frame(CFontTW* font) {
  ++GraphicsPerf::ms_frameCount;
  font->Draw_String(0.0f, 100.0f, s_line.data(), 0xFFFFFF, 1.0f);
  Graphics::Flush();
}

void Cached(benchmark::State& state) {
  for (auto _ : state) {
    Frame(s_cached.get());
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
}
BENCHMARK(Cached)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void Uncached(benchmark::State& state) {
  for (auto _ : state) {
    Frame(s_uncached.get());
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
}
BENCHMARK(Uncached)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
}  // namespace

int main(int argc, char** argv) {
  if (!OpenHeadlessRenderer(kSide)) return 1;
  std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", std::ios::binary);
  const std::vector<char> face((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  s_cached = MakeFont(face, 1024);
  s_uncached = MakeFont(face, 1);  // kept large enough for exactly one cell
  g_nFontTextureSize = 1024;
  if (s_cached == nullptr || s_uncached == nullptr || s_uncached->m_cache.m_slotCount != 1) {
    fprintf(stderr, "the font did not open\n");
    return 1;
  }
  // No character repeats its neighbour, so the one-cell cache misses on every glyph.
  const char* text = "The quick brown fox jumps over a lazy dog: 0123456789! ";
  for (size_t i = 0; s_line.size() < 200; ++i) s_line.push_back(static_cast<uint16_t>(text[i % std::strlen(text)]));
  s_line.push_back(0);
  // A first frame of each fills the cache and grows the batch array.
  Frame(s_cached.get());
  Frame(s_uncached.get());
  glFinish();

  RatioReporter reporter;
  if (!RunBenchmarks(argc, argv, reporter)) return 1;
  const double ratio = reporter.Ratio("Uncached/repeats:5_median", "Cached/repeats:5_median");
  if (ratio > 0) printf("uncached/cached: %.2f (%zu glyphs a frame)\n", ratio, s_line.size() - 1);
  s_cached.reset();
  s_uncached.reset();
  CloseHeadlessRenderer();
  return 0;
}
