#pragma once
// Source images for the atlas packer: a w x h image, transparent but for an opaque block at (bx, by) of
// bw x bh whose pixels all differ (red 9x, green 9y) and share one blue.
#include <cstdint>
#include <vector>

#include "datafile/atlas.h"

inline datafile::AtlasImage AtlasPicture(int w, int h, int bx, int by, int bw, int bh, uint8_t blue) {
  datafile::AtlasImage image{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 0)};
  for (int y = by; y < by + bh; ++y)
    for (int x = bx; x < bx + bw; ++x) {
      uint8_t* p = &image.rgba[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(x * 9);
      p[1] = static_cast<uint8_t>(y * 9);
      p[2] = blue;
      p[3] = 255;
    }
  return image;
}
