#pragma once
// A font in the stream form (version 540 with a zlib image, 800 with a plain one): name "Stream Sans", size
// 10, italic, glyph i with shift i % 7 + 1, and an alpha image of `bytes` bytes (byte i = i) for a declared
// width x height. Shared by the tests and the fuzz seeds.
#include <vector>

#include "core/stream.h"

inline CStream* WriteFontStream(int version, int width, int height, int bytes) {
  auto* s = new CStream(0);
  s->WriteInteger(version);
  s->WriteString("Stream Sans");
  s->WriteInteger(10);
  s->WriteBoolean(false);
  s->WriteBoolean(true);
  s->WriteInteger(32 | 1 << 16);
  s->WriteInteger(127);
  for (int i = 0; i < 256; ++i) {
    const int values[6] = {i % 16 * 4, i / 16 * 4, 3, 4, i % 7 + 1, 0};
    for (const int v : values) s->WriteInteger(v);
  }
  s->WriteInteger(width);
  s->WriteInteger(height);
  std::vector<unsigned char> image(static_cast<size_t>(bytes > 0 ? bytes : 0));
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<unsigned char>(i);
  CStream pixels(0);
  if (!image.empty()) pixels.Write(image.data(), static_cast<int>(image.size()));
  if (version == 540) {
    s->WriteCompressedStream(&pixels);
  } else {
    s->WriteInteger(static_cast<int>(image.size()));
    if (!image.empty()) s->Write(image.data(), static_cast<int>(image.size()));
  }
  return s;
}
