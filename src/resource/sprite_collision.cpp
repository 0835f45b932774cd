// Per-pixel collision tests of a sprite's masks placed in the room.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "code/math_constants.h"
#include "resource/sprite.h"

namespace {

// The pixels of the rectangle inside the placement's box; false when they do not meet.
bool Clip(const SpritePlacement& at, int& left, int& top, int& right, int& bottom) {
  left = std::max(left, at.left), top = std::max(top, at.top);
  right = std::min(right, at.right), bottom = std::min(bottom, at.bottom);
  return left <= right && top <= bottom;
}
}  // namespace

void CSprite::UnpackWADMask() {
  if (!m_masks.empty() || m_numDataMasks <= 0 || m_pMaskBase == nullptr || m_width <= 0 || m_height <= 0) return;
  // The SPRT reader checked at load that every packed mask lies inside the chunk.
  m_sepMasks = m_numDataMasks == m_numb;
  const size_t stride = (static_cast<size_t>(m_width) + 7) / 8;
  const uint8_t* packed = m_pMaskBase;
  m_masks.assign(static_cast<size_t>(m_numDataMasks), std::vector<uint8_t>(static_cast<size_t>(m_width) * m_height));
  for (std::vector<uint8_t>& mask : m_masks)
    for (int y = 0; y < m_height; ++y, packed += stride)
      for (int x = 0; x < m_width; ++x)
        mask[static_cast<size_t>(y) * m_width + x] = (packed[x / 8] >> (7 - x % 8)) & 1;
}

bool CSprite::MaskAt(const SpritePlacement& at, int px, int py) const {
  if (m_masks.empty()) return true;
  if (m_width <= 0 || m_height <= 0 || at.xscale == 0.0f || at.yscale == 0.0f) return false;
  const int frames = static_cast<int>(m_masks.size());
  const std::vector<uint8_t>& mask = m_masks[static_cast<size_t>(((at.image % frames) + frames) % frames)];
  // Undo the placement: the turn by the angle (counter-clockwise on the screen), then the scales.
  const float a = at.angle * kDegToRadF, c = std::cos(a), s = std::sin(a);
  const float dx = static_cast<float>(px) + 0.5f - at.x, dy = static_cast<float>(py) + 0.5f - at.y;
  const float u = (c * dx - s * dy) / at.xscale + static_cast<float>(m_xOrigin);
  const float v = (s * dx + c * dy) / at.yscale + static_cast<float>(m_yOrigin);
  if (!(u >= 0.0f && v >= 0.0f && u < static_cast<float>(m_width) && v < static_cast<float>(m_height))) return false;
  const size_t index = static_cast<size_t>(v) * static_cast<size_t>(m_width) + static_cast<size_t>(u);
  return index < mask.size() && mask[index] != 0;
}

bool CSprite::PreciseCollisionPoint(const SpritePlacement& at, int px, int py) const {
  return px >= at.left && px <= at.right && py >= at.top && py <= at.bottom && MaskAt(at, px, py);
}

bool CSprite::PreciseCollisionRectangle(const SpritePlacement& at, int left, int top, int right, int bottom) const {
  if (!Clip(at, left, top, right, bottom)) return false;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      if (MaskAt(at, x, y)) return true;
  return false;
}

bool CSprite::PreciseCollisionEllipse(const SpritePlacement& at, int left, int top, int right, int bottom) const {
  const float cx = (static_cast<float>(left) + static_cast<float>(right) + 1.0f) * 0.5f;
  const float cy = (static_cast<float>(top) + static_cast<float>(bottom) + 1.0f) * 0.5f;
  const float rx = (static_cast<float>(right) - static_cast<float>(left) + 1.0f) * 0.5f;
  const float ry = (static_cast<float>(bottom) - static_cast<float>(top) + 1.0f) * 0.5f;
  if (!Clip(at, left, top, right, bottom)) return false;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      const float ex = (static_cast<float>(x) + 0.5f - cx) / rx, ey = (static_cast<float>(y) + 0.5f - cy) / ry;
      if (ex * ex + ey * ey <= 1.0f && MaskAt(at, x, y)) return true;
    }
  }
  return false;
}

bool CSprite::PreciseCollisionLine(const SpritePlacement& at, int x1, int y1, int x2, int y2) const {
  // Steps of at most one pixel along the longer axis.
  const int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
  for (int i = 0; i <= steps; ++i) {
    const float t = steps == 0 ? 0.0f : static_cast<float>(i) / static_cast<float>(steps);
    const int x = static_cast<int>(std::lround(static_cast<float>(x1) + t * static_cast<float>(x2 - x1)));
    const int y = static_cast<int>(std::lround(static_cast<float>(y1) + t * static_cast<float>(y2 - y1)));
    if (PreciseCollisionPoint(at, x, y)) return true;
  }
  return false;
}

bool CSprite::PreciseCollision(const CSprite* a, const SpritePlacement& atA, const CSprite* b,
                               const SpritePlacement& atB) {
  int left = atB.left, top = atB.top, right = atB.right, bottom = atB.bottom;
  if (!Clip(atA, left, top, right, bottom)) return false;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      if (a->MaskAt(atA, x, y) && b->MaskAt(atB, x, y)) return true;
  return false;
}
