// Decoding a 1024 x 1024 RGBA PNG page: the runtime's reader with and without halving in place, against
// libpng's simplified read of the same file in the same run.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdint>
#include <vector>

#include "keep_value.h"

#include "core/memory_manager.h"
#include "gfx/image_png_read.h"
#include "gfx/image_png_write.h"

namespace {

constexpr int kSize = 1024;

bool Append(void* context, const unsigned char* bytes, size_t count) {
  auto* out = static_cast<std::vector<unsigned char>*>(context);
  out->insert(out->end(), bytes, bytes + count);
  return true;
}

// A page with smooth areas and some detail, like a texture page of sprites.
const std::vector<unsigned char>& Page() {
  static const std::vector<unsigned char> file = [] {
    std::vector<uint32_t> pixels(static_cast<size_t>(kSize) * kSize);
    uint32_t seed = 12345;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        seed = seed * 1103515245u + 12345u;
        const uint32_t noise = (seed >> 16) & 0x0F;
        pixels[static_cast<size_t>(y) * kSize + x] =
            (x & 0xFF) | ((y & 0xFF) << 8) | (((x ^ y) & 0xF0) + noise) << 16 | 0xFF000000u;
      }
    std::vector<unsigned char> out;
    EncodePNG32(pixels.data(), kSize, kSize, Append, &out);
    return out;
  }();
  return file;
}

void BM_ReadPNGFile(benchmark::State& state) {
  const std::vector<unsigned char>& file = Page();
  g_TextureScale = static_cast<int>(state.range(0));
  for (auto _ : state) {
    int w = 0;
    int h = 0;
    unsigned char* pixels = ReadPNGFile(file.data(), static_cast<int>(file.size()), &w, &h, true);
    KeepValue(pixels);
    MemoryManager::Free(pixels);
  }
  g_TextureScale = 1;
  state.SetBytesProcessed(state.iterations() * int64_t{kSize} * kSize * 4);
}
// Scale 1: decode only; scale 2: decode and halve in place to 512 x 512.
BENCHMARK(BM_ReadPNGFile)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_LibpngSimplifiedRead(benchmark::State& state) {
  const std::vector<unsigned char>& file = Page();
  std::vector<unsigned char> buffer(static_cast<size_t>(kSize) * kSize * 4);
  for (auto _ : state) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, file.data(), file.size());
    image.format = PNG_FORMAT_RGBA;
    png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(state.iterations() * int64_t{kSize} * kSize * 4);
}
BENCHMARK(BM_LibpngSimplifiedRead)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
