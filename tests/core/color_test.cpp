// Colour conversions.
#include "core/color.h"

#include <gtest/gtest.h>

// Hue, saturation and value all use a 0..255 scale, so hue 85 is about 120 degrees and 170 about
// 240 degrees. Colours keep red in the low byte, which is why pure red is 0x0000FF and pure blue
// 0xFF0000.
TEST(Color, HsvToColor) {
  struct Case {
    float h, s, v;
    unsigned int colour;
  };
  const Case cases[] = {
      {0, 255, 255, 0x0000FF},    // red
      {85, 255, 255, 0x00FF00},   // green
      {170, 255, 255, 0xFF0000},  // blue
      {255, 255, 255, 0x0000FF},  // 360 degrees wraps to red
      {0, 0, 128, 0x808080},      // grey: no saturation
      {42.5f, 255, 255, 0x00FFFF},  // yellow
      {0, 0, 0, 0x000000},
  };
  for (const Case& c : cases) {
    THSV hsv{c.h, c.s, c.v};
    EXPECT_EQ(Color_HSVToColor(hsv), c.colour) << c.h << "," << c.s << "," << c.v;
  }
}

// This is the inverse conversion. For magenta, 212.5 on the 255 scale equals 300 degrees (212.5 /
// 255 * 360).
TEST(Color, ColorToHsv) {
  struct Case {
    unsigned int colour;
    float h, s, v;
  };
  const Case cases[] = {
      {0x0000FF, 0, 255, 255},
      {0x00FF00, 85, 255, 255},
      {0xFF0000, 170, 255, 255},
      {0xFF00FF, 212.5f, 255, 255},  // magenta: red max, G - B negative, 360 added
      {0x808080, 0, 0, 128},
      {0x000000, 0, 0, 0},
  };
  for (const Case& c : cases) {
    THSV hsv = Color_ColorToHSV(c.colour);
    EXPECT_FLOAT_EQ(hsv.hue, c.h) << std::hex << c.colour;
    EXPECT_FLOAT_EQ(hsv.saturation, c.s) << std::hex << c.colour;
    EXPECT_FLOAT_EQ(hsv.value, c.v) << std::hex << c.colour;
  }
}

// Hue is held as a float, so a round trip may move a channel by one step. The inner loop compares
// the blue, green and red bytes one at a time, using shifts 16, 8 and 0.
TEST(Color, RoundTripThroughHsvKeepsPrimaryAndMixedColours) {
  for (unsigned int colour : {0x0000FFu, 0x00FFFFu, 0xFFFF00u, 0x336699u, 0x10E0A0u}) {
    THSV hsv = Color_ColorToHSV(colour);
    unsigned int back = Color_HSVToColor(hsv);
    for (int shift = 0; shift < 24; shift += 8) {
      int a = (colour >> shift) & 0xFF, b = (back >> shift) & 0xFF;
      EXPECT_LE(std::abs(a - b), 1) << std::hex << colour << " -> " << back;
    }
  }
}

TEST(Color, PackingAndClamping) {
  // Only the green and blue arguments are masked to one byte: 0x345 becomes 0x45 and 0x678 becomes
  // 0x78, giving 0x124578.
  EXPECT_EQ(Color_RGB(0x12, 0x345, 0x678), 0x124578u);
  EXPECT_EQ(Color_RGB(0x1FF, 0, 0), 0x1FF0000u);  // the first argument is not masked
  unsigned int colour = 0x112233;
  TRGB rgb = Color_ColorToRGB(colour);
  EXPECT_EQ(rgb.red, 0x33);
  EXPECT_EQ(rgb.green, 0x22);
  EXPECT_EQ(rgb.blue, 0x11);
  EXPECT_EQ(Color_RGBToColor(rgb), 0x112233u);
  // Out-of-range components are clamped into 0..255: the hue -5 becomes 0 and the saturation 300
  // becomes 255.
  THSV clamped = Color_HSV(-5, 300, 100);
  EXPECT_EQ(clamped.hue, 0);
  EXPECT_EQ(clamped.saturation, 255);
  EXPECT_EQ(clamped.value, 100);
}

// Each channel is blended separately and rounded half to even. A factor of 2.0 would give 510 in
// the low channel; the result is 0xFF, so the value is clamped to 255 and does not carry into the
// green byte.
TEST(Color, MergeRoundsHalvesToEven) {
  EXPECT_EQ(Color_Merge(0x000000, 0xFFFFFF, 0.5f), 0x808080u);  // 127.5 -> 128
  EXPECT_EQ(Color_Merge(0x000001, 0x000002, 0.5f), 0x000002u);  // 1.5 -> 2
  EXPECT_EQ(Color_Merge(0x000002, 0x000003, 0.5f), 0x000002u);  // 2.5 -> 2
  EXPECT_EQ(Color_Merge(0xFF102030, 0x00405060, 0.0f), 0x102030u);  // the top byte is 0
  EXPECT_EQ(Color_Merge(0x000000, 0x0000FF, 2.0f), 0x0000FFu);  // stays inside its byte
  TRGB a{0, 0, 0}, b{255, 255, 255};
  TRGB m = Color_MergeRGB(a, b, 0.5f);
  EXPECT_EQ(m.red, 128);
  EXPECT_EQ(m.blue, 128);
}
