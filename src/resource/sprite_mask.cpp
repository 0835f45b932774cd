// A sprite's collision masks: unpacked from the data file, built from the frames' alpha, or computed in one
// of four shapes for sprite_collision_mask.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "gfx/bitmap32.h"
#include "resource/sprite.h"

namespace {

// The frame's pixels when it is a valid bitmap of the sprite's size; null otherwise.
const uint32_t* FramePixels(CBitmap32* bitmap, int width, int height) {
  // A missing, invalid or differently sized bitmap gives null, so every caller reads either
  // exactly width times height pixels or none.
  if (bitmap == nullptr || !bitmap->IsValid() || bitmap->GetWidth() != width || bitmap->GetHeight() != height)
    return nullptr;
  return bitmap->GetData()->pixels;
}

size_t MaskBytes(int width, int height) { return static_cast<size_t>(width) * static_cast<size_t>(height); }

}  // namespace

const uint8_t* CSprite::FrameMask(int frame) const {
  const int count = MaskCount();
  if (count == 0) return nullptr;
  // Frames wrap around the mask count, and so do negative frames. With 3 masks, frame 4 gives mask
  // 1, and frame -1 gives -1 % 3 = -1, plus 3, which is mask 2.
  int index = frame % count;
  if (index < 0) index += count;
  return m_masks[static_cast<size_t>(index)].data();
}

void CSprite::UnpackWADMask() {
  if (MasksPresent() || m_numDataMasks <= 0 || m_pMaskBase == nullptr || m_width <= 0 || m_height <= 0) return;
  // The SPRT reader checked at load that every packed mask lies inside the chunk.
  m_sepMasks = m_numDataMasks == m_numb;
  // Packed rows start on whole bytes, high bit first. Width 10 gives 2 bytes a row, and pixel 9 is
  // bit 6 of the second byte; the packed pointer runs on from one mask into the next.
  const size_t stride = (static_cast<size_t>(m_width) + 7) / 8;
  const uint8_t* packed = m_pMaskBase;
  m_masks.assign(static_cast<size_t>(m_numDataMasks), std::vector<uint8_t>(MaskBytes(m_width, m_height)));
  for (std::vector<uint8_t>& mask : m_masks)
    for (int y = 0; y < m_height; ++y, packed += stride)
      for (int x = 0; x < m_width; ++x)
        mask[static_cast<size_t>(y) * m_width + x] = (packed[x / 8] >> (7 - x % 8)) & 1;
}

void CSprite::CreateMask() {
  // Old masks go first, so a sprite that no longer qualifies ends with none.
  FreeMask();
  const bool ownFrames = m_ppTPE.empty() || m_localTPE;
  // Masks are built only for precise, transparent bitmap sprites whose frames are their own,
  // meaning no page entries or local ones.
  if (!m_preciseCollision || !m_transparent || m_numb <= 0 || m_type != SPRITE_TYPE_BITMAP || !ownFrames ||
      m_width <= 0 || m_height <= 0)
    return;
  std::vector<std::vector<uint8_t>> masks(static_cast<size_t>(m_numb), std::vector<uint8_t>(MaskBytes(m_width, m_height)));
  for (int f = 0; f < m_numb; ++f) {
    const uint32_t* pixels =
        f < static_cast<int>(m_bitmaps.size()) ? FramePixels(m_bitmaps[static_cast<size_t>(f)], m_width, m_height) : nullptr;
    if (pixels == nullptr) continue;  // a frame without its bitmap has nothing solid
    std::vector<uint8_t>& mask = masks[static_cast<size_t>(f)];
    // Solid means a value above 0x00FFFFFF, which is any nonzero top (alpha) byte.
    for (size_t i = 0; i < mask.size(); ++i) mask[i] = pixels[i] > 0x00FFFFFFu ? 1 : 0;
  }
  m_masks = std::move(masks);
}

void CSprite::SetCollisionChecking(bool precise) {
  const bool changed = precise != m_preciseCollision;
  m_preciseCollision = precise;
  // Only a real change rebuilds, and only for bitmap sprites; setting the same value keeps the
  // current masks.
  if (changed && m_type == SPRITE_TYPE_BITMAP) CreateMask();
}

void CSprite::TMaskCreate(const uint8_t* merge, uint8_t* out, CBitmap32* bitmap, int kind,
                          uint32_t tolerance) const {
  const size_t bytes = MaskBytes(m_width, m_height);
  // Kinds 1 to 3 fill the box as a rectangle, an ellipse or a diamond, and kind 0 follows alpha.
  // Any other kind leaves out as it was before the merge.
  if (kind >= 1 && kind <= 3) {
    std::fill(out, out + bytes, 0);
    const int left = std::max(m_bboxLeft, 0), top = std::max(m_bboxTop, 0);
    const int right = std::min(m_bboxRight, m_width - 1), bottom = std::min(m_bboxBottom, m_height - 1);
    const int cx = (m_bboxLeft + m_bboxRight) / 2, cy = (m_bboxTop + m_bboxBottom) / 2;
    // Each radius is half the box plus half a pixel. A box from 0 to 8 gives centre 4 and rx 4.5,
    // so columns 0 and 8 (dx about ±0.89) still fall inside the ellipse on the centre row.
    const float rx = static_cast<float>(cx - m_bboxLeft) + 0.5f, ry = static_cast<float>(cy - m_bboxTop) + 0.5f;
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x) {
        const float dx = static_cast<float>(x - cx) / rx, dy = static_cast<float>(y - cy) / ry;
        const bool solid = kind == 1 || (kind == 2 && dx * dx + dy * dy < 1.0f) ||
                           (kind == 3 && std::abs(dx) + std::abs(dy) < 1.0f);
        out[static_cast<size_t>(y) * m_width + x] = solid ? 1 : 0;
      }
  } else if (kind == 0) {
    const uint32_t* pixels = FramePixels(bitmap, m_width, m_height);
    // The tolerance is compared with the alpha byte left in place at the top of the word.
    for (size_t i = 0; i < bytes; ++i) out[i] = pixels != nullptr && (pixels[i] & 0xFF000000u) > tolerance ? 1 : 0;
  }
  if (merge != nullptr)
    for (size_t i = 0; i < bytes; ++i)
      if (merge[i] != 0) out[i] = 1;
}

void CSprite::ComputeMask(bool separate, int mode, int left, int top, int right, int bottom, int kind,
                          uint32_t tolerance) {
  FreeMask();
  if (m_type != SPRITE_TYPE_BITMAP || (!m_ppTPE.empty() && !m_localTPE) || m_numb <= 0 || m_width <= 0 ||
      m_height <= 0)
    return;
  const auto bitmapOf = [this](int f) -> CBitmap32* {
    return f < static_cast<int>(m_bitmaps.size()) ? m_bitmaps[static_cast<size_t>(f)] : nullptr;
  };
  // Mode 1 takes the whole image, mode 2 the given box clamped into the image, and mode 0 a box
  // found from alpha over all frames. Any other mode keeps the current box.
  if (mode == 1) {
    m_bboxLeft = m_bboxTop = 0;
    m_bboxRight = m_width - 1;
    m_bboxBottom = m_height - 1;
  } else if (mode == 2) {
    const auto clamp = [](int v, int size) { return v < 0 ? 0 : (v >= size ? size - 1 : v); };
    m_bboxLeft = clamp(left, m_width);
    m_bboxRight = clamp(right, m_width);
    m_bboxTop = clamp(top, m_height);
    m_bboxBottom = clamp(bottom, m_height);
  } else if (mode == 0) {
    int boxL = INT_MAX, boxT = INT_MAX, boxR = INT_MIN, boxB = INT_MIN;
    const bool trim = m_localTPE && !m_ppTPE.empty();
    for (int f = 0; f < m_numb; ++f) {
      const uint32_t* pixels = FramePixels(bitmapOf(f), m_width, m_height);
      int visL = INT_MAX, visT = INT_MAX, visR = INT_MIN, visB = INT_MIN;
      for (int y = 0; pixels != nullptr && y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
          const uint32_t p = pixels[static_cast<size_t>(y) * m_width + x];
          if ((p & 0xFF000000u) > tolerance) {
            boxL = std::min(boxL, x), boxT = std::min(boxT, y), boxR = std::max(boxR, x), boxB = std::max(boxB, y);
          }
          if ((p & 0xFF000000u) != 0) {
            visL = std::min(visL, x), visT = std::min(visT, y), visR = std::max(visR, x), visB = std::max(visB, y);
          }
        }
      // Only page entries the sprite owns are trimmed, and they are trimmed to the pixels with any
      // alpha, not to those above the tolerance.
      if (!trim || f >= static_cast<int>(m_ppTPE.size()) || m_ppTPE[static_cast<size_t>(f)] == nullptr) continue;
      QJTPageEntry* e = m_ppTPE[static_cast<size_t>(f)];
      // The entry's source is its frame's own texture: rebased to the untrimmed frame, then moved in.
      const int baseX = e->x - e->XOffset, baseY = e->y - e->YOffset;
      // Take an entry at x 100 with XOffset 5 whose visible columns are 3 to 12: it gets XOffset
      // 3, width 10 and x 98. A fully clear frame keeps a 1 by 1 entry.
      const bool none = visR < visL;
      const int offX = none ? 0 : visL, offY = none ? 0 : visT;
      const int w = none ? 1 : visR - visL + 1, h = none ? 1 : visB - visT + 1;
      e->XOffset = static_cast<int16_t>(offX);
      e->YOffset = static_cast<int16_t>(offY);
      e->CropWidth = e->w = static_cast<int16_t>(w);
      e->CropHeight = e->h = static_cast<int16_t>(h);
      e->x = static_cast<int16_t>(baseX + offX);
      e->y = static_cast<int16_t>(baseY + offY);
    }
    // When no pixel is above the tolerance in any frame, the box collapses to 0, 0, 0, 0.
    if (boxR < boxL) boxL = boxT = boxR = boxB = 0;
    m_bboxLeft = boxL, m_bboxTop = boxT, m_bboxRight = boxR, m_bboxBottom = boxB;
  }
  std::vector<std::vector<uint8_t>> masks(static_cast<size_t>(m_numb), std::vector<uint8_t>(MaskBytes(m_width, m_height)));
  TMaskCreate(nullptr, masks[0].data(), bitmapOf(0), kind, tolerance);
  // Frame 0 is built alone. With shared masks, each later frame's mask is its own plus frame 0's.
  for (int f = 1; f < m_numb; ++f)
    TMaskCreate(separate ? nullptr : masks[0].data(), masks[static_cast<size_t>(f)].data(), bitmapOf(f), kind,
                tolerance);
  m_sepMasks = separate;
  m_masks = std::move(masks);
}
