#pragma once
// Colour conversions. A colour is 0xBBGGRR (red in the low byte). TRGB holds the bytes blue, green, red in
// memory order; THSV holds hue, saturation and value as floats on a 0-255 scale (hue 255 = 360 degrees).
#include <cstdint>

struct TRGB {
  uint8_t blue;
  uint8_t green;
  uint8_t red;
};
static_assert(sizeof(TRGB) == 3, "TRGB is three bytes");

struct THSV {
  float hue;
  float saturation;
  float value;
};

// a << 16 (not masked) | (b & 0xFF) << 8 | (c & 0xFF).
unsigned int Color_RGB(int a, int b, int c);
TRGB Color_ColorToRGB(unsigned int& colour);
unsigned int Color_RGBToColor(TRGB& rgb);
THSV Color_HSV(float h, float s, float v);
THSV Color_RGBtoHSV(TRGB rgb);
THSV Color_ColorToHSV(unsigned int colour);
TRGB Color_HSVToRGB(THSV& hsv);
unsigned int Color_HSVToColor(THSV& hsv);
// Per byte c2 * t + c1 * (1 - t), rounded to nearest with halves to even; the top byte is 0.
unsigned int Color_Merge(unsigned int c1, unsigned int c2, float t);
TRGB Color_MergeRGB(TRGB c1, TRGB c2, float t);
