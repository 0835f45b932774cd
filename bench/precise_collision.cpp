// Sprite against sprite on two 64 x 64 masks placed on each other (full overlap, no solid pixel in common, so
// the whole overlap is scanned), unrotated and rotated, against a naive form that maps every pixel through
// the general turn and recomputes its sine and cosine per pixel. Prints naive/sprite test for both.
#include <benchmark/benchmark.h>

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ratio_reporter.h"
#include "resource/sprite.h"

namespace {

constexpr int kSide = 64;
CSprite s_a, s_b;

void Setup(CSprite& s, uint8_t fill) {
  s.m_numb = 1;
  s.m_width = s.m_height = kSide;
  s.m_xOrigin = s.m_yOrigin = kSide / 2;
  s.m_masks.assign(1, std::vector<uint8_t>(kSide * kSide, fill));
}

SpritePlacement Place(float angle) {
  return SpritePlacement{0, 500, 500, 1, 1, angle, 500 - kSide / 2, 500 - kSide / 2, 500 + kSide / 2 - 1,
                         500 + kSide / 2 - 1};
}

// The naive form: every pixel of the overlap mapped into each frame with its own sine and cosine.
bool NaiveSolid(const CSprite& s, const SpritePlacement& at, int i, int j) {
  const float a = -at.angle * 0.017453292f;
  const float X = static_cast<float>(i) - at.x, Y = static_cast<float>(j) - at.y;
  const float u = (X * std::cos(a) + Y * std::sin(a)) / at.xscale + static_cast<float>(s.m_xOrigin);
  const float v = (Y * std::cos(a) - X * std::sin(a)) / at.yscale + static_cast<float>(s.m_yOrigin);
  if (!(u >= 0 && v >= 0 && u < static_cast<float>(s.m_width) && v < static_cast<float>(s.m_height))) return false;
  return s.m_masks[0][static_cast<size_t>(v) * s.m_width + static_cast<size_t>(u)] != 0;
}

bool Naive(const SpritePlacement& atA, const SpritePlacement& atB) {
  for (int i = std::max(atA.left, atB.left); i <= std::min(atA.right, atB.right); ++i)
    for (int j = std::max(atA.top, atB.top); j <= std::min(atA.bottom, atB.bottom); ++j)
      if (NaiveSolid(s_a, atA, i, j) && NaiveSolid(s_b, atB, i, j)) return true;
  return false;
}

void SpriteTest(benchmark::State& state) {
  const SpritePlacement atA = Place(static_cast<float>(state.range(0))), atB = Place(0);
  for (auto _ : state) benchmark::DoNotOptimize(CSprite::PreciseCollision(&s_a, atA, &s_b, atB));
}
BENCHMARK(SpriteTest)->Arg(0)->Arg(30)->Repetitions(5)->ReportAggregatesOnly(true);

void NaiveTest(benchmark::State& state) {
  const SpritePlacement atA = Place(static_cast<float>(state.range(0))), atB = Place(0);
  for (auto _ : state) benchmark::DoNotOptimize(Naive(atA, atB));
}
BENCHMARK(NaiveTest)->Arg(0)->Arg(30)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  Setup(s_a, 1);
  Setup(s_b, 0);
  RatioReporter reporter;
  if (!RunBenchmarks(argc, argv, reporter)) return 1;
  for (const char* angle : {"0", "30"}) {
    const std::string sprite = std::string("SpriteTest/") + angle + "/repeats:5_median";
    const std::string naive = std::string("NaiveTest/") + angle + "/repeats:5_median";
    std::printf("precise sprite test, angle %s: naive/sprite test %.2f\n", angle, reporter.Ratio(naive, sprite));
  }
  return 0;
}
