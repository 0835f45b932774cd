// CBitmap32 pixel operations: background removal, edge colours and smoothing, alpha, stretching and the
// bounding box of the visible pixels.
#include <algorithm>
#include <cstring>

#include "core/memory_manager.h"
#include "gfx/bitmap32.h"

namespace {

// The low 24 bits of a pixel word hold its colour and the top byte holds its alpha, as the shifts
// by 24 in this file use them.
constexpr uint32_t kColourMask = 0xFFFFFFu;

// A pixel counts as transparent exactly when its alpha byte is 0, whatever its colour.
bool Transparent(uint32_t word) { return word <= kColourMask; }

}  // namespace

void CBitmap32::RemoveBackground() {
  if (!m_Valid || m_Width == 0 || m_Height == 0) return;
  // The colour of the first pixel of the last row is taken as the background, which is why the
  // empty-size checks must come first.
  const uint32_t background = Row(m_Height - 1)[0] & kColourMask;
  const size_t count = static_cast<size_t>(m_Width) * m_Height;
  for (size_t i = 0; i < count; ++i)
    if ((m_Block.pixels[i] & kColourMask) == background) m_Block.pixels[i] = background;
  ImproveBoundary();
}

// Recoloured pixels keep alpha 0 and stay transparent, and only opaque neighbours are copied from.
// The in-place pass therefore never spreads a colour more than one pixel from an opaque one.
void CBitmap32::ImproveBoundary() {
  if (!m_Valid) return;
  for (int y = 0; y < m_Height; ++y) {
    uint32_t* row = Row(y);
    for (int x = 0; x < m_Width; ++x) {
      if (!Transparent(row[x])) continue;
      const uint32_t* neighbours[4] = {
          x > 0 ? &row[x - 1] : nullptr,
          x + 1 < m_Width ? &row[x + 1] : nullptr,
          y > 0 ? &Row(y - 1)[x] : nullptr,
          y + 1 < m_Height ? &Row(y + 1)[x] : nullptr,
      };
      for (const uint32_t* n : neighbours) {
        if (n != nullptr && !Transparent(*n)) {
          row[x] = *n & kColourMask;
          break;
        }
      }
    }
  }
}

void CBitmap32::SmoothEdges() {
  if (!m_Valid) return;
  for (int y = 0; y < m_Height; ++y)
    for (int x = 0; x < m_Width; ++x) {
      // Every pixel in the 3x3 block around a transparent pixel loses 32 of alpha if it has at
      // least 32, clipped at the borders. A pixel next to three transparent pixels loses 96.
      // Because the pass works in place, a pixel at exactly 32 drops to 0 and counts as
      // transparent for pixels scanned after it.
      if (!Transparent(Row(y)[x])) continue;
      for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, m_Height - 1); ++ny)
        for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, m_Width - 1); ++nx) {
          uint32_t& word = Row(ny)[nx];
          if ((word >> 24) >= 32) word -= 0x20000000u;
        }
    }
}

void CBitmap32::SetAlpha(int alpha) {
  if (!m_Valid) return;
  const size_t count = static_cast<size_t>(m_Width) * m_Height;
  // Only the low byte of the argument is used, so 256 gives alpha 0 and -1 gives 255.
  const uint32_t a = static_cast<uint32_t>(alpha & 0xFF) << 24;
  for (size_t i = 0; i < count; ++i) m_Block.pixels[i] = (m_Block.pixels[i] & kColourMask) | a;
}

void CBitmap32::SetAlphaFromBitmap(CBitmap32* other) {
  if (!m_Valid || other == nullptr || !other->m_Valid) return;
  const int w = std::min(m_Width, other->m_Width);
  const int h = std::min(m_Height, other->m_Height);
  for (int y = 0; y < h; ++y) {
    uint32_t* row = Row(y);
    const uint32_t* mask = other->Row(y);
    for (int x = 0; x < w; ++x) {
      // Grey is the plain mean of the mask pixel's three colour bytes: 0x40, 0x80 and 0xFF give
      // 447 / 3 = 149. The smaller of this and the own alpha is kept, so a mask only lowers alpha,
      // and only over the overlap of the two sizes.
      const uint32_t grey = ((mask[x] & 0xFF) + (mask[x] >> 8 & 0xFF) + (mask[x] >> 16 & 0xFF)) / 3;
      const uint32_t alpha = std::min(row[x] >> 24, grey);
      row[x] = (row[x] & kColourMask) | alpha << 24;
    }
  }
}

void CBitmap32::Stretch(int w, int h) {
  if (!m_Valid || (w == m_Width && h == m_Height) || w <= 0 || h <= 0) return;
  // The block size is stored as an int, so byte counts above INT32_MAX are refused.
  if (static_cast<int64_t>(w) * h * 4 > INT32_MAX) return;
  const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
  auto* pixels = static_cast<uint32_t*>(MemoryManager::Alloc(bytes, MX_TAG, false));
  if (pixels == nullptr) return;  // refused (reported): the bitmap keeps its size
  for (int y = 0; y < h; ++y) {
    // Nearest-neighbour sampling: target row y reads source row m_Height * y / h, so 4 rows
    // stretched to 8 read row 20 / 8 = 2 for y = 5. The 64-bit product avoids overflow, and the
    // index always stays below the source size.
    const int sy = static_cast<int>(static_cast<int64_t>(m_Height) * y / h);
    const uint32_t* in = Row(sy);
    uint32_t* out = pixels + static_cast<size_t>(y) * static_cast<size_t>(w);
    for (int x = 0; x < w; ++x) out[x] = in[static_cast<int64_t>(m_Width) * x / w];
  }
  // The loop reads the old block, so it is freed only after the copy.
  MemoryManager::Free(m_Block.pixels);
  m_Block = {static_cast<int>(bytes), pixels};
  m_Width = w;
  m_Height = h;
}

int* CBitmap32::BoundingBox() {
  // The caller owns the block of left, top, right and bottom. For an invalid or empty bitmap it is
  // returned unfilled.
  int* box = static_cast<int*>(MemoryManager::Alloc(4 * sizeof(int), MX_TAG, true));
  if (!m_Valid || m_Width == 0 || m_Height == 0) return box;
  // Starting each side at the opposite edge lets the first visible pixel set all four. With no
  // visible pixel the box stays at left = width - 1, right = 0, top = height - 1, bottom = 0.
  int left = m_Width - 1;
  int top = m_Height - 1;
  int right = 0;
  int bottom = 0;
  for (int y = 0; y < m_Height; ++y) {
    const uint32_t* row = Row(y);
    for (int x = 0; x < m_Width; ++x) {
      if (Transparent(row[x])) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  box[0] = left;
  box[1] = top;
  box[2] = right;
  box[3] = bottom;
  return box;
}
