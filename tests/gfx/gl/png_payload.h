#pragma once
// A PNG payload in memory, as texture pages carry them, encoded by the renderer's own PNG writer.
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/image_png_write.h"

inline std::string Png(int width, int height, const std::vector<uint8_t>& rgba) {
  std::string out;
  EncodePNG32(
      rgba.data(), width, height,
      [](void* context, const unsigned char* bytes, size_t count) {
        static_cast<std::string*>(context)->append(reinterpret_cast<const char*>(bytes), count);
        return true;
      },
      &out);
  return out;
}
