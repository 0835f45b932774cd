// TBitmap::LoadFromStream: BMP files read into a block with rows from the top, 8-bit images expanded to
// 32 bits through their palette. Every size in the file's headers is checked against the file's length.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/memory_manager.h"
#include "core/stream.h"
#include "gfx/bitmap.h"
#include "gfx/little_endian.h"

namespace {

constexpr int kFileHeaderBytes = 14;

// The shape of a BMP file, checked against its length.
struct BmpLayout {
  int width;
  int height;       // rows, positive
  bool bottomUp;    // rows stored from the last one
  int bits;
  int64_t pixelOffset;
  int64_t fileStride;  // bytes per stored row, padded to 4
  int64_t paletteOffset;
  int paletteEntries;
};

// A 32-bit file with bit fields says where each channel lies in its pixel words. Its rows are taken as
// they are stored, so only the layout of uncompressed files is accepted: blue, green and red bytes from the
// lowest, and an alpha mask (where the header has one) of the top byte or none. Other masks would come out
// with their channels swapped, so such a file is refused. The masks follow the 40-byte information header,
// inside a longer header or as three words between it and the pixels.
bool StandardMasks(const unsigned char* file, int64_t infoSize, int64_t pixelOffset) {
  constexpr int64_t kMasksAt = kFileHeaderBytes + 40;
  if (infoSize < 52 && pixelOffset < kMasksAt + 12) return false;
  if (GetLE32(file + kMasksAt) != 0x00FF0000u || GetLE32(file + kMasksAt + 4) != 0x0000FF00u ||
      GetLE32(file + kMasksAt + 8) != 0x000000FFu)
    return false;
  if (infoSize < 56) return true;
  const uint32_t alpha = GetLE32(file + kMasksAt + 12);
  return alpha == 0 || alpha == 0xFF000000u;
}

bool ParseLayout(const unsigned char* file, int64_t length, BmpLayout* layout) {
  if (length < kFileHeaderBytes + 40 || file[0] != 'B' || file[1] != 'M') return false;
  const int64_t infoSize = GetLE32Signed(file + 14);
  const int32_t width = GetLE32Signed(file + 18);
  const int32_t height = GetLE32Signed(file + 22);
  const int bits = static_cast<int>(GetLE16(file + 28));
  const int32_t compression = GetLE32Signed(file + 30);
  if (infoSize < 40 || infoSize > length - kFileHeaderBytes || width <= 0 || height == 0 || height == INT32_MIN)
    return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  if (compression != 0 && !(compression == 3 && (bits == 16 || bits == 32))) return false;
  layout->width = width;
  layout->height = std::abs(height);
  layout->bottomUp = height > 0;
  layout->bits = bits;
  layout->pixelOffset = static_cast<uint32_t>(GetLE32Signed(file + 10));
  layout->fileStride = (static_cast<int64_t>(width) * bits + 31) / 32 * 4;
  layout->paletteOffset = kFileHeaderBytes + infoSize;
  if (layout->pixelOffset < layout->paletteOffset || layout->pixelOffset > length) return false;
  if (layout->fileStride * layout->height > length - layout->pixelOffset) return false;
  if (compression == 3 && bits == 32 && !StandardMasks(file, infoSize, layout->pixelOffset)) return false;
  const int64_t used = static_cast<uint32_t>(GetLE32Signed(file + 46));
  const int64_t room = (layout->pixelOffset - layout->paletteOffset) / 4;
  layout->paletteEntries = static_cast<int>(used == 0 || used > room ? (room < 256 ? room : 256) : used);
  return true;
}

// Copies the 8-bit row through the palette into 32-bit words.
void ExpandRow(const unsigned char* file, const BmpLayout& layout, const unsigned char* row, unsigned char* out) {
  const unsigned char* palette = file + layout.paletteOffset;
  for (int x = 0; x < layout.width; ++x) {
    uint32_t word = 0xFF000000u;
    if (row[x] < layout.paletteEntries) {
      const unsigned char* entry = palette + 4 * row[x];
      word |= static_cast<uint32_t>(entry[0]) | static_cast<uint32_t>(entry[1]) << 8 |
              static_cast<uint32_t>(entry[2]) << 16;
    }
    PutLE32(out + 4 * x, word);
  }
}

}  // namespace

bool TBitmap::LoadFromStream(CStream* stream) {
  Clear();
  if (stream == nullptr || stream->GetMemory() == nullptr) return false;
  const int64_t position = stream->GetPosition();
  const int64_t length = stream->GetSize() - position;
  if (position < 0 || length < 2) return false;
  const auto* file = static_cast<const unsigned char*>(stream->GetMemory()) + position;
  if (file[0] != 'B' || file[1] != 'M') return false;
  stream->Seek(0, 2);

  BmpLayout layout{};
  if (!ParseLayout(file, length, &layout)) return false;
  const bool expand = layout.bits == 8;
  const TPixelFormat format = expand ? 7 : GetTPixelFormat(layout.bits);
  const int rowBytes = RowBytesFor(format, layout.width);
  const int64_t blockSize = kDIBPixelOffset + static_cast<int64_t>(rowBytes) * layout.height;
  if (blockSize > INT_MAX) return false;

  auto* block = static_cast<unsigned char*>(MemoryManager::Alloc(static_cast<size_t>(blockSize), MX_TAG, true));
  std::memcpy(block, file + 2, kDIBPixelOffset);
  PutLE32(block + 8, kDIBPixelOffset);
  PutLE32(block + 20, static_cast<uint32_t>(layout.height));
  if (expand) block[26] = 32;
  for (int y = 0; y < layout.height; ++y) {
    const int fileRow = layout.bottomUp ? layout.height - 1 - y : y;
    const unsigned char* in = file + layout.pixelOffset + layout.fileStride * fileRow;
    unsigned char* out = block + kDIBPixelOffset + static_cast<int64_t>(rowBytes) * y;
    if (expand)
      ExpandRow(file, layout, in, out);
    else
      std::memcpy(out, in, static_cast<size_t>(rowBytes));
  }
  Adopt(block, static_cast<int>(blockSize), format, layout.width, layout.height);
  return true;
}
