// Colour conversions between packed colours, RGB byte triples and HSV triples, in single precision.
#include "core/color.h"

#include <cmath>

namespace {

// NaN fails both comparisons, so it passes through unchanged rather than being limited.
float Clamp255(float x) { return x < 0.0f ? 0.0f : (x > 255.0f ? 255.0f : x); }

// A channel of 0..1 as a byte: the integer part of x * 255 + 0.5, limited to 0..255.
uint8_t ChannelByte(float x) {
  float scaled = x * 255.0f + 0.5f;
  // The negated test sends NaN to 0 as well as negatives. For example, 0.5 scales to 128.0 and
  // gives 128.
  if (!(scaled >= 0.0f)) return 0;
  if (scaled >= 255.0f) return 255;
  return static_cast<uint8_t>(static_cast<int>(scaled));
}

// One byte of a merge: rounded to nearest, halves to even, limited to a byte.
unsigned int MergeByte(unsigned int a, unsigned int b, float t) {
  // A weighted mix where t = 0 gives a and t = 1 gives b.
  float x = static_cast<float>(b) * t + static_cast<float>(a) * (1.0f - t);
  // With the default rounding mode, a halfway value goes to the even neighbour. For a = 0, b =
  // 255, t = 0.5, x is 127.5 and becomes 128.
  float r = std::nearbyint(x);
  if (!(r >= 0.0f)) return 0;
  if (r >= 255.0f) return 255;
  return static_cast<unsigned int>(r);
}

}  // namespace

// Only a is left unmasked, so a negative or oversized a spills into the top byte. For example, a =
// -1 sets 0xFFFF0000.
unsigned int Color_RGB(int a, int b, int c) {
  return (static_cast<unsigned int>(a) << 16) | (static_cast<unsigned int>(b & 0xFF) << 8) |
         static_cast<unsigned int>(c & 0xFF);
}

TRGB Color_ColorToRGB(unsigned int& colour) {
  TRGB rgb;
  // Red comes from the low byte and blue from bits 16-23; the top byte is dropped.
  rgb.red = static_cast<uint8_t>(colour);
  rgb.green = static_cast<uint8_t>(colour >> 8);
  rgb.blue = static_cast<uint8_t>(colour >> 16);
  return rgb;
}

unsigned int Color_RGBToColor(TRGB& rgb) {
  return static_cast<unsigned int>(rgb.red) | static_cast<unsigned int>(rgb.green) << 8 |
         static_cast<unsigned int>(rgb.blue) << 16;
}

THSV Color_HSV(float h, float s, float v) { return THSV{Clamp255(h), Clamp255(s), Clamp255(v)}; }

THSV Color_RGBtoHSV(TRGB rgb) {
  const float r = rgb.red / 255.0f, g = rgb.green / 255.0f, b = rgb.blue / 255.0f;
  const float max = std::fmax(r, std::fmax(g, b));
  const float min = std::fmin(r, std::fmin(g, b));
  const float delta = max - min;
  // Black (max 0) and greys (delta 0) get saturation 0, which leaves hue at 0.
  const float s = max != 0.0f ? delta / max : 0.0f;
  float hue = 0.0f;
  if (s != 0.0f) {
    // The byte differences times 60/255 over a delta on the 0..1 scale give degrees. Pure blue: (0
    // - 0) * k / 1 + 240 = 240, stored as 170.
    const float R = rgb.red, G = rgb.green, B = rgb.blue;
    const float k = 60.0f / 255.0f;
    // On ties the red test wins, then green. Magenta (255, 0, 255) takes the red branch with hue
    // -60.
    if (r == max) {
      hue = (G - B) * k / delta;
    } else if (g == max) {
      hue = (B - R) * k / delta + 120.0f;
    } else {
      hue = (R - G) * k / delta + 240.0f;
    }
    // Negative hues arise only in the red branch when G < B. Magenta's -60 becomes 300, stored as
    // 212.5.
    if (hue < 0.0f) hue += 360.0f;
  }
  return THSV{Clamp255(hue * 255.0f / 360.0f), Clamp255(s * 255.0f), Clamp255(max * 255.0f)};
}

THSV Color_ColorToHSV(unsigned int colour) { return Color_RGBtoHSV(Color_ColorToRGB(colour)); }

TRGB Color_HSVToRGB(THSV& hsv) {
  const float s = hsv.saturation / 255.0f;
  const float v = hsv.value / 255.0f;
  float red = v, green = v, blue = v;
  if (s != 0.0f) {
    // The 0-255 hue becomes sectors of 0..6. A hue of 255 (360 degrees) is wrapped to 0 by the
    // next line.
    float h = hsv.hue * 6.0f / 255.0f;
    if (hsv.hue * 360.0f / 255.0f == 360.0f) h = 0.0f;
    // The sector is the integer part of h; anything outside sectors 0-4 (NaN included) takes the last one.
    const int i = h > -1.0f && h < 5.0f ? static_cast<int>(h) : 5;
    // f is the fraction into the sector. Hue 42.5 gives h = 1.0, f = 0, so q = v and the result is
    // yellow (v, v, p).
    const float f = h - std::trunc(h);
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - f * s);
    const float t = v * (1.0f - (1.0f - f) * s);
    switch (i) {
      case 0: red = v, green = t, blue = p; break;
      case 1: red = q, green = v, blue = p; break;
      case 2: red = p, green = v, blue = t; break;
      case 3: red = p, green = q, blue = v; break;
      case 4: red = t, green = p, blue = v; break;
      default: red = v, green = p, blue = q; break;
    }
  }
  TRGB rgb;
  // Each 0..1 channel is rounded to a byte, so a HSV round trip can drift by one step.
  rgb.red = ChannelByte(red);
  rgb.green = ChannelByte(green);
  rgb.blue = ChannelByte(blue);
  return rgb;
}

unsigned int Color_HSVToColor(THSV& hsv) {
  TRGB rgb = Color_HSVToRGB(hsv);
  return Color_RGBToColor(rgb);
}

unsigned int Color_Merge(unsigned int c1, unsigned int c2, float t) {
  unsigned int result = 0;
  // Only the three low bytes are merged; the top byte of both inputs is ignored.
  for (int shift = 0; shift < 24; shift += 8) {
    result |= MergeByte((c1 >> shift) & 0xFF, (c2 >> shift) & 0xFF, t) << shift;
  }
  return result;
}

TRGB Color_MergeRGB(TRGB c1, TRGB c2, float t) {
  // The inputs are packed into colours, merged byte by byte, and unpacked again.
  unsigned int merged = Color_Merge(Color_RGBToColor(c1), Color_RGBToColor(c2), t);
  return Color_ColorToRGB(merged);
}
