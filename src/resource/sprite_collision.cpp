// Per-pixel collision tests of a sprite's masks placed in the room. Each test has its own mapping from room
// pixels into the frame (offsets, floor or truncation, the mirrored-scale adjustment); the sine and cosine
// are computed once per test, and only the overlap of the boxes is scanned.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "resource/sprite.h"
#include "runner/step/profile_node.h"

namespace {

constexpr float kDegToRadians = 0.017453292f;

bool Unrotated(float angle) { return std::fabs(angle) < 0.0001f; }

// The turn that undoes the placement's angle.
struct Turn {
  float s, c;
  explicit Turn(float angle) {
    const float a = -angle * kDegToRadians;
    s = std::sin(a), c = std::cos(a);
  }
};

// The frame a sprite is sampled in: its mask (null: solid everywhere) and size.
struct Frame {
  const uint8_t* mask;
  int width, height;
  // Whether the floored or truncated sample (u, v) lies in the frame on a solid byte. Taking floats keeps a
  // non-finite sample (a zero scale) outside rather than converting it.
  bool Solid(float u, float v) const {
    if (!(u >= 0.0f && v >= 0.0f && u < static_cast<float>(width) && v < static_cast<float>(height))) return false;
    return SolidAt(static_cast<int>(u), static_cast<int>(v));
  }
  bool SolidAt(int u, int v) const {
    if (u < 0 || v < 0 || u >= width || v >= height) return false;
    return mask == nullptr || mask[static_cast<size_t>(v) * static_cast<size_t>(width) + static_cast<size_t>(u)] != 0;
  }
};

// The overlap (inclusive) of the rectangle and the placement's box; false when empty.
bool Overlap(const SpritePlacement& at, int& left, int& top, int& right, int& bottom) {
  left = std::max(left, at.left), top = std::max(top, at.top);
  right = std::min(right, at.right), bottom = std::min(bottom, at.bottom);
  return left <= right && top <= bottom;
}

// trunc(k + 0.5) for a whole k, without floating point.
int TruncHalfUp(int k) { return k >= 0 ? k : k + 1; }

// ((d / r) squared) for the ellipse test; a zero radius admits only its centre line.
float EllipseTerm(int d, int r) {
  if (r == 0) return d == 0 ? 0.0f : 2.0f;
  const float t = static_cast<float>(d) / static_cast<float>(r);
  return t * t;
}

}  // namespace

bool CSprite::PreciseCollisionPoint(const SpritePlacement& at, int px, int py) {
  UnpackWADMask();
  if (!MasksPresent()) return true;
  if (m_numb <= 0) return false;
  const Frame frame{FrameMask(at.image), m_width, m_height};
  const float dx = static_cast<float>(px) - (at.x - 0.5f), dy = static_cast<float>(py) - (at.y - 0.5f);
  const float xo = static_cast<float>(m_xOrigin), yo = static_cast<float>(m_yOrigin);
  if (Unrotated(at.angle)) return frame.Solid(std::floor(xo + dx / at.xscale), std::floor(yo + dy / at.yscale));
  const Turn t(at.angle);
  return frame.Solid(std::floor((t.c * dx + t.s * dy) / at.xscale + xo),
                     std::floor((t.c * dy - t.s * dx) / at.yscale + yo));
}

bool CSprite::PreciseCollisionRectangle(const SpritePlacement& at, int left, int top, int right, int bottom) {
  UnpackWADMask();
  if (!MasksPresent()) return true;
  if (m_numb <= 0) return false;
  if (!Overlap(at, left, top, right, bottom)) return false;
  const Frame frame{FrameMask(at.image), m_width, m_height};
  if (at.xscale == 1.0f && at.yscale == 1.0f && Unrotated(at.angle)) {
    const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    for (int j = top; j <= bottom; ++j)
      for (int i = left; i <= right; ++i)
        if (frame.SolidAt(TruncHalfUp(i - x + m_xOrigin), TruncHalfUp(j - y + m_yOrigin))) return true;
    return false;
  }
  const Turn t(at.angle);
  const float xo = static_cast<float>(m_xOrigin), yo = static_cast<float>(m_yOrigin);
  for (int j = top; j <= bottom; ++j) {
    const float Y = static_cast<float>(j) - (at.y - 0.5f);
    for (int i = left; i <= right; ++i) {
      const float X = static_cast<float>(i) - (at.x - 0.5f);
      if (frame.Solid(std::floor((Y * t.s + X * t.c) / at.xscale + xo), std::floor((Y * t.c - X * t.s) / at.yscale + yo)))
        return true;
    }
  }
  return false;
}

bool CSprite::PreciseCollisionEllipse(const SpritePlacement& at, int left, int top, int right, int bottom) {
  UnpackWADMask();
  if (!MasksPresent()) return true;
  if (m_numb <= 0) return false;
  const int cx = (left + right) / 2, cy = (top + bottom) / 2, rx = (right - left) / 2, ry = (bottom - top) / 2;
  if (!Overlap(at, left, top, right, bottom)) return false;
  const Frame frame{FrameMask(at.image), m_width, m_height};
  const bool plain = at.xscale == 1.0f && at.yscale == 1.0f && Unrotated(at.angle);
  const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
  const Turn t(at.angle);
  const float xo = static_cast<float>(m_xOrigin), yo = static_cast<float>(m_yOrigin);
  for (int j = top; j <= bottom; ++j) {
    const float ey = EllipseTerm(j - cy, ry);
    for (int i = left; i <= right; ++i) {
      if (EllipseTerm(i - cx, rx) + ey > 1.0f) continue;
      if (plain) {
        if (frame.SolidAt(i + m_xOrigin - x, j + m_yOrigin - y)) return true;
        continue;
      }
      const float X = static_cast<float>(i) + (0.5f - at.x), Y = static_cast<float>(j) + (0.5f - at.y);
      if (frame.Solid(std::floor(xo + (Y * t.s + X * t.c) / at.xscale), std::floor(yo + (Y * t.c - X * t.s) / at.yscale)))
        return true;
    }
  }
  return false;
}

bool CSprite::PreciseCollisionLine(const SpritePlacement& at, int x1, int y1, int x2, int y2) {
  UnpackWADMask();
  if (!MasksPresent()) return true;
  if (m_numb <= 0) return false;
  if (x1 == x2 || y1 == y2)
    return PreciseCollisionRectangle(at, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
  const Frame frame{FrameMask(at.image), m_width, m_height};
  const Turn t(at.angle);
  const float xo = static_cast<float>(m_xOrigin), yo = static_cast<float>(m_yOrigin);
  const auto hits = [&](float px, float py) {
    const float X = px - (at.x - 0.5f), Y = py - (at.y - 0.5f);
    return frame.Solid(std::floor((Y * t.s + X * t.c) / at.xscale + xo), std::floor((Y * t.c - X * t.s) / at.yscale + yo));
  };
  if (std::abs(x2 - x1) < std::abs(y2 - y1)) {
    // Row by row from the end with the smaller y.
    const int xa = y1 < y2 ? x1 : x2, ya = std::min(y1, y2), xb = y1 < y2 ? x2 : x1, yb = std::max(y1, y2);
    const float slope = static_cast<float>(xb - xa) / static_cast<float>(yb - ya);
    for (int j = std::max(at.top, ya), last = std::min(at.bottom, yb); j <= last; ++j)
      if (hits(static_cast<float>(xa) + static_cast<float>(j - ya) * slope, static_cast<float>(j))) return true;
    return false;
  }
  // Column by column from the end with the smaller x.
  const int ya = x1 < x2 ? y1 : y2, xa = std::min(x1, x2), yb = x1 < x2 ? y2 : y1, xb = std::max(x1, x2);
  const float slope = static_cast<float>(yb - ya) / static_cast<float>(xb - xa);
  for (int i = std::max(at.left, xa), last = std::min(at.right, xb); i <= last; ++i)
    if (hits(static_cast<float>(i), static_cast<float>(ya) + static_cast<float>(i - xa) * slope)) return true;
  return false;
}

bool CSprite::PreciseCollision(CSprite* a, const SpritePlacement& atA, CSprite* b, const SpritePlacement& atB) {
  ProfileNode node(PROFILE_ENGINE, PROFILE_PRECISE_COLLISION);
  if (a == nullptr || b == nullptr || a->m_numb <= 0 || b->m_numb <= 0) return false;
  a->UnpackWADMask();
  b->UnpackWADMask();
  int left = atB.left, top = atB.top, right = atB.right, bottom = atB.bottom;
  if (!Overlap(atA, left, top, right, bottom)) return false;
  const Frame fa{a->FrameMask(atA.image), a->m_width, a->m_height};
  const Frame fb{b->FrameMask(atB.image), b->m_width, b->m_height};
  const bool rotated = !Unrotated(atA.angle) || !Unrotated(atB.angle);
  const bool scaled = atA.xscale != 1.0f || atA.yscale != 1.0f || atB.xscale != 1.0f || atB.yscale != 1.0f;
  if (!rotated && !scaled) {
    const int ax = a->m_xOrigin - static_cast<int>(atA.x), ay = a->m_yOrigin - static_cast<int>(atA.y);
    const int bx = b->m_xOrigin - static_cast<int>(atB.x), by = b->m_yOrigin - static_cast<int>(atB.y);
    for (int i = left; i <= right; ++i)
      for (int j = top; j <= bottom; ++j)
        if (fa.SolidAt(i + ax, j + ay) && fb.SolidAt(i + bx, j + by)) return true;
    return false;
  }
  // The mirrored-scale adjustment: a pixel column (row) is taken from its far side when the scale is negative.
  struct Mapping {
    float ax, ay, xs, ys, xo, yo, s, c;
    Mapping(const CSprite* sp, const SpritePlacement& at)
        : ax((1.0f / at.xscale < 0.0f ? 1.0f : 0.0f) - at.x),
          ay((1.0f / at.yscale < 0.0f ? 1.0f : 0.0f) - at.y),
          xs(at.xscale),
          ys(at.yscale),
          xo(static_cast<float>(sp->m_xOrigin)),
          yo(static_cast<float>(sp->m_yOrigin)),
          s(0.0f),
          c(1.0f) {
      const Turn t(at.angle);
      s = t.s, c = t.c;
    }
  };
  const Mapping ma(a, atA), mb(b, atB);
  if (!rotated) {
    const auto solid = [](const Frame& f, const Mapping& m, int i, int j) {
      return f.Solid(std::trunc((static_cast<float>(i) + m.ax) / m.xs + m.xo),
                     std::trunc((static_cast<float>(j) + m.ay) / m.ys + m.yo));
    };
    for (int i = left; i <= right; ++i)
      for (int j = top; j <= bottom; ++j)
        if (solid(fa, ma, i, j) && solid(fb, mb, i, j)) return true;
    return false;
  }
  const auto solid = [](const Frame& f, const Mapping& m, int i, int j) {
    const float X = static_cast<float>(i) + m.ax, Y = static_cast<float>(j) + m.ay;
    return f.Solid((X * m.c + Y * m.s) / m.xs + m.xo, (Y * m.c - X * m.s) / m.ys + m.yo);
  };
  for (int i = left; i <= right; ++i)
    for (int j = top; j <= bottom; ++j)
      if (solid(fa, ma, i, j) && solid(fb, mb, i, j)) return true;
  return false;
}
