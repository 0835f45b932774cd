// The light built-ins by name: the renderer's tables and the scripts' copy after definitions, the counts
// after enabling, the getters of newer data files, and the refused light indices.
#include "draw/light_functions.h"

#include "gfx/light_state.h"
#include "legacy_3d_fixture.h"

namespace {
using LightFunctions = Legacy3DCalls<::testing::Test>;

TEST_F(LightFunctions, DirectionalLightIsNormalisedIntoBothForms) {
  // Light 0 is defined pointing along (0, 0, -2) with colour 0x0000FF; the low byte is read as
  // red, so only the first colour channel comes out 1.
  Do("d3d_light_define_direction", {0, 0, 0, -2, 0x0000FF});
  // The renderer keeps the unit direction with w 0, while the scripts' copy holds it negated with
  // w 1.
  const float renderer[4] = {0, 0, -1, 0};
  const float copy[4] = {0, 0, 1, 1};
  for (int c = 0; c < 4; ++c) {
    EXPECT_NEAR(g_LightPos[0][c], renderer[c], 1.0 / 4096) << c;
    EXPECT_NEAR(g_Light_Direction[0][c], copy[c], 1.0 / 4096) << c;
  }
  // A directional light gets a fixed range of one million, whatever the point ranges do.
  EXPECT_EQ(g_LightRange[0], 1000000.0f);
  EXPECT_EQ(g_LightTypes[0], kLightDirectional);
  EXPECT_EQ(g_LightColour[0][0], 1.0f);
  EXPECT_EQ(g_LightColour[0][3], 1.0f);
  // Off the axes too, and a zero direction is passed on as it comes out.
  float x = 3, y = -4, z = 12;
  // 3, -4, 12 has length 13, so each component should come out divided by exactly 13.
  NormaliseLightDirection(x, y, z);
  EXPECT_NEAR(x, 3.0 / 13, 1e-6);
  EXPECT_NEAR(y, -4.0 / 13, 1e-6);
  EXPECT_NEAR(z, 12.0 / 13, 1e-6);
  x = y = z = 0;
  NormaliseLightDirection(x, y, z);
  // A zero vector divides 0 by 0, so the result is not finite; only x is checked.
  EXPECT_FALSE(std::isfinite(x));
}

TEST_F(LightFunctions, PointLightRangesAndTheGetters) {
  // The draw_* getters are registered only for the newer generation, so switch and register again
  // here.
  g_isVorn = true;
  RegisterLegacy3DFunctions();
  // Before any definition the ambient getter reports 4294967295, that is 2^32 - 1.
  EXPECT_EQ(Num("draw_light_get_ambient"), 4294967295.0);
  Do("draw_light_define_ambient", {0x102030});
  EXPECT_EQ(Num("draw_light_get_ambient"), 0x102030);
  // 0x102030 is read with red in the low byte: 0x30 / 255 lands in the first ambient channel, and
  // alpha is fixed at 1.
  EXPECT_FLOAT_EQ(g_LightAmbient[0], 0x30 / 255.0f);
  EXPECT_EQ(g_LightAmbient[3], 1.0f);

  // A range of zero or below is stored as 0.001 in the renderer, yet draw_light_get hands back the
  // range as it was passed.
  for (double range : {0.0, -5.0}) {
    Do("draw_light_define_point", {3, 1, 2, 3, range, 0xFF8040});
    EXPECT_EQ(g_LightRange[3], 0.001f) << range;
    EXPECT_EQ(g_LightPos[3][3], 1.0f);
    EXPECT_EQ(g_LightTypes[3], kLightPoint);
    // Packed as red + green*256 + blue*65536 + alpha*16777216 with alpha 255, so 0xFF8040 yields
    // red 0x40, green 0x80 and blue 0xFF.
    const double colour = 0x40 + 0x80 * 256.0 + 0xFF * 65536.0 + 255 * 16777216.0;
    // The row is the enabled flag, the kind (1 for a point light), x, y, z, range and packed
    // colour.
    EXPECT_EQ(Reals("draw_light_get", {Real(3)}), (std::vector<double>{0, 1, 1, 2, 3, range, colour})) << range;
  }
  Do("draw_light_enable", {3, 1});
  EXPECT_EQ(Reals("draw_light_get", {Real(3)})[0], 1);
  // For a directional light the getter gives kind 0 and the direction normalised and negated ((0,
  // 2, 0) becomes (0, -1, 0)). It also gives a range of 1 and a black colour whose alpha byte is
  // still 255.
  Do("draw_light_define_direction", {1, 0, 2, 0, 0});
  const std::vector<double> direction = Reals("draw_light_get", {Real(1)});
  const std::vector<double> expected = {0, 0, 0, -1, 0, 1, 255 * 16777216.0};
  ASSERT_EQ(direction.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(direction[i], expected[i], 1.0 / 4096) << i;

  // Lighting starts off; the switch shared with d3d_set_lighting is read back through the newer
  // getter.
  EXPECT_EQ(Num("draw_get_lighting"), 0);
  Do("draw_set_lighting", {1});
  EXPECT_EQ(Num("draw_get_lighting"), 1);
}

TEST_F(LightFunctions, EnablingRecountsTheKinds) {
  Do("d3d_light_define_direction", {0, 1, 0, 0, 0xFFFFFF});
  Do("d3d_light_define_point", {3, 0, 0, 0, 50, 0xFFFFFF});
  Do("d3d_light_define_point", {5, 0, 0, 0, 50, 0xFFFFFF});
  // Defining does not count.
  EXPECT_EQ(g_MaxUsedLights, 0);
  for (int i : {0, 3, 5}) Do("d3d_light_enable", {static_cast<double>(i), 1});
  // Enabling lights 0, 3 and 5 sets bits 0, 3 and 5, which is 0b101001.
  EXPECT_EQ(g_LightFlags, 0b101001u);
  EXPECT_EQ(g_HighestUsedLight, 5);
  EXPECT_EQ(g_NumUsedDirectionalLights, 1);
  EXPECT_EQ(g_NumUsedPointLights, 2);
  // The larger of the two kind counts: max(1 directional, 2 point) is 2, and after light 5 is
  // disabled it is max(1, 1) = 1.
  EXPECT_EQ(g_MaxUsedLights, 2);
  EXPECT_EQ(g_Light_Enable[5], 1.0f);
  Do("d3d_light_enable", {5, 0});
  // The highest used light falls back to the largest index still enabled.
  EXPECT_EQ(g_HighestUsedLight, 3);
  EXPECT_EQ(g_MaxUsedLights, 1);
  EXPECT_EQ(g_Light_Enable[5], 0.0f);
}

TEST_F(LightFunctions, IndicesOutsideTheEightAreRefused) {
  const char* const message = "Light index out of range - must be between 0 and 7 (inclusive)";
  // Index 8 (one past 7) and index -1 are refused with the same message.
  EXPECT_TRUE(IsLoggedReport(Errors("d3d_light_define_direction", {Real(8), Real(1), Real(0), Real(0), Real(255)}),
                             message));
  EXPECT_TRUE(IsLoggedReport(Errors("d3d_light_define_point", {Real(-1), Real(1), Real(0), Real(0), Real(9), Real(255)}),
                             message));
  EXPECT_TRUE(IsLoggedReport(Errors("d3d_light_enable", {Real(8), Real(1)}), message));
  // The refused enable set no bit.
  EXPECT_EQ(g_LightFlags, 0u);
  EXPECT_EQ(g_LightColour[0][0], 1.0f);  // light 0 (8 & 7) untouched
  EXPECT_EQ(g_LightColour[0][1], 0.0f);
  // The scripts' colour copy of light 0 is still zero, so the refused definitions wrote nothing
  // there either.
  EXPECT_EQ(g_Light_Colours[0][0], 0.0f);

  g_isVorn = true;
  RegisterLegacy3DFunctions();
  // The getter leaves its result as it was.
  const auto leftAlone = [&](std::initializer_list<double> values, const char* text) {
    std::vector<RValue> args = RealCells(values);
    // The result is preset to 42 so it shows whether the refused getter wrote to it.
    RValue result = Real(42);
    const std::string out = RecordedErrorOutput(console, [&] {
      // The routine is called directly rather than through the fixture's Call, so the result slot
      // keeps its preset value; null is passed for the two instance pointers.
      RegisteredRoutine("draw_light_get")(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
    });
    EXPECT_TRUE(IsLoggedReport(out, text)) << out;
    EXPECT_EQ(result.val, 42);
    // The argument cells have no Cell owner, so they are released by hand.
    for (RValue& a : args) FREE_RValue(&a);
  };
  leftAlone({8}, "draw_light_get() - light index out of range");
  // Two arguments are refused by count even though index 1 is in range.
  leftAlone({1, 2}, "draw_light_get() - wrong number of arguments - should take light index");
}
}  // namespace
