// 24-bit BMP files written from pixel blocks.
#include "gfx/image_bmp_file.h"

#include <climits>
#include <cstdint>

#include "core/memory_manager.h"
#include "gfx/little_endian.h"

unsigned char* CreateBMP(const void* pixels, int width, int height, int* length, int pixelStride) {
  *length = 0;
  if (pixels == nullptr || width <= 0 || height <= 0 || pixelStride < 3) return nullptr;
  const uint64_t imageBytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 3;
  // The 54 header bytes are added only after this check, so total stays within int and the final
  // cast to *length keeps its value.
  if (imageBytes > INT_MAX - 54) return nullptr;
  const uint32_t total = static_cast<uint32_t>(imageBytes) + 54;
  // Header fields never written below (compression, resolution, palette counts) rely on the block
  // coming back zeroed from this allocation.
  auto* file = static_cast<unsigned char*>(MemoryManager::Alloc(total, MX_TAG, true));
  if (file == nullptr) return nullptr;
  file[0] = 'B';
  file[1] = 'M';
  PutLE32(file + 2, total);
  PutLE32(file + 10, 54);
  PutLE32(file + 14, 40);
  PutLE32(file + 18, static_cast<uint32_t>(width));
  PutLE32(file + 22, static_cast<uint32_t>(height));
  PutLE16(file + 26, 1);
  PutLE16(file + 28, 24);
  PutLE32(file + 34, static_cast<uint32_t>(imageBytes));
  const auto* source = static_cast<const unsigned char*>(pixels);
  const size_t rowStride = static_cast<size_t>(width) * static_cast<size_t>(pixelStride);
  unsigned char* out = file + 54;
  // The last source row goes first because a positive height in the header means bottom-up rows:
  // with width 2, height 2 and stride 4, output starts at source offset 8.
  for (int y = height - 1; y >= 0; --y) {
    const unsigned char* in = source + rowStride * static_cast<size_t>(y);
    // Only the first three bytes of each pixel are copied, in memory order, so with a stride of 4
    // the fourth byte is dropped.
    for (int x = 0; x < width; ++x, in += pixelStride) {
      *out++ = in[0];
      *out++ = in[1];
      *out++ = in[2];
    }
  }
  *length = static_cast<int>(total);
  return file;
}
