// The colour-word routines shared by the renderer and the drawing built-ins.
#include "gfx/color_word.h"

#include <cmath>

// NaN fails every comparison, so it needs its own test; 0.5 becomes 127.5, which is truncated to
// 127.
int ConvertAlpha(double alpha) {
  if (std::isnan(alpha) || alpha > 1.0) alpha = 1.0;
  if (alpha < 0.0) alpha = 0.0;
  return static_cast<int>(alpha * 255.0);
}

uint32_t GR_RGBA_To_D3DColor(int p, int q, int r, int alpha) {
  return (static_cast<uint32_t>(p) & 0xFFu) << 16 | (static_cast<uint32_t>(q) & 0xFFu) << 8 |
         (static_cast<uint32_t>(r) & 0xFFu) | static_cast<uint32_t>(alpha) << 24;
}

// GR_D3DColor_Change_Alpha goes through here, so any alpha already in the word is dropped before
// the new one is set.
uint32_t GR_Color_To_D3DColor(uint32_t colour, int alpha) {
  return static_cast<uint32_t>(alpha) << 24 | (colour & 0xFFFFFFu);
}

uint32_t GR_D3DColor_Change_Alpha(uint32_t word, int alpha) { return GR_Color_To_D3DColor(word, alpha); }

uint32_t GR_D3DColor_To_Color(uint32_t word) { return word; }

uint32_t GR_Color_Merge(uint32_t colour1, uint32_t colour2, float amount) {
  uint32_t result = 0;
  // Shifts 0, 8 and 16 visit the three colour channels, so the alpha byte is never written. With
  // amount 0.25, c1 0 and c2 200, a channel becomes 50.
  for (int shift = 0; shift <= 16; shift += 8) {
    const float c1 = static_cast<float>((colour1 >> shift) & 0xFFu);
    const float c2 = static_cast<float>((colour2 >> shift) & 0xFFu);
    const long channel = std::lrintf(c2 * amount + c1 * (1.0f - amount));
    result |= (static_cast<uint32_t>(channel) & 0xFFu) << shift;
  }
  return result;
}
