// giflib decoding from an in-memory file image with a bounded read function.
#include "gfx/image_gif.h"

#include <gif_lib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "core/memory_manager.h"

namespace {

struct MemoryCursor {
  const GifByteType* data;
  size_t remaining;
};

// Copies what the library asks for, or fewer bytes at the end of the data.
int ReadFromMemory(GifFileType* gif, GifByteType* out, int count) {
  auto* cursor = static_cast<MemoryCursor*>(gif->UserData);
  const size_t n = std::min(cursor->remaining, static_cast<size_t>(std::max(count, 0)));
  std::memcpy(out, cursor->data, n);
  cursor->data += n;
  cursor->remaining -= n;
  return static_cast<int>(n);
}

// The transparent colour index of the image, or -1: its last graphics-control block with bit 0 set.
int TransparentIndex(const SavedImage& image) {
  int index = -1;
  for (int i = 0; i < image.ExtensionBlockCount; ++i) {
    const ExtensionBlock& block = image.ExtensionBlocks[i];
    if (block.Function == GRAPHICS_EXT_FUNC_CODE && block.ByteCount == 4 && (block.Bytes[0] & 1) != 0)
      index = block.Bytes[3];
  }
  return index;
}

unsigned char* Compose(const GifFileType* gif, int screenWidth, int screenHeight) {
  const SavedImage& image = gif->SavedImages[0];
  const GifImageDesc& desc = image.ImageDesc;
  const ColorMapObject* table = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
  const int tableSize = table != nullptr ? table->ColorCount : 0;
  const int transparent = TransparentIndex(image);
  auto* pixels = static_cast<uint32_t*>(MemoryManager::Alloc(
      static_cast<size_t>(screenWidth) * static_cast<size_t>(screenHeight) * 4, MX_TAG, true));
  if (pixels == nullptr || image.RasterBits == nullptr) return reinterpret_cast<unsigned char*>(pixels);
  for (int y = 0; y < desc.Height; ++y) {
    const int sy = desc.Top + y;
    if (sy < 0 || sy >= screenHeight) continue;
    for (int x = 0; x < desc.Width; ++x) {
      const int sx = desc.Left + x;
      if (sx < 0 || sx >= screenWidth) continue;
      const int index = image.RasterBits[static_cast<size_t>(y) * static_cast<size_t>(desc.Width) + x];
      uint32_t word = 0;
      if (index < tableSize) {
        const GifColorType& c = table->Colors[index];
        word = c.Red | c.Green << 8 | c.Blue << 16;
      }
      if (index != transparent) word |= 0xFF000000u;
      pixels[static_cast<size_t>(sy) * static_cast<size_t>(screenWidth) + sx] = word;
    }
  }
  return reinterpret_cast<unsigned char*>(pixels);
}

}  // namespace

unsigned char* ReadGIFFile(const void* data, int length, int* width, int* height, bool) {
  if (data == nullptr || length <= 0) return nullptr;
  MemoryCursor cursor{static_cast<const GifByteType*>(data), static_cast<size_t>(length)};
  int error = 0;
  GifFileType* gif = DGifOpen(&cursor, ReadFromMemory, &error);
  if (gif == nullptr) return nullptr;
  unsigned char* pixels = nullptr;
  if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
    const int w = gif->SWidth > 0 ? gif->SWidth : gif->SavedImages[0].ImageDesc.Width;
    const int h = gif->SHeight > 0 ? gif->SHeight : gif->SavedImages[0].ImageDesc.Height;
    if (w > 0 && h > 0 && static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * 4 <= INT_MAX) {
      pixels = Compose(gif, w, h);
      if (pixels != nullptr) {
        *width = w;
        *height = h;
      }
    }
  }
  DGifCloseFile(gif, &error);
  return pixels;
}
