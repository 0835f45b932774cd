// CBitmap32: construction from other bitmaps, colours and bitmap objects, copies and release.
#include "gfx/bitmap32.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "core/memory_manager.h"
#include "gfx/bitmap.h"

void* CBitmap32::operator new(size_t size) { return MemoryManager::Alloc(size, MX_TAG, true); }
void CBitmap32::operator delete(void* p) { MemoryManager::Free(p); }

bool CBitmap32::Allocate(int w, int h) {
  // Freeing first means a failed request leaves the bitmap invalid with no block.
  __Free();
  // The limit holds because the block size is an int. At 23171 x 23171, 4 bytes a pixel come to
  // 2,147,580,964 bytes, which is above INT_MAX, so false.
  if (w < 0 || h < 0 || static_cast<int64_t>(w) * h * 4 > INT_MAX) return false;
  const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
  m_Block.pixels = static_cast<uint32_t*>(MemoryManager::Alloc(bytes, MX_TAG, true));
  // A null block is refused only when bytes were requested, so a bitmap 0 pixels wide or high is
  // valid with no block.
  if (m_Block.pixels == nullptr && bytes > 0) return false;  // refused (reported)
  m_Block.size = static_cast<int>(bytes);
  m_Width = w;
  m_Height = h;
  m_Valid = true;
  return true;
}

void CBitmap32::__Free() {
  MemoryManager::Free(m_Block.pixels);
  m_Block = {0, nullptr};
  m_Valid = false;
}

CBitmap32::~CBitmap32() { __Free(); }

void CBitmap32::CopyFrom(const CBitmap32* source, int x, int y, int w, int h) {
  // A zero width returns right after allocating, so the empty source rows are never addressed; the
  // caller has already checked that the rectangle lies in the source.
  if (!Allocate(w, h) || w == 0) return;
  for (int row = 0; row < h; ++row)
    std::memcpy(Row(row),
                source->m_Block.pixels + static_cast<size_t>(y + row) * static_cast<size_t>(source->m_Width) + x,
                static_cast<size_t>(w) * 4);
}

CBitmap32::CBitmap32(CBitmap32* source) {
  if (source != nullptr && source->m_Valid) CopyFrom(source, 0, 0, source->m_Width, source->m_Height);
}

// The bounds are summed in 64 bits, so a large x + w cannot wrap around and pass the test.
CBitmap32::CBitmap32(CBitmap32* source, int x, int y, int w, int h) {
  if (source == nullptr || !source->m_Valid || x < 0 || y < 0 || w < 0 || h < 0) return;
  if (static_cast<int64_t>(x) + w > source->m_Width || static_cast<int64_t>(y) + h > source->m_Height) return;
  CopyFrom(source, x, y, w, h);
}

// An invalid or null other leaves this bitmap invalid after the free.
void CBitmap32::Assign(CBitmap32* other) {
  if (other == this) return;
  __Free();
  if (other != nullptr && other->m_Valid) CopyFrom(other, 0, 0, other->m_Width, other->m_Height);
}

// Widths and heights of 0 or less become 1. The alpha byte is forced, so 0x12345678 is stored as
// 0xFF345678.
CBitmap32::CBitmap32(int w, int h, uint32_t colour) {
  if (!Allocate(std::max(w, 1), std::max(h, 1))) return;
  std::fill_n(m_Block.pixels, static_cast<size_t>(m_Width) * m_Height, (colour & 0xFFFFFFu) | 0xFF000000u);
}

void CBitmap32::FromOpaqueObject(IBitmap* bitmap) {
  if (bitmap == nullptr) return;
  const TPixelFormat format = bitmap->GetPixelFormat();
  // Only formats 6 and 7 are read: 3 bytes a pixel for 6 and 4 for 7. The fourth byte of format 7
  // is ignored and alpha is set to 255.
  if (format != 6 && format != 7) return;
  const int bytesPerPixel = format == 6 ? 3 : 4;
  if (!Allocate(bitmap->GetWidth(), bitmap->GetHeight())) return;
  void* first = nullptr;
  int stride = 0;
  bitmap->LockBits(0, &first, &stride);
  const auto* rows = static_cast<const unsigned char*>(first);
  // A null first row stops the copy and leaves the allocated pixels zeroed.
  for (int y = 0; y < m_Height && rows != nullptr; ++y) {
    const unsigned char* in = rows + static_cast<size_t>(y) * static_cast<size_t>(stride);
    uint32_t* out = Row(y);
    for (int x = 0; x < m_Width; ++x, in += bytesPerPixel)
      out[x] = static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 |
               static_cast<uint32_t>(in[2]) << 16 | 0xFF000000u;
  }
  bitmap->UnlockBits(first);
}

void CBitmap32::FromAlphaObject(IBitmap* bitmap) {
  if (bitmap == nullptr) return;
  if (bitmap->GetNative() != nullptr) bitmap->FromBitmap(bitmap);
  if (bitmap->GetPixelFormat() != 7) return;
  if (!Allocate(bitmap->GetWidth(), bitmap->GetHeight())) return;
  void* first = nullptr;
  int stride = 0;
  bitmap->LockBits(0, &first, &stride);
  const auto* rows = static_cast<const unsigned char*>(first);
  for (int y = 0; y < m_Height && rows != nullptr; ++y)
    std::memcpy(Row(y), rows + static_cast<size_t>(y) * static_cast<size_t>(stride), static_cast<size_t>(m_Width) * 4);
  bitmap->UnlockBits(first);
}

// Smoothing applies only together with background removal: smooth alone does nothing.
void CBitmap32::Finish(bool removeBack, bool smooth) {
  if (!removeBack) return;
  RemoveBackground();
  if (smooth) SmoothEdges();
}

// Objects of other formats would first be copied (FromBitmap keeps their format), which the opaque
// conversion then refuses: both forms convert the same way.
CBitmap32::CBitmap32(IBitmap* bitmap, bool removeBack, bool smooth) : CBitmap32(0, bitmap, removeBack, smooth) {}

// The unnamed int only picks this overload. It is the opaque conversion.
CBitmap32::CBitmap32(int, IBitmap* bitmap, bool removeBack, bool smooth) {
  FromOpaqueObject(bitmap);
  Finish(removeBack, smooth);
}

// The trailing unnamed int picks the alpha-keeping conversion.
CBitmap32::CBitmap32(IBitmap* bitmap, bool removeBack, bool smooth, int) {
  FromAlphaObject(bitmap);
  Finish(removeBack, smooth);
}

CBitmap32::CBitmap32(IBitmap* bitmap, bool removeBack, bool smooth, bool keepAlpha) {
  if (keepAlpha)
    FromAlphaObject(bitmap);
  else
    FromOpaqueObject(bitmap);
  Finish(removeBack, smooth);
}

// Each word's bytes 0, 1 and 2 are written in that order, so red comes first. The row stride is 3
// x width, from format 6.
IBitmap* CBitmap32::CreateBitmap24() {
  if (!m_Valid) return nullptr;
  unsigned char* rows = nullptr;
  int stride = 0;
  IBitmap* bitmap = NewBitmapObject(6, m_Width, m_Height, &rows, &stride);
  for (int y = 0; y < m_Height; ++y) {
    unsigned char* out = rows + static_cast<size_t>(y) * static_cast<size_t>(stride);
    const uint32_t* in = Row(y);
    for (int x = 0; x < m_Width; ++x) {
      *out++ = static_cast<unsigned char>(in[x]);
      *out++ = static_cast<unsigned char>(in[x] >> 8);
      *out++ = static_cast<unsigned char>(in[x] >> 16);
    }
  }
  bitmap->UnlockBits(rows);
  return bitmap;
}

IBitmap* CBitmap32::CreateBitmap32() {
  if (!m_Valid) return nullptr;
  unsigned char* rows = nullptr;
  int stride = 0;
  IBitmap* bitmap = NewBitmapObject(7, m_Width, m_Height, &rows, &stride);
  // One copy is enough because a format-7 row is 4 x width bytes with no padding, matching this
  // bitmap's rows; an empty block is skipped.
  if (m_Block.size > 0) std::memcpy(rows, m_Block.pixels, static_cast<size_t>(m_Block.size));
  bitmap->UnlockBits(rows);
  return bitmap;
}

// Example: merging black into 0x0000FF at 0.5 gives a red channel of lrint(127.5). Under the
// default round-to-nearest-even this is 128, so the result is 0x000080 with a zero alpha byte.
uint32_t Graphics_Bitmap32::Color_Merge(uint32_t colour1, uint32_t colour2, double amount) {
  uint32_t result = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const double c1 = static_cast<double>((colour1 >> shift) & 0xFFu);
    const double c2 = static_cast<double>((colour2 >> shift) & 0xFFu);
    result |= (static_cast<uint32_t>(std::lrint(c2 * amount + c1 * (1.0 - amount))) & 0xFFu) << shift;
  }
  return result;
}
