#pragma once
// The content's rasteriser: filled polygons with anti-aliased edges on an RGBA canvas, and the precise
// collision mask of a drawn image. Coverage is measured on a fixed 4 x 4 grid of sample points per pixel,
// so the same shapes always give the same pixels.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace meteorax {

struct Point {
  double x = 0.0, y = 0.0;
};
using Polygon = std::vector<Point>;

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
};

// RGBA8 pixels, rows from the top, fully transparent at first.
struct Canvas {
  Canvas(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
  int width;
  int height;
  std::vector<uint8_t> rgba;

  uint8_t Alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
};

// How much of pixel (px, py) the polygon covers (even-odd rule), in sixteenths (0..16).
int Coverage(const Polygon& polygon, int px, int py);

// Paints the polygon in `colour` over what the canvas holds, each pixel by its coverage (source-over).
void FillPolygon(Canvas& canvas, const Polygon& polygon, Rgb colour);

// A disc of radius `r` about (cx, cy), as a polygon of `sides` corners.
Polygon Disc(double cx, double cy, double r, int sides);

// The polygon moved towards its centre point (cx, cy) by the factor `scale`.
Polygon Shrink(const Polygon& polygon, double cx, double cy, double scale);

// The precise collision mask of an image: one byte a pixel, 1 where the alpha is not 0.
std::vector<uint8_t> AlphaMask(const Canvas& canvas);

// A byte mask packed as the data file stores it: rows of (width + 7) / 8 bytes, the most significant bit
// of each byte the leftmost pixel, the padding bits 0.
std::vector<uint8_t> PackMask(const std::vector<uint8_t>& mask, int width, int height);

// The smallest box holding every solid mask pixel: left, right, top, bottom (inclusive); (0, 0, 0, 0) when
// the mask is empty.
struct Box {
  int left = 0, right = 0, top = 0, bottom = 0;
};
Box MaskBox(const std::vector<uint8_t>& mask, int width, int height);

}  // namespace meteorax
