// Fixed-point box halving of RGBA and RGB pixel blocks.
#include "gfx/image_halve.h"

#include <algorithm>
#include <cstdint>

#include "core/console.h"

namespace {

template <int kChannels>
void HalfTexture(int dstWidth, int dstHeight, void* dst, int srcWidth, int srcHeight, const void* src) {
  if (dstWidth <= 0 || dstHeight <= 0 || srcWidth <= 0 || srcHeight <= 0 || dst == nullptr || src == nullptr)
    return;
  // The 16.16 step: shrinking 5 columns to 2 gives sx = 163840, so destination columns 0 and 1
  // start at source columns 0 and 2.
  const int64_t sx = static_cast<int64_t>(srcWidth) * 65536 / dstWidth;
  const int64_t sy = static_cast<int64_t>(srcHeight) * 65536 / dstHeight;
  const auto* in = static_cast<const uint8_t*>(src);
  auto* out = static_cast<uint8_t*>(dst);
  const size_t srcStride = static_cast<size_t>(srcWidth) * kChannels;
  for (int y = 0; y < dstHeight; ++y) {
    // The min keeps r0 inside the source when the step lands past the last row, and r1 repeats the
    // last row at the bottom edge.
    const int r0 = std::min(static_cast<int>((y * sy) >> 16), srcHeight - 1);
    const int r1 = std::min(r0 + 1, srcHeight - 1);
    const uint8_t* row0 = in + static_cast<size_t>(r0) * srcStride;
    const uint8_t* row1 = in + static_cast<size_t>(r1) * srcStride;
    for (int x = 0; x < dstWidth; ++x) {
      const int c0 = std::min(static_cast<int>((x * sx) >> 16), srcWidth - 1);
      const int c1 = std::min(c0 + 1, srcWidth - 1);
      for (int k = 0; k < kChannels; ++k) {
        // The sum of four bytes is at most 1020, so shifting right by 2 gives the truncated mean,
        // which always fits a byte.
        const int sum = row0[c0 * kChannels + k] + row0[c1 * kChannels + k] + row1[c0 * kChannels + k] +
                        row1[c1 * kChannels + k];
        *out++ = static_cast<uint8_t>(sum >> 2);
      }
    }
  }
}

}  // namespace

// Four channels, so the fourth byte is averaged exactly like the colour bytes.
void HalfTextureRGBA(int dstWidth, int dstHeight, void* dst, int srcWidth, int srcHeight, const void* src) {
  HalfTexture<4>(dstWidth, dstHeight, dst, srcWidth, srcHeight, src);
}

void HalfTextureRGB(int dstWidth, int dstHeight, void* dst, int srcWidth, int srcHeight, const void* src) {
  // The pointers are cast to unsigned before printing, so on 64-bit targets only their low 32 bits
  // appear.
  dbg_csol->Output("HalfTextureRGB( %d, %d, 0x%X, %d,%d, 0x%X\n", dstWidth, dstHeight,
                   static_cast<unsigned>(reinterpret_cast<uintptr_t>(dst)), srcWidth, srcHeight,
                   static_cast<unsigned>(reinterpret_cast<uintptr_t>(src)));
  HalfTexture<3>(dstWidth, dstHeight, dst, srcWidth, srcHeight, src);
}
