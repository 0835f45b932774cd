// Reducing a 640 x 480 frame to 256 colours for a GIF: the learning quantiser (learning, sorting and the
// search of every pixel) against the fixed palette's arithmetic mapping of the same frame and against
// giflib's own median-cut quantiser, in the same run.
#include <gif_lib.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "ratio_reporter.h"

#include "draw/gif_functions.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// 640 x 480 gives 307,200 pixels, the length of the frame and of every raster below.
constexpr int kPixels = kWidth * kHeight;

// A frame with gradients, bands and noise, like a captured game screen.
const std::vector<uint32_t>& Frame() {
  // The frame is built once, on the first call, and shared by all three benchmarks; each benchmark
  // calls Frame() before its timed loop, so building it is never timed.
  static const std::vector<uint32_t> pixels = [] {
    std::vector<uint32_t> out(kPixels);
    uint32_t seed = 777;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        // A linear congruential step from the fixed seed 777, so every run quantises the same
        // frame.
        seed = seed * 1103515245u + 12345u;
        const uint32_t noise = (seed >> 16) & 0x1F;
        // Red ramps with x and has noise added, wrapping past 255: at x = 639 the ramp gives 254,
        // and with noise 31 that is 285 & 0xFF = 29.
        const uint32_t r = (x * 255 / kWidth + noise) & 0xFF;
        const uint32_t g = (y * 255 / kHeight) & 0xFF;
        // Blue is a 40-pixel checkerboard of 200 and 40 plus up to 15 of noise, so it peaks at 215
        // and fits in a byte.
        const uint32_t b = ((x / 40 + y / 40) % 2 ? 200 : 40) + (noise >> 1);
        // Red goes in the low byte, green in bits 8-15, blue in bits 16-23, and alpha is fully
        // opaque.
        out[static_cast<size_t>(y) * kWidth + x] = 0xFF000000u | r | (g << 8) | (b << 16);
      }
    return out;
  }();
  return pixels;
}

void BM_NeuQuant(benchmark::State& state) {
  const std::vector<uint32_t>& pixels = Frame();
  std::vector<uint8_t> raster(kPixels);
  // Room for 256 RGB triples, the palette each quantiser call writes.
  uint8_t colours[256 * 3];
  for (auto _ : state) {
    GifQuantiseFrame(pixels.data(), kPixels, colours, raster.data());
    benchmark::DoNotOptimize(raster.data());
  }
}
BENCHMARK(BM_NeuQuant)->Unit(benchmark::kMillisecond);

void BM_FixedPalette(benchmark::State& state) {
  const std::vector<uint32_t>& pixels = Frame();
  std::vector<uint8_t> raster(kPixels);
  for (auto _ : state) {
    for (int i = 0; i < kPixels; ++i) raster[i] = static_cast<uint8_t>(GifFixedPaletteIndex(pixels[i]));
    benchmark::DoNotOptimize(raster.data());
  }
}
BENCHMARK(BM_FixedPalette)->Unit(benchmark::kMillisecond);

void BM_GiflibQuantize(benchmark::State& state) {
  const std::vector<uint32_t>& pixels = Frame();
  // giflib takes separate colour planes, so the frame is split into them once, outside the timed
  // loop.
  std::vector<GifByteType> red(kPixels), green(kPixels), blue(kPixels), raster(kPixels);
  for (int i = 0; i < kPixels; ++i) {
    red[i] = pixels[i] & 0xFF;
    green[i] = (pixels[i] >> 8) & 0xFF;
    blue[i] = (pixels[i] >> 16) & 0xFF;
  }
  GifColorType colours[256];
  for (auto _ : state) {
    // The palette size is passed by pointer, so it is set back to 256 before every call.
    int size = 256;
    GifQuantizeBuffer(kWidth, kHeight, &size, red.data(), green.data(), blue.data(), raster.data(), colours);
    benchmark::DoNotOptimize(raster.data());
  }
}
BENCHMARK(BM_GiflibQuantize)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  if (!RunBenchmarks(argc, argv, reporter)) return 1;
  // A ratio above 1 means the learning quantiser took longer than the other method.
  std::printf("640 x 480 frame: learning quantiser / fixed palette = %.2f, learning quantiser / giflib median cut = %.2f\n",
              reporter.Ratio("BM_NeuQuant", "BM_FixedPalette"), reporter.Ratio("BM_NeuQuant", "BM_GiflibQuantize"));
  return 0;
}
