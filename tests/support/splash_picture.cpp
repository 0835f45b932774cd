/*
 * Paints the four-quarter splash picture into an RGBA image pixel by pixel, then writes it as a
 * PNG named after its size inside the given directory.
 */
#include "support/splash_picture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "support/png_file.h"
#include "support/rgba_image.h"

std::string WriteSplashPicture(const TempDirectory& dir, int width, int height) {
  RgbaImage image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Quarters split at integer halves: for width 65, width / 2 is 32, so columns 0..31 are left
      // and 32..64 right.
      const bool right = x >= width / 2, bottom = y >= height / 2;
      std::array<uint8_t, 4> c = !bottom ? (right ? std::array<uint8_t, 4>{40, 200, 60, 255}
                                                  : std::array<uint8_t, 4>{220, 40, 40, 255})
                                         : (right ? std::array<uint8_t, 4>{240, 240, 240, 255}
                                                  : std::array<uint8_t, 4>{40, 60, 220, 255});
      // For width 64, width / 32 is 2, so columns 31..33 turn dark; a side under 32 pixels gives a
      // bar of zero thickness.
      if (std::abs(x - width / 2) < width / 32 || std::abs(y - height / 2) < height / 32)
        c = {30, 30, 30, 255};
      std::copy(c.begin(), c.end(), image.At(x, y));
    }
  }
  const std::string path = dir / ("splash_" + std::to_string(width) + "x" + std::to_string(height) + ".png");
  // A failed write fails the case but the path is still returned.
  EXPECT_TRUE(WritePngFile(path, image));
  return path;
}
