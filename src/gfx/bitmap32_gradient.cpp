// CBitmap32 gradients: a 24-bit bitmap object (bytes red, green, blue) filled in double precision and
// converted by the opaque conversion.
#include <algorithm>
#include <cmath>

#include "gfx/bitmap.h"
#include "gfx/bitmap32.h"

namespace {

// Writes lrint(t * c2 + (1 - t) * c1) of every channel as red, green, blue bytes.
void Blend(unsigned char* out, uint32_t colour1, uint32_t colour2, double t) {
  for (int k = 0; k < 3; ++k) {
    const double c1 = static_cast<double>((colour1 >> (8 * k)) & 0xFFu);
    const double c2 = static_cast<double>((colour2 >> (8 * k)) & 0xFFu);
    out[k] = static_cast<unsigned char>(std::lrint(t * c2 + (1.0 - t) * c1));
  }
}

// Kind 3 paints, for i = 0, 1, ... while i < min(w, h) / 2, colour t = i / (min(w, h) / 2) on the pixels
// inside both the inset rectangle i..w-1-i x i..h-1-i and the ellipse of half-axes (w - 2i) / 2 and
// (h - 2i) / 2 about the centre. These regions shrink as i grows, so a pixel ends with the colour of the
// largest i that covers it, found by bisection; pixels no step covers keep colour1.
bool Covers(int x, int y, int i, double w, double h) {
  if (x < i || y < i || x > w - 1 - i || y > h - 1 - i) return false;
  const double ax = (w - 2.0 * i) / 2.0;
  const double ay = (h - 2.0 * i) / 2.0;
  const double dx = x - w / 2.0;
  const double dy = y - h / 2.0;
  return (dy * dy) / (ay * ay) + (dx * dx) / (ax * ax) <= 1.0;
}

double EllipseT(int x, int y, double w, double h, int steps, double half) {
  if (steps == 0 || !Covers(x, y, 0, w, h)) return -1.0;
  int low = 0;  // covers
  int high = steps;  // first step known not to cover (steps itself is past the last)
  while (high - low > 1) {
    const int mid = low + (high - low) / 2;
    if (Covers(x, y, mid, w, h))
      low = mid;
    else
      high = mid;
  }
  return low / half;
}

double LinearT(int kind, int x, int y, double w, double h) {
  switch (kind) {
    case 0:
      return x / w;
    case 1:
      return y / h;
    case 2:
      return std::min({static_cast<double>(x), w - 1 - x, static_cast<double>(y), h - 1 - y}) / (std::min(w, h) / 2.0);
    case 4:
      return std::min(static_cast<double>(x), w - 1 - x) / (w / 2.0);
    default:
      return std::min(static_cast<double>(y), h - 1 - y) / (h / 2.0);
  }
}

}  // namespace

CBitmap32::CBitmap32(int w, int h, uint32_t colour1, uint32_t colour2, int kind) {
  const int width = std::max(w, 1);
  const int height = std::max(h, 1);
  unsigned char* rows = nullptr;
  int stride = 0;
  IBitmap* object = NewBitmapObject(6, width, height, &rows, &stride);
  const double dw = width;
  const double dh = height;
  const double half = std::min(dw, dh) / 2.0;
  const int steps = static_cast<int>(std::ceil(half));  // i = 0 .. steps - 1 satisfy i < half
  if (kind >= 0 && kind <= 5) {
    for (int y = 0; y < height; ++y) {
      unsigned char* out = rows + static_cast<size_t>(y) * static_cast<size_t>(stride);
      for (int x = 0; x < width; ++x, out += 3) {
        double t = 0.0;
        if (kind == 3)
          t = std::max(EllipseT(x, y, dw, dh, steps, half), 0.0);
        else
          t = LinearT(kind, x, y, dw, dh);
        Blend(out, colour1, colour2, t);
      }
    }
  }
  object->UnlockBits(rows);
  FromOpaqueObject(object);
  delete object;
}
