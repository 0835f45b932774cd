#pragma once
// A texture page whose every texel tells where it lies, so a read-back pixel names the page texel it shows:
// texel (x, y) is red 8x, green 8y, blue 0x80, opaque.
#include <array>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "support/rgba_image.h"

constexpr int kPatternPage = 32;

inline std::vector<uint32_t> PatternPagePixels() {
  std::vector<uint32_t> pixels(kPatternPage * kPatternPage);
  for (int y = 0; y < kPatternPage; ++y)
    for (int x = 0; x < kPatternPage; ++x)
      pixels[y * kPatternPage + x] =
          0xFF800000u | static_cast<uint32_t>(y * 8) << 8 | static_cast<uint32_t>(x * 8);
  return pixels;
}

// The RGBA bytes of page texel (x, y) as read back.
inline std::array<uint8_t, 4> PatternTexel(int x, int y) {
  return {static_cast<uint8_t>(x * 8), static_cast<uint8_t>(y * 8), 0x80, 0xFF};
}

// Whether the w x h pixels at (left, top) of the read-back show the page texels from (pageX, pageY) exactly,
// with black all round them for `margin` pixels; the first wrong pixel is reported.
inline ::testing::AssertionResult ShowsPatternRect(const RgbaImage& image, int left, int top, int w, int h,
                                                   int pageX, int pageY, int margin) {
  for (int y = top - margin; y < top + h + margin; ++y)
    for (int x = left - margin; x < left + w + margin; ++x) {
      const bool inside = x >= left && x < left + w && y >= top && y < top + h;
      const std::array<uint8_t, 4> want =
          inside ? PatternTexel(pageX + x - left, pageY + y - top) : std::array<uint8_t, 4>{0, 0, 0, 255};
      if (image.Pixel(x, y) != want) return ::testing::AssertionFailure() << "pixel " << x << "," << y;
    }
  return ::testing::AssertionSuccess();
}
