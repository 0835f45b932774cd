// TBitmap::LoadFromStream: BMP files read into a block with rows from the top, 8-bit images expanded to
// 32 bits through their palette, 32-bit bit-field images moved into the block's channel order. Every size in
// the file's headers is checked against the file's length.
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

// A 32-bit file with bit fields says where each channel lies in its pixel words: the red, green and blue
// masks follow the 40-byte information header, inside a longer header or as three words between it and the
// pixels, and a header of 56 bytes or more holds an alpha mask after them. Each mask must be one run of bits
// (or none), and no two may share a bit.
struct Channel {
  uint32_t mask;
  int shift;      // of the mask's lowest bit
  uint32_t most;  // the mask's largest value after the shift
  // The channel of a pixel word scaled to 0-255.
  uint32_t Of(uint32_t word) const {
    if (mask == 0) return 0;
    const uint64_t v = (word & mask) >> shift;
    return static_cast<uint32_t>((v * 255u + most / 2u) / most);
  }
};

struct BitFields {
  Channel red, green, blue, alpha;
  bool stored;  // the rows are already in the block's layout
};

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
  bool bitFields;  // 32 bits with masks that are not the block's layout: each pixel is shifted into it
  BitFields fields;
};

bool ChannelOf(uint32_t mask, Channel* out) {
  *out = {mask, 0, 0};
  if (mask == 0) return true;
  int shift = 0;
  while (((mask >> shift) & 1u) == 0) ++shift;
  const uint32_t run = mask >> shift;
  if ((run & (run + 1u)) != 0) return false;  // not one run of bits
  *out = {mask, shift, run};
  return true;
}

constexpr int64_t kMasksAt = kFileHeaderBytes + 40;

bool ReadMasks(const unsigned char* file, int64_t infoSize, int64_t pixelOffset, BitFields* fields) {
  if (infoSize < 52 && pixelOffset < kMasksAt + 12) return false;
  const uint32_t alphaMask = infoSize >= 56 ? GetLE32(file + kMasksAt + 12) : 0;
  uint32_t seen = 0;
  Channel* channels[4] = {&fields->red, &fields->green, &fields->blue, &fields->alpha};
  for (int i = 0; i < 4; ++i) {
    const uint32_t mask = i < 3 ? GetLE32(file + kMasksAt + 4 * i) : alphaMask;
    if ((mask & seen) != 0 || !ChannelOf(mask, channels[i])) return false;
    seen |= mask;
  }
  // Blue, green and red bytes from the lowest, with an alpha mask of the top byte or none: the rows are
  // already in the block's layout and are copied as they are stored.
  fields->stored = fields->red.mask == 0x00FF0000u && fields->green.mask == 0x0000FF00u &&
                   fields->blue.mask == 0x000000FFu && (alphaMask == 0 || alphaMask == 0xFF000000u);
  return true;
}

// A row of bit-field pixel words moved into the block's layout (blue in the lowest byte, then green, red
// and alpha); without an alpha mask the pixels are opaque.
void ShiftRow(const BitFields& fields, int width, const unsigned char* row, unsigned char* out) {
  for (int x = 0; x < width; ++x) {
    const uint32_t word = GetLE32(row + 4 * x);
    const uint32_t alpha = fields.alpha.mask != 0 ? fields.alpha.Of(word) : 0xFFu;
    PutLE32(out + 4 * x, fields.blue.Of(word) | fields.green.Of(word) << 8 | fields.red.Of(word) << 16 |
                             alpha << 24);
  }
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
  if (compression == 3 && bits == 32) {
    if (!ReadMasks(file, infoSize, layout->pixelOffset, &layout->fields)) return false;
    layout->bitFields = !layout->fields.stored;
  }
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
  if (block == nullptr) return false;  // refused (reported)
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
    else if (layout.bitFields)
      ShiftRow(layout.fields, layout.width, in, out);
    else
      std::memcpy(out, in, static_cast<size_t>(rowBytes));
  }
  Adopt(block, static_cast<int>(blockSize), format, layout.width, layout.height);
  return true;
}
