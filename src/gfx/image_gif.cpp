// giflib decoding from an in-memory file image with a bounded read function. The records are walked here
// rather than by DGifSlurp so that every size is checked against the file before anything is allocated.
#include "gfx/image_gif.h"

#include <gif_lib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "core/memory_manager.h"

namespace {

// A GIF's LZW codes are at most 12 bits wide and each stands for at most 4096 pixels (while codes are
// narrower the table, and with it the longest string, is smaller still), so one byte of the file can give
// no more than 4096 * 8 / 12 pixels. Neither an image nor the logical screen it is shown on may be larger
// than the file's length allows.
constexpr uint64_t kMaxPixelsPerByte = 2731;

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

// The first image: its descriptor and colour table, its indices (width x height, rows from the top) and
// the transparent index of its last graphics-control block with bit 0 set (-1 for none).
struct FirstImage {
  GifImageDesc desc{};
  ColorMapObject* table = nullptr;  // a copy of its local table, or null
  GifByteType* indices = nullptr;
  int transparent = -1;
  bool found = false;

  ~FirstImage() {
    GifFreeMapObject(table);
    MemoryManager::Free(indices);
  }
};

bool Fits(uint64_t width, uint64_t height, uint64_t limit) {
  return width > 0 && height > 0 && width * height <= limit;
}

// Reads the rows of the current image: into `indices` when it is not null, else through one row of
// scratch (images after the first are read only to check them, as before).
bool ReadRows(GifFileType* gif, const GifImageDesc& desc, GifByteType* indices) {
  const size_t width = static_cast<size_t>(desc.Width);
  GifByteType* scratch = nullptr;
  if (indices == nullptr) {
    scratch = static_cast<GifByteType*>(MemoryManager::Alloc(width, MX_TAG, false));
    if (scratch == nullptr) return false;
  }
  static const int kOffsets[4] = {0, 4, 2, 1};
  static const int kJumps[4] = {8, 8, 4, 2};
  const int passes = desc.Interlace ? 4 : 1;
  bool ok = true;
  for (int pass = 0; pass < passes && ok; ++pass) {
    const int first = desc.Interlace ? kOffsets[pass] : 0;
    const int jump = desc.Interlace ? kJumps[pass] : 1;
    for (int y = first; y < desc.Height && ok; y += jump) {
      GifByteType* row = indices != nullptr ? indices + static_cast<size_t>(y) * width : scratch;
      ok = DGifGetLine(gif, row, desc.Width) == GIF_OK;
    }
  }
  MemoryManager::Free(scratch);
  return ok;
}

// Walks every record to the trailer, as a full read does: the first image is kept, later ones are decoded
// and dropped; graphics-control blocks before the first image give its transparent index. False when any
// record is damaged, when an image is larger than the file could hold, or when there is no image.
bool ReadRecords(GifFileType* gif, uint64_t imageLimit, FirstImage* first) {
  int transparent = -1;
  GifRecordType type = UNDEFINED_RECORD_TYPE;
  do {
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return false;
    if (type == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(gif) == GIF_ERROR) return false;
      const GifImageDesc& desc = gif->Image;
      if (!Fits(static_cast<uint64_t>(std::max(desc.Width, 0)), static_cast<uint64_t>(std::max(desc.Height, 0)),
                imageLimit))
        return false;
      GifByteType* indices = nullptr;
      if (!first->found) {
        indices = static_cast<GifByteType*>(MemoryManager::Alloc(
            static_cast<size_t>(desc.Width) * static_cast<size_t>(desc.Height), MX_TAG, false));
        if (indices == nullptr) return false;
        first->indices = indices;
        first->desc = desc;
        first->desc.ColorMap = nullptr;
        if (desc.ColorMap != nullptr) {
          first->table = GifMakeMapObject(desc.ColorMap->ColorCount, desc.ColorMap->Colors);
          if (first->table == nullptr) return false;
        }
        first->transparent = transparent;
        first->found = true;
      }
      if (!ReadRows(gif, desc, indices)) return false;
    } else if (type == EXTENSION_RECORD_TYPE) {
      int function = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &function, &block) == GIF_ERROR) return false;
      if (!first->found && function == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] == 4 &&
          (block[1] & 1) != 0)
        transparent = block[4];
      while (block != nullptr) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
      }
    }
  } while (type != TERMINATE_RECORD_TYPE);
  return first->found;
}

unsigned char* Compose(const GifFileType* gif, const FirstImage& image, int screenWidth, int screenHeight) {
  const GifImageDesc& desc = image.desc;
  const ColorMapObject* table = image.table != nullptr ? image.table : gif->SColorMap;
  const int tableSize = table != nullptr ? table->ColorCount : 0;
  auto* pixels = static_cast<uint32_t*>(MemoryManager::Alloc(
      static_cast<size_t>(screenWidth) * static_cast<size_t>(screenHeight) * 4, MX_TAG, true));
  if (pixels == nullptr) return nullptr;
  for (int y = 0; y < desc.Height; ++y) {
    const int sy = desc.Top + y;
    if (sy < 0 || sy >= screenHeight) continue;
    for (int x = 0; x < desc.Width; ++x) {
      const int sx = desc.Left + x;
      if (sx < 0 || sx >= screenWidth) continue;
      const int index = image.indices[static_cast<size_t>(y) * static_cast<size_t>(desc.Width) + x];
      uint32_t word = 0;
      if (index < tableSize) {
        const GifColorType& c = table->Colors[index];
        word = c.Red | c.Green << 8 | c.Blue << 16;
      }
      if (index != image.transparent) word |= 0xFF000000u;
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
  // Beyond what the file can hold: images within the library's own limit, screens whose colour words fit
  // the reader's.
  const uint64_t fileLimit = kMaxPixelsPerByte * static_cast<uint64_t>(length);
  const uint64_t imageLimit = std::min<uint64_t>(fileLimit, INT_MAX);
  const uint64_t screenLimit = std::min<uint64_t>(fileLimit, INT_MAX / 4);
  unsigned char* pixels = nullptr;
  FirstImage image;
  if (ReadRecords(gif, imageLimit, &image)) {
    const int w = gif->SWidth > 0 ? gif->SWidth : image.desc.Width;
    const int h = gif->SHeight > 0 ? gif->SHeight : image.desc.Height;
    if (Fits(static_cast<uint64_t>(w), static_cast<uint64_t>(h), screenLimit)) {
      pixels = Compose(gif, image, w, h);
      if (pixels != nullptr) {
        *width = w;
        *height = h;
      }
    }
  }
  DGifCloseFile(gif, &error);
  return pixels;
}
