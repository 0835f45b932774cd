#pragma once
// A texture-page entry: where an image lies on its texture page. The image was `OW` x `OH` pixels; what is
// stored is the `CropWidth` x `CropHeight` part of it starting `XOffset`, `YOffset` into the image (trimmed
// away: the rest), placed at (x, y) on the page and scaled there to w x h. `tp` is the page's texture id.
#include <cstdint>

struct QJTPageEntry {
  int16_t x;
  int16_t y;
  int16_t w;
  int16_t h;
  int16_t XOffset;
  int16_t YOffset;
  int16_t CropWidth;
  int16_t CropHeight;
  int16_t OW;
  int16_t OH;
  int16_t tp;
};
static_assert(sizeof(QJTPageEntry) == 22);
