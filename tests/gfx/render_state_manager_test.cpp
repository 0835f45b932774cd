// The render-state manager's recording, stack and buffer dump, the engine setters and the GL code tables.
// Nothing here reaches GL: sending is tested in gl/render_state_flush_test.cpp.
#include <gtest/gtest.h>

#include <bit>

#include "data/buffer.h"
#include "gfx/display_state.h"
#include "gfx/gl.h"
#include "gfx/little_endian.h"
#include "gfx/render_setters.h"
#include "gfx/render_state_gl.h"
#include "gfx/render_state_manager.h"
#include "support/recording_console.h"

namespace {
// Every test starts and ends from a reset manager. TearDown also puts back the globals that the
// setters consult, so a test that turns on graphics, 3D mode or a surface target does not leak
// that state into later tests.
class RenderStateManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { g_States.Reset(); }
  void TearDown() override {
    g_States.Reset();
    g_GraphicsInitialised = false;
    GR_3DMode = false;
    g_RenderTargetActive = 1;
  }
};

TEST_F(RenderStateManagerTest, ResetGivesDefaultsAllDirtyAndAnEmptyStack) {
  g_States.SetRenderState(eRS_CullMode, 2);
  g_States.SetSamplerState(3, eSS_MipEnable, 0);
  // A saved set is left on the stack so that Reset's emptying of the stack can be seen in
  // StackDepth.
  g_States.SaveStates();
  set_fog = true;
  g_States.Reset();
  EXPECT_EQ(g_States.GetRenderState(eRS_CullMode), 0u);
  // Not every default is zero: the stencil mask is all ones, and float states such as fog end are
  // stored as the bit pattern of the float, here 1.0f.
  EXPECT_EQ(g_States.GetRenderState(eRS_StencilMask), 0xFFFFFFFFu);
  EXPECT_EQ(g_States.GetRenderState(eRS_FogEnd), std::bit_cast<uint32_t>(1.0f));
  // Stage 3 reads the default 2 again even though it was set to 0 just before the reset. The
  // maximum mip level on the last stage is stored as the bits of 16.0f.
  EXPECT_EQ(g_States.GetSamplerState(3, eSS_MipEnable), 2u);
  EXPECT_EQ(g_States.GetSamplerState(7, eSS_MaxMip), std::bit_cast<uint32_t>(16.0f));
  EXPECT_EQ(g_States.StackDepth(), 0);
  EXPECT_FALSE(set_fog);
  // After a reset, every render state id below eRS_MAX must be marked dirty.
  for (int i = 0; i < eRS_MAX; ++i) EXPECT_TRUE(g_States.IsRenderStateDirty(static_cast<eRenderState>(i))) << i;
  // Sampler states are checked as one flat run: index i stands for stage i / eSS_MAX and state i %
  // eSS_MAX, so every state of every stage is covered.
  for (int i = 0; i < kSamplerStatesTotal; ++i)
    EXPECT_TRUE(g_States.IsSamplerStateDirty(i / eSS_MAX, static_cast<eSamplerState>(i % eSS_MAX))) << i;
}

// Ids at or past the end (render state 36, stage 8 or -1, sampler state 10) read 0.
TEST_F(RenderStateManagerTest, OutOfRangeIdsReadZeroAndAreIgnored) {
  EXPECT_EQ(g_States.GetRenderState(static_cast<eRenderState>(36)), 0u);
  EXPECT_EQ(g_States.GetSamplerState(8, eSS_MagFilter), 0u);
  EXPECT_EQ(g_States.GetSamplerState(0, static_cast<eSamplerState>(10)), 0u);
  EXPECT_EQ(g_States.GetSamplerState(-1, eSS_MagFilter), 0u);
  g_States.SetRenderState(static_cast<eRenderState>(36), 5);
  g_States.SetSamplerState(8, eSS_MagFilter, 5);
  // Reading 0 after the writes shows that the out-of-range values were dropped and not stored
  // anywhere readable.
  EXPECT_EQ(g_States.GetRenderState(static_cast<eRenderState>(36)), 0u);
}

TEST_F(RenderStateManagerTest, StackHolds32SetsAndReportsOverflowAndUnderflow) {
  ConsoleRecording console;
  // Each level saves its own value for one render state and one sampler state, so each later pop
  // can be told apart.
  for (uint32_t i = 0; i < 32; ++i) {
    g_States.SetRenderState(eRS_AlphaRef, i);
    g_States.SetSamplerState(5, eSS_AddressV, i);
    g_States.SaveStates();
  }
  EXPECT_TRUE(console.debug.messages.empty());
  // The 33rd save is refused with a single message and the depth stays 32. The first pop below
  // returns 31, so nothing was pushed for the refused save.
  g_States.SetRenderState(eRS_AlphaRef, 99);
  g_States.SaveStates();
  ASSERT_EQ(console.debug.messages, std::vector<std::string>{"GPU state stack has run out of space\n"});
  EXPECT_EQ(g_States.StackDepth(), 32);

  // Pops come back in reverse order of the saves, from level 31 down to level 0.
  for (int i = 31; i >= 0; --i) {
    g_States.RestoreStates();
    EXPECT_EQ(g_States.GetRenderState(eRS_AlphaRef), static_cast<uint32_t>(i));
    EXPECT_EQ(g_States.GetSamplerState(5, eSS_AddressV), static_cast<uint32_t>(i));
  }
  // The 32 valid pops add no messages, so the only message so far is the overflow one.
  EXPECT_EQ(console.debug.messages.size(), 1u);
  // After the last valid pop, AlphaRef is set to 77 and one more pop is tried. That pop logs the
  // underflow, and AlphaRef reads 0 again while the depth stays 0.
  g_States.SetRenderState(eRS_AlphaRef, 77);
  g_States.RestoreStates();
  EXPECT_EQ(console.debug.messages.back(), "Attempting to drop below bottom of GPU state stack\n");
  EXPECT_EQ(g_States.GetRenderState(eRS_AlphaRef), 0u);
  EXPECT_EQ(g_States.StackDepth(), 0);
}

// States 1 to 35 are each written as a 32-bit little-endian word. ZEnable is the first word, fill
// mode (default 3) the second, and DestBlendAlpha the last, at offset 34 * 4. The total is 35 * 4
// = 140 bytes.
TEST_F(RenderStateManagerTest, WriteStatesToBufferDumpsStatesOneToThirtyFive) {
  g_States.SetRenderState(eRS_ZEnable, 0x11223344);
  g_States.SetRenderState(eRS_DestBlendAlpha, 9);
  // The fixed 140-byte buffer matches the dump exactly, so writing any other number of words would
  // show up in m_Position.
  Buffer_Standard buffer(140, eBuffer_Fixed, 1);
  g_States.WriteStatesToBuffer(&buffer);
  EXPECT_EQ(buffer.m_Position, 140);
  EXPECT_EQ(GetLE32(buffer.m_pData), 0x11223344u);
  EXPECT_EQ(GetLE32(buffer.m_pData + 4), 3u);  // fill mode
  EXPECT_EQ(GetLE32(buffer.m_pData + 34 * 4), 9u);
}

TEST_F(RenderStateManagerTest, BlendModesSetColourAndAlphaFactors) {
  struct Case {
    int mode;
    uint32_t src, dest;
  };
  // Each mode writes the same source and destination pair to both the colour and the alpha
  // factors. For example, mode 1 gives 5 and 2. Mode 0 and the unknown mode 42 both give 5 and 6.
  for (const Case& c : {Case{1, 5, 2}, Case{2, 5, 4}, Case{3, 1, 4}, Case{0, 5, 6}, Case{42, 5, 6}}) {
    GR_D3D_Set_Blend(c.mode);
    EXPECT_EQ(g_States.GetRenderState(eRS_SrcBlend), c.src) << c.mode;
    EXPECT_EQ(g_States.GetRenderState(eRS_DestBlend), c.dest) << c.mode;
    EXPECT_EQ(g_States.GetRenderState(eRS_SrcBlendAlpha), c.src) << c.mode;
    EXPECT_EQ(g_States.GetRenderState(eRS_DestBlendAlpha), c.dest) << c.mode;
  }
}

TEST_F(RenderStateManagerTest, FogOnSetsTableFogColourAndDistancesFogOffOnlyTheSwitch) {
  // Turning fog on writes the switch, table mode 3, the colour with its alpha byte forced to FF
  // (0x123456 becomes 0xFF123456), and the start and end as float bit patterns of 10 and 200.
  GR_D3D_Set_Fog(true, 0x123456, 10, 200);
  EXPECT_EQ(g_States.GetRenderState(eRS_FogEnable), 1u);
  EXPECT_EQ(g_States.GetRenderState(eRS_FogTableMode), 3u);
  EXPECT_EQ(g_States.GetRenderState(eRS_FogColor), 0xFF123456u);
  EXPECT_EQ(g_States.GetRenderState(eRS_FogStart), std::bit_cast<uint32_t>(10.0f));
  EXPECT_EQ(g_States.GetRenderState(eRS_FogEnd), std::bit_cast<uint32_t>(200.0f));
  EXPECT_EQ(g_States.GetRenderState(eRS_FogVertexMode), 3u);  // default, untouched with table fog
  EXPECT_EQ(g_States.GetRenderState(eRS_RangeFogEnable), 0u);

  // Turning fog off changes only the switch: colour and start keep the earlier values. The global
  // set_fog_color still takes the new colour, with FF alpha.
  GR_D3D_Set_Fog(false, 0xABCDEF, 1, 2);
  EXPECT_EQ(g_States.GetRenderState(eRS_FogEnable), 0u);
  EXPECT_EQ(g_States.GetRenderState(eRS_FogColor), 0xFF123456u);
  EXPECT_EQ(g_States.GetRenderState(eRS_FogStart), std::bit_cast<uint32_t>(10.0f));
  EXPECT_FALSE(set_fog);
  EXPECT_EQ(set_fog_color, 0xFFABCDEFu);  // the wish is remembered even while off
}

TEST_F(RenderStateManagerTest, SimpleSettersWriteTheirStates) {
  // The four flags form a mask with red as bit 0 and blue as bit 2, so true, false, true, false
  // gives 1 + 4 = 5.
  GR_D3D_Set_Colour_Write_Enable(true, false, true, false);
  EXPECT_EQ(g_States.GetRenderState(eRS_ColorWriteEnable), 5u);
  GR_D3D_Set_Culling(true);
  EXPECT_EQ(g_States.GetRenderState(eRS_CullMode), 2u);
  GR_D3D_Set_Shading(false);
  EXPECT_EQ(g_States.GetRenderState(eRS_ShadeMode), 1u);
  // The two arguments land in SrcBlendAlpha (9) and DestBlend (3).
  GR_D3D_Set_Blend_Ext(9, 3);
  EXPECT_EQ(g_States.GetRenderState(eRS_SrcBlendAlpha), 9u);
  EXPECT_EQ(g_States.GetRenderState(eRS_DestBlend), 3u);

  // The depth test needs both the wish and 3D mode.
  SetZBuffer(true);
  EXPECT_EQ(g_States.GetRenderState(eRS_ZEnable), 0u);
  GR_3DMode = true;
  SetZBuffer(true);
  EXPECT_EQ(g_States.GetRenderState(eRS_ZEnable), 1u);
  SetZBuffer(false);
  EXPECT_EQ(g_States.GetRenderState(eRS_ZEnable), 0u);
  // Turning the depth test off also clears the global set_zbuffer.
  EXPECT_FALSE(set_zbuffer);

  // The alpha test switch is ignored until graphics are initialised.
  GR_D3D_Set_Alpha_Test_Enable(true);
  EXPECT_FALSE(GR_D3D_Get_Alpha_Test_Enable());
  g_GraphicsInitialised = true;
  GR_D3D_Set_Alpha_Test_Enable(true);
  EXPECT_TRUE(GR_D3D_Get_Alpha_Test_Enable());
}

TEST_F(RenderStateManagerTest, TextureInterpolationAndRepeatPerStage) {
  // The functions without Ext act on stage 0 only, and the Ext forms act on the stage given. Stage
  // 8 is outside 0..7 and changes nothing.
  GR_D3D_Set_Texture_Interpolation(false);
  GR_D3D_Set_Texture_Repeat(true);
  GR_D3D_Set_Texture_Interpolation_Ext(6, true);
  GR_D3D_Set_Texture_Repeat_Ext(6, false);
  GR_D3D_Set_Texture_Repeat_Ext(8, false);  // ignored
  EXPECT_FALSE(GR_D3D_Get_Texture_Interpolation());
  EXPECT_TRUE(GR_D3D_Get_Texture_Repeat());
  // Interpolation off gives a MinFilter of 0 on stage 0, and repeat on gives an AddressU of 0. On
  // stage 6, interpolation on gives a MagFilter of 1 and repeat off gives an AddressV of 1.
  EXPECT_EQ(g_States.GetSamplerState(0, eSS_MinFilter), 0u);
  EXPECT_EQ(g_States.GetSamplerState(0, eSS_AddressU), 0u);
  EXPECT_EQ(g_States.GetSamplerState(6, eSS_MagFilter), 1u);
  EXPECT_EQ(g_States.GetSamplerState(6, eSS_AddressV), 1u);
  EXPECT_TRUE(GR_D3D_Get_Texture_Interpolation_Ext(6));
  EXPECT_FALSE(GR_D3D_Get_Texture_Repeat_Ext(6));
  // Stage 7 was never touched, so it shows the default of repeating.
  EXPECT_TRUE(GR_D3D_Get_Texture_Repeat_Ext(7));
  // Stages outside 0..7: interpolation reads true, repeat false.
  EXPECT_TRUE(GR_D3D_Get_Texture_Interpolation_Ext(9));
  EXPECT_FALSE(GR_D3D_Get_Texture_Repeat_Ext(9));
}

TEST(RenderStateCodes, TablesMapCodesToGL) {
  struct Case {
    uint32_t (*convert)(uint32_t);
    uint32_t code;
    uint32_t gl;
  };
  // Codes outside each table fall back to one value: GL_ZERO for blends (0, 12 and 17), GL_ALWAYS
  // for comparisons (0) and GL_KEEP for stencil ops (9). Stencil codes 4 and 7 both map to
  // GL_INCR.
  const Case cases[] = {
      {ConvertBlend, 1, GL_ZERO},
      {ConvertBlend, 4, GL_ONE_MINUS_SRC_COLOR},
      {ConvertBlend, 11, GL_SRC_ALPHA_SATURATE},
      {ConvertBlend, 12, GL_ZERO},
      {ConvertBlend, 17, GL_ZERO},
      {ConvertBlend, 0, GL_ZERO},
      {ConvertBlendAlpha, 3, GL_SRC_ALPHA},
      {ConvertBlendAlpha, 4, GL_ONE_MINUS_SRC_ALPHA},
      {ConvertBlendAlpha, 9, GL_DST_ALPHA},
      {ConvertBlendAlpha, 10, GL_ONE_MINUS_DST_ALPHA},
      {ConvertBlendAlpha, 2, GL_ONE},
      {ConvertBlendAlpha, 14, GL_ZERO},
      {ConvertComparison, 1, GL_NEVER},
      {ConvertComparison, 4, GL_LEQUAL},
      {ConvertComparison, 7, GL_GEQUAL},
      {ConvertComparison, 8, GL_ALWAYS},
      {ConvertComparison, 0, GL_ALWAYS},
      {ConvertStencilOp, 3, GL_REPLACE},
      {ConvertStencilOp, 4, GL_INCR},
      {ConvertStencilOp, 7, GL_INCR},
      {ConvertStencilOp, 8, GL_DECR},
      {ConvertStencilOp, 6, GL_INVERT},
      {ConvertStencilOp, 9, GL_KEEP},
  };
  for (const Case& c : cases) EXPECT_EQ(c.convert(c.code), c.gl) << "code " << c.code;
}

// With g_RenderTargetActive at 1, code 2 maps to GL_CW and code 1 to GL_CCW. At -1 the two swap.
// Any other code gives 0 either way.
TEST(RenderStateCodes, CullWindingFlipsOnSurfaces) {
  g_RenderTargetActive = 1;
  EXPECT_EQ(ConvertCull(2), static_cast<uint32_t>(GL_CW));
  EXPECT_EQ(ConvertCull(1), static_cast<uint32_t>(GL_CCW));
  EXPECT_EQ(ConvertCull(0), 0u);
  g_RenderTargetActive = -1;
  EXPECT_EQ(ConvertCull(2), static_cast<uint32_t>(GL_CCW));
  EXPECT_EQ(ConvertCull(1), static_cast<uint32_t>(GL_CW));
  EXPECT_EQ(ConvertCull(3), 0u);
  // This test has no fixture, so it puts the global back itself for later tests.
  g_RenderTargetActive = 1;
}
}  // namespace
