#pragma once
// An RGBA8 picture held top row first, as the readback helpers return it and PNG files store it.
#include <array>
#include <cstdint>
#include <vector>

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width x height x 4 bytes, rows from the top, no gaps

  RgbaImage() = default;
  RgbaImage(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0) {}

  uint8_t* At(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
  const uint8_t* At(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
  std::array<uint8_t, 4> Pixel(int x, int y) const {
    const uint8_t* p = At(x, y);
    return {p[0], p[1], p[2], p[3]};
  }
};
