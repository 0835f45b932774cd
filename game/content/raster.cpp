/*
 * Rasterises polygons by supersampling. Coverage counts how many of 16 sample points in a pixel
 * the even-odd test Inside accepts, and FillPolygon blends the colour into each pixel of the
 * polygon's clipped bounding box in proportion to that count. Disc and Shrink build polygons to
 * draw. AlphaMask, PackMask and MaskBox turn a finished canvas into collision data: one byte per
 * pixel, bit-packed rows, and the box around the solid pixels.
 */
#include "content/raster.h"

#include <algorithm>
#include <cmath>

namespace meteorax {
namespace {

constexpr int kGrid = 4;  // sample points per pixel side

bool Inside(const Polygon& polygon, double x, double y) {
  bool inside = false;
  const size_t n = polygon.size();
  // j trails i by one and starts at the last corner, so every edge, the closing one included, is
  // tested once. An edge whose ends lie on the same side of y is skipped, which also keeps
  // horizontal edges out of the division.
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const Point& a = polygon[i];
    const Point& b = polygon[j];
    if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
  }
  return inside;
}

}  // namespace

int Coverage(const Polygon& polygon, int px, int py) {
  if (polygon.size() < 3) return 0;
  int hits = 0;
  for (int j = 0; j < kGrid; ++j)
    for (int i = 0; i < kGrid; ++i)
      if (Inside(polygon, px + (i + 0.5) / kGrid, py + (j + 0.5) / kGrid)) ++hits;
  return hits;
}

void FillPolygon(Canvas& canvas, const Polygon& polygon, Rgb colour) {
  if (polygon.empty()) return;
  double minX = polygon[0].x, maxX = minX, minY = polygon[0].y, maxY = minY;
  for (const Point& p : polygon) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  // The box is widened to whole pixels and clipped to the canvas. A polygon wholly off the canvas
  // leaves the loops empty, and one with fewer than three corners covers nothing.
  const int x0 = std::max(0, static_cast<int>(std::floor(minX)));
  const int x1 = std::min(canvas.width - 1, static_cast<int>(std::ceil(maxX)));
  const int y0 = std::max(0, static_cast<int>(std::floor(minY)));
  const int y1 = std::min(canvas.height - 1, static_cast<int>(std::ceil(maxY)));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const int cover = Coverage(polygon, x, y);
      if (cover == 0) continue;
      uint8_t* px = &canvas.rgba[(static_cast<size_t>(y) * canvas.width + x) * 4];
      // Source-over in integers: the new alpha a = s + d (1 - s), colours weighted by their alphas.
      const int s = cover * 255 / (kGrid * kGrid);
      const int d = px[3];
      const int a = s + d * (255 - s) / 255;
      const uint8_t src[3] = {colour.r, colour.g, colour.b};
      for (int c = 0; c < 3; ++c)
        px[c] = static_cast<uint8_t>(a == 0 ? 0 : (src[c] * s + px[c] * d * (255 - s) / 255) / a);
      px[3] = static_cast<uint8_t>(a);
    }
}

Polygon Disc(double cx, double cy, double r, int sides) {
  Polygon disc;
  for (int i = 0; i < sides; ++i) {
    const double t = 2.0 * M_PI * i / sides;
    disc.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
  }
  return disc;
}

Polygon Shrink(const Polygon& polygon, double cx, double cy, double scale) {
  Polygon out;
  for (const Point& p : polygon) out.push_back({cx + (p.x - cx) * scale, cy + (p.y - cy) * scale});
  return out;
}

std::vector<uint8_t> AlphaMask(const Canvas& canvas) {
  std::vector<uint8_t> mask(static_cast<size_t>(canvas.width) * canvas.height);
  for (int y = 0; y < canvas.height; ++y)
    for (int x = 0; x < canvas.width; ++x) mask[static_cast<size_t>(y) * canvas.width + x] = canvas.Alpha(x, y) != 0;
  return mask;
}

std::vector<uint8_t> PackMask(const std::vector<uint8_t>& mask, int width, int height) {
  // Width 10 gives stride 2, and pixel 9 lands in byte 1 under bit 0x80 >> 1 = 0x40.
  const int stride = (width + 7) / 8;
  std::vector<uint8_t> packed(static_cast<size_t>(stride) * height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (mask[static_cast<size_t>(y) * width + x] != 0)
        packed[static_cast<size_t>(y) * stride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
  return packed;
}

Box MaskBox(const std::vector<uint8_t>& mask, int width, int height) {
  // left and top start past the image and right and bottom at -1, so the first solid pixel sets
  // all four sides. If right is still below 0 after the scan, there was no solid pixel.
  Box box{width, -1, height, -1};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (mask[static_cast<size_t>(y) * width + x] != 0) {
        box.left = std::min(box.left, x), box.right = std::max(box.right, x);
        box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
      }
  if (box.right < 0) return {};
  return box;
}

}  // namespace meteorax
