// Particle shapes and the cursor. Coordinates are doubled so pixel centres are odd integers about the
// image centre (-63..63); distances are kept in sixteenths of a pixel.
#include <algorithm>
#include <cstdlib>

#include "artwork.h"

namespace romdisk {
namespace {

int64_t ISqrt(int64_t n) {
  if (n <= 0) return 0;
  int64_t r = 0;
  int64_t bit = int64_t{1} << 62;
  while (bit > n) bit >>= 2;
  while (bit != 0) {
    if (n >= r + bit) {
      n -= r + bit;
      r = (r >> 1) + bit;
    } else {
      r >>= 1;
    }
    bit >>= 2;
  }
  return r;
}

int Clamp255(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, 0, 255)); }

// A pixel's place: doubled offsets from the centre and the distance in sixteenths of a pixel.
struct Point {
  int dx2, dy2;  // 2x - 63, 2y - 63
  int64_t r16;   // 16 x distance
};

Point At(int x, int y) {
  Point p{2 * x - 63, 2 * y - 63, 0};
  p.r16 = ISqrt(int64_t{64} * (p.dx2 * p.dx2 + p.dy2 * p.dy2));
  return p;
}

// 255 inside radius r16, falling to 0 over `soft` sixteenths.
int SoftDisc(int64_t r16, int64_t radius16, int64_t soft) { return Clamp255((radius16 + soft - r16) * 255 / soft); }

// 255 at the centre falling linearly to 0 at radius16.
int Falloff(int64_t r16, int64_t radius16) { return Clamp255((radius16 - r16) * 255 / radius16); }

// Distance (doubled units) to the nearest ray of a star with rays along the axes and, when diagonal, the
// diagonals too (1/sqrt(2) as 181/256).
int RayDistance(const Point& p, bool diagonal) {
  int d = std::min(std::abs(p.dx2), std::abs(p.dy2));
  if (diagonal) d = std::min(d, std::min(std::abs(p.dx2 - p.dy2), std::abs(p.dx2 + p.dy2)) * 181 / 256);
  return d;
}

uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

// Value noise 0..255 on a lattice of `cell` pixels (wrapping every 64 pixels), bilinear between corners.
int ValueNoise(int x, int y, int cell, uint32_t seed) {
  const int cells = kShapeSize / cell;
  const int cx = x / cell;
  const int cy = y / cell;
  const int fx = x % cell;
  const int fy = y % cell;
  auto corner = [&](int i, int j) {
    return static_cast<int>(Hash(static_cast<uint32_t>((cx + i) % cells), static_cast<uint32_t>((cy + j) % cells), seed) & 0xFF);
  };
  const int top = corner(0, 0) * (cell - fx) + corner(1, 0) * fx;
  const int bottom = corner(0, 1) * (cell - fx) + corner(1, 1) * fx;
  return (top * (cell - fy) + bottom * fy) / (cell * cell);
}

// Two octaves of value noise, 0..255.
int Turbulence(int x, int y, uint32_t seed) {
  return (2 * ValueNoise(x, y, 16, seed) + ValueNoise(x, y, 8, seed + 1)) / 3;
}

// Distance (doubled units) to a six-armed flake's nearest arm: lines at 0, 60 and 120 degrees
// (cos and sin in 256ths).
int FlakeDistance(const Point& p) {
  static const int kDirections[3][2] = {{256, 0}, {128, 222}, {-128, 222}};
  int d = 1 << 30;
  for (const auto& dir : kDirections) d = std::min(d, std::abs(p.dx2 * dir[1] - p.dy2 * dir[0]) / 256);
  return d;
}

int ShapeAlpha(int shape, int x, int y) {
  const Point p = At(x, y);
  switch (shape) {
    case 0:  // pixel: a 4 x 4 dot
      return std::abs(p.dx2) <= 3 && std::abs(p.dy2) <= 3 ? 255 : 0;
    case 1:  // disk
      return SoftDisc(p.r16, 30 * 16, 16);
    case 2:  // square
      return x >= 2 && x <= 61 && y >= 2 && y <= 61 ? 255 : 0;
    case 3:  // line: a horizontal bar 4 pixels thick
      return std::abs(p.dy2) <= 3 && std::abs(p.dx2) <= 61 ? 255 : 0;
    case 4:  // star: eight rays fading out
      return Clamp255(int64_t{std::max(0, 12 - RayDistance(p, true))} * 255 / 12 * std::max<int64_t>(0, 496 - p.r16) / 496);
    case 5:  // circle: a thin outline
      return Clamp255((24 - std::abs(p.r16 - 28 * 16)) * 255 / 16);
    case 6:  // ring: a soft thick ring
      return Clamp255((96 - std::abs(p.r16 - 22 * 16)) * 255 / 96);
    case 7:  // sphere: quadratic falloff
      return Clamp255(255 - int64_t{255} * (p.dx2 * p.dx2 + p.dy2 * p.dy2) / (62 * 62));
    case 8: {  // flare: a bright core with a long tail
      const int64_t t = int64_t{64} * 65536 / (p.r16 + 64);
      const int64_t edge = int64_t{64} * 65536 / (496 + 64);
      return Clamp255(255 * (t - edge) / (65536 - edge));
    }
    case 9:  // spark: four thin rays
      return Clamp255(int64_t{std::max(0, 6 - RayDistance(p, false))} * 255 / 6 * std::max<int64_t>(0, 496 - p.r16) / 496);
    case 10:  // explosion: a noisy blob
      return Clamp255(int64_t{Falloff(p.r16, 496)} * (128 + Turbulence(x, y, 10)) / 383 * 3 / 2);
    case 11:  // cloud
      return Clamp255(int64_t{Falloff(p.r16, 496)} * Turbulence(x, y, 11) / 160);
    case 12:  // smoke: fainter and more diffuse
      return Clamp255(int64_t{SoftDisc(p.r16, 16 * 16, 15 * 16)} * Turbulence(x, y, 12) / 320);
    case 13: {  // snow: six arms and a small centre
      const int arms = p.r16 <= 28 * 16 ? Clamp255((4 - FlakeDistance(p)) * 255 / 2) : 0;
      return std::max(arms, SoftDisc(p.r16, 4 * 16, 16));
    }
    default:
      return 0;
  }
}

// The arrow's outline in doubled pixel coordinates.
const int kArrow[][2] = {{2, 2}, {2, 82}, {22, 62}, {36, 94}, {48, 88}, {34, 58}, {62, 58}};

bool InArrow(int x2, int y2) {
  bool inside = false;
  const int n = static_cast<int>(sizeof(kArrow) / sizeof(kArrow[0]));
  for (int i = 0, j = n - 1; i < n; j = i++) {
    const int xi = kArrow[i][0], yi = kArrow[i][1], xj = kArrow[j][0], yj = kArrow[j][1];
    if ((yi > y2) != (yj > y2)) {
      // x2 < xi + (y2 - yi) * (xj - xi) / (yj - yi), compared without division
      const int64_t lhs = int64_t{x2 - xi} * (yj - yi);
      const int64_t rhs = int64_t{y2 - yi} * (xj - xi);
      if ((yj - yi) > 0 ? lhs < rhs : lhs > rhs) inside = !inside;
    }
  }
  return inside;
}

}  // namespace

std::vector<uint8_t> DrawShape(int shape) {
  std::vector<uint8_t> alpha(kShapeSize * kShapeSize);
  for (int y = 0; y < kShapeSize; ++y)
    for (int x = 0; x < kShapeSize; ++x) alpha[y * kShapeSize + x] = static_cast<uint8_t>(ShapeAlpha(shape, x, y));
  return alpha;
}

std::vector<uint8_t> DrawCursor() {
  std::vector<uint8_t> rgba(kShapeSize * kShapeSize * 4, 0);
  for (int y = 0; y < kShapeSize; ++y)
    for (int x = 0; x < kShapeSize; ++x) {
      if (!InArrow(2 * x + 1, 2 * y + 1)) continue;
      bool interior = true;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) interior = interior && InArrow(2 * (x + dx) + 1, 2 * (y + dy) + 1);
      uint8_t* px = &rgba[(y * kShapeSize + x) * 4];
      const uint8_t shade = interior ? 255 : 0;
      px[0] = px[1] = px[2] = shade;
      px[3] = 255;
    }
  return rgba;
}

}  // namespace romdisk
