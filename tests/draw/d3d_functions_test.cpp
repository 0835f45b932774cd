// The legacy 3D switches by name against the render-state manager's wanted values: the 3D mode and its
// depth-test wish, the drawing depth by generation, the render switches, fog distances held at the 16-bit
// ends, the lighting wish, and the room drawing's depth doors.
#include "draw/d3d_functions.h"

#include <bit>

#include "gfx/color_word.h"
#include "gfx/render_setters.h"
#include "gfx/render_state_manager.h"
#include "legacy_3d_fixture.h"
#include "room/room_draw_backend.h"

namespace {
class D3DFunctions : public Legacy3DCalls<::testing::Test> {
 protected:
  void SetUp() override {
    Legacy3DCalls::SetUp();
    g_States.Reset();
    ResetRememberedRenderSettings();
  }
  void TearDown() override {
    g_States.Reset();
    ResetRememberedRenderSettings();
    Legacy3DCalls::TearDown();
  }
  static uint32_t State(eRenderState s) { return g_States.GetRenderState(s); }
};

TEST_F(D3DFunctions, ModeSwitchesTheDepthTestWish) {
  EXPECT_EQ(State(eRS_ZEnable), 0u);
  EXPECT_EQ(Num("d3d_start"), 1);
  EXPECT_TRUE(GR_3DMode);
  EXPECT_EQ(State(eRS_ZEnable), 1u);
  Do("d3d_set_hidden", {0});
  EXPECT_EQ(State(eRS_ZEnable), 0u);
  // Starting again changes nothing: the wish stays off.
  EXPECT_EQ(Num("d3d_start"), 1);
  EXPECT_EQ(State(eRS_ZEnable), 0u);
  EXPECT_EQ(Num("d3d_end"), 1);
  EXPECT_FALSE(GR_3DMode);
  EXPECT_FALSE(set_perspective);
  EXPECT_EQ(Num("d3d_start"), 1);
  EXPECT_TRUE(set_perspective);
  EXPECT_EQ(State(eRS_ZEnable), 1u);
  // Outside 3D mode the wish alone does not turn the test on.
  Do("d3d_end", {});
  Do("d3d_set_hidden", {1});
  EXPECT_EQ(State(eRS_ZEnable), 0u);
}

TEST_F(D3DFunctions, DrawingDepthByModeAndGeneration) {
  struct Case {
    bool mode3D;
    bool vorn;
    float depth;
    float expected;
  };
  const Case cases[] = {{true, false, 20000, 16000},  {true, false, -20000, -16000}, {true, false, 250, 250},
                        {false, false, 20000, 0},     {false, false, 250, 0},        {false, true, 20000, 16000},
                        {false, true, -300, -300}};
  for (const Case& c : cases) {
    GR_3DMode = c.mode3D;
    g_isVorn = c.vorn;
    GR_Depth = 7;
    if (c.vorn) {
      GR_3D_Set_Depth(c.depth);  // newer data files have no d3d_set_depth
    } else {
      Do("d3d_set_depth", {c.depth});
    }
    EXPECT_EQ(GR_Depth, c.expected) << c.mode3D << c.vorn << " " << c.depth;
  }
  // The room drawing sets layer depths through the same rule and writes a forced depth as it is.
  GR_3DMode = false;
  g_isVorn = false;
  g_RoomDrawBackend.set3DDepth(300);
  EXPECT_EQ(g_RoomDrawBackend.get3DDepth(), 0);
  g_RoomDrawBackend.force3DDepth(20000);
  EXPECT_EQ(GR_Depth, 20000);
  EXPECT_EQ(g_RoomDrawBackend.get3DDepth(), 20000);
}

TEST_F(D3DFunctions, RenderSwitchesAndLighting) {
  Do("d3d_set_culling", {1});
  EXPECT_EQ(State(eRS_CullMode), 2u);
  Do("d3d_set_zwriteenable", {0});
  EXPECT_EQ(State(eRS_ZWriteEnable), 0u);
  Do("d3d_set_shading", {0});
  EXPECT_EQ(State(eRS_ShadeMode), 1u);
  Do("d3d_set_perspective", {0});
  EXPECT_FALSE(set_perspective);
  Do("d3d_set_lighting", {1});
  EXPECT_TRUE(g_LightingEnabled);
  EXPECT_EQ(State(eRS_Lighting), 1u);
  Do("draw_set_lighting", {0});
  EXPECT_FALSE(g_LightingEnabled);
  EXPECT_EQ(State(eRS_Lighting), 0u);
}

TEST_F(D3DFunctions, FogDistancesAreHeldAtTheShortEnds) {
  struct Case {
    double start, end;
    float near, far;
  };
  const Case cases[] = {{10, 400, 10, 400}, {40000, 70000, 32767, 32767}, {-40000, 32767.9, -32768, 32767}};
  for (const Case& c : cases) {
    Do("d3d_set_fog", {1, 0x0000FF, c.start, c.end});
    EXPECT_EQ(set_fog_near, c.near) << c.start;
    EXPECT_EQ(set_fog_far, c.far) << c.end;
    EXPECT_EQ(std::bit_cast<float>(State(eRS_FogStart)), c.near);
    EXPECT_EQ(std::bit_cast<float>(State(eRS_FogEnd)), c.far);
  }
  EXPECT_EQ(State(eRS_FogEnable), 1u);
  // The colour is rounded to an integer.
  Do("d3d_set_fog", {1, 254.6, 0, 10});
  EXPECT_EQ(set_fog_color, GR_Color_To_D3DColor(255, 255));
  Do("d3d_set_fog", {0, 0, 0, 10});
  EXPECT_EQ(State(eRS_FogEnable), 0u);
}
}  // namespace
