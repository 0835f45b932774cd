// Sending recorded render and sampler states to GL at a flush.
#include <gtest/gtest.h>

#include <tuple>

#include "gfx/graphics_flush.h"
#include "gfx/render_setters.h"
#include "gfx/render_state_gl.h"
#include "renderer_gl_fixture.h"
#include "support/gl_call_recorder.h"

namespace {
using RenderStateFlushTest = RendererGLTest;

// Reads one integer from GL itself, so the tests check what GL holds rather than what the state
// manager recorded.
GLint Integer(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

// GL's blend is already on (value 1), so a value that is changed and then changed back before the
// flush must leave nothing dirty and send no GL call.
TEST_F(RenderStateFlushTest, ToggleBackToTheSentValueCostsNothing) {
  GLCallRecorder<&epoxy_glEnable> enables;
  GLCallRecorder<&epoxy_glDisable> disables;
  GLCallRecorder<&epoxy_glBlendFuncSeparate> blends;
  // 0 differs from what GL holds, so the manager becomes dirty.
  g_States.SetRenderState(eRS_AlphaBlendEnable, 0);
  EXPECT_TRUE(g_States.IsDirty());
  g_States.SetRenderState(eRS_AlphaBlendEnable, 1);
  // The blend mode is likewise set and returned to the value already sent; the test expects this
  // to leave nothing dirty as well.
  GR_D3D_Set_Blend(1);
  GR_D3D_Set_Blend(0);
  EXPECT_FALSE(g_States.IsDirty());
  Graphics::Flush();
  // The recorders count only the calls made since they were built at the top of the test, so the
  // sum is zero only if the flush sent nothing.
  EXPECT_EQ(enables.Count() + disables.Count() + blends.Count(), 0u);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
}

// Each mode passed to GR_D3D_Set_Blend gives separate colour and alpha factors; mode 3, for
// example, gives GL_ONE_MINUS_SRC_COLOR for colour but GL_ONE_MINUS_SRC_ALPHA for alpha.
TEST_F(RenderStateFlushTest, BlendModesSendAllFourFactors) {
  struct Case {
    int mode;
    GLenum src, dest, srcAlpha, destAlpha;
  };
  const Case cases[] = {
      {1, GL_SRC_ALPHA, GL_ONE, GL_SRC_ALPHA, GL_ONE},
      {3, GL_ZERO, GL_ONE_MINUS_SRC_COLOR, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA},
      {2, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
  };
  for (const Case& c : cases) {
    // Built inside the loop, so each case sees only its own calls, and back() is the last one
    // sent.
    GLCallRecorder<&epoxy_glBlendFuncSeparate> blends;
    GR_D3D_Set_Blend(c.mode);
    Graphics::Flush();
    ASSERT_FALSE(blends.calls.empty()) << c.mode;
    EXPECT_EQ(blends.calls.back(), std::make_tuple(c.src, c.dest, c.srcAlpha, c.destAlpha)) << c.mode;
    // The first and last factors are also read back from GL, to show the call reached the context.
    EXPECT_EQ(Integer(GL_BLEND_SRC_RGB), static_cast<GLint>(c.src));
    EXPECT_EQ(Integer(GL_BLEND_DST_ALPHA), static_cast<GLint>(c.destAlpha));
  }
}

// The stored values are translated to GL enums at the flush: ZFunc 8 gives GL_ALWAYS, stencil ops
// 4 and 7 both give GL_INCR, 3 gives GL_REPLACE, StencilFunc 6 gives GL_NOTEQUAL, and colour mask
// 1 | 4 enables only red and blue.
TEST_F(RenderStateFlushTest, TranslatedStatesReachGL) {
  g_States.SetRenderState(eRS_ZEnable, 1);
  g_States.SetRenderState(eRS_ZFunc, 8);
  g_States.SetRenderState(eRS_ZWriteEnable, 0);
  g_States.SetRenderState(eRS_ColorWriteEnable, 1 | 4);
  g_States.SetRenderState(eRS_StencilEnable, 1);
  g_States.SetRenderState(eRS_StencilFail, 4);
  g_States.SetRenderState(eRS_StencilZFail, 7);
  g_States.SetRenderState(eRS_StencilPass, 3);
  g_States.SetRenderState(eRS_StencilFunc, 6);
  g_States.SetRenderState(eRS_StencilRef, 5);
  g_States.SetRenderState(eRS_StencilMask, 0x0F);
  g_States.SetRenderState(eRS_StencilWriteMask, 0x3C);
  g_States.SetRenderState(eRS_FogColor, 0x00FF8000);
  g_States.SetRenderState(eRS_AlphaRef, 77);
  g_States.SetRenderState(eRS_AlphaTestEnable, 1);
  g_States.SetRenderState(eRS_SrcBlend, 14);  // no GL meaning: zero
  Graphics::Flush();
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_ALWAYS);
  GLboolean depthMask = GL_TRUE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
  EXPECT_EQ(depthMask, GL_FALSE);
  GLboolean colourMask[4] = {};
  glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
  EXPECT_EQ(colourMask[0], GL_TRUE);
  EXPECT_EQ(colourMask[1], GL_FALSE);
  EXPECT_EQ(colourMask[2], GL_TRUE);
  EXPECT_EQ(colourMask[3], GL_FALSE);
  EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));
  EXPECT_EQ(Integer(GL_STENCIL_FAIL), GL_INCR);
  EXPECT_EQ(Integer(GL_STENCIL_PASS_DEPTH_FAIL), GL_INCR);
  EXPECT_EQ(Integer(GL_STENCIL_PASS_DEPTH_PASS), GL_REPLACE);
  EXPECT_EQ(Integer(GL_STENCIL_FUNC), GL_NOTEQUAL);
  EXPECT_EQ(Integer(GL_STENCIL_REF), 5);
  EXPECT_EQ(Integer(GL_STENCIL_VALUE_MASK), 0x0F);
  EXPECT_EQ(Integer(GL_STENCIL_WRITEMASK), 0x3C);
  EXPECT_EQ(Integer(GL_BLEND_SRC_RGB), GL_ZERO);
  // Fog colour 0x00FF8000 unpacks, by these expectations, in the order 0x00, 0x80, 0xFF, with
  // alpha 1.0 even though the top byte is zero.
  EXPECT_FLOAT_EQ(g_FogCol[0], 0.0f);
  EXPECT_FLOAT_EQ(g_FogCol[1], 128.0f / 255.0f);
  EXPECT_FLOAT_EQ(g_FogCol[2], 1.0f);
  EXPECT_FLOAT_EQ(g_FogCol[3], 1.0f);
  // Alpha reference and alpha test are kept in globals, not in GL state.
  EXPECT_EQ(g_AlphaRef, 77);
  EXPECT_TRUE(g_AlphaTestEnable);
}

// Returning stage 1 to GL's value clears only that stage's entry; stage 7's pending change must
// keep the manager dirty.
TEST_F(RenderStateFlushTest, PendingSamplerChangeOfStageSevenSurvivesAnotherStageReturning) {
  g_States.SetSamplerState(1, eSS_MinFilter, 0);
  g_States.SetSamplerState(7, eSS_AddressU, 1);
  g_States.SetSamplerState(1, eSS_MinFilter, 1);  // back to what GL has
  EXPECT_FALSE(g_States.IsSamplerStateDirty(1, eSS_MinFilter));
  EXPECT_TRUE(g_States.IsSamplerStateDirty(7, eSS_AddressU));
  EXPECT_TRUE(g_States.IsDirty());
  // Until the flush the global still holds the old wrap mode.
  EXPECT_EQ(g_TextureWrapModeU[7], 0);
  const int32_t before = g_TexParamUpdateID;
  Graphics::Flush();
  EXPECT_EQ(g_TextureWrapModeU[7], 1);
  EXPECT_EQ(g_TexParamUpdateID, before + 1);  // one sampler state sent
  EXPECT_FALSE(g_States.IsDirty());
}

// Force sends every render state whether dirty or not. The four blend states are sent in order, so
// each call adds one factor to those already sent: 2 gives GL_ONE, 1 gives GL_ZERO, 9 gives
// GL_DST_ALPHA, and 10 gives GL_ONE_MINUS_DST_ALPHA.
TEST_F(RenderStateFlushTest, ForceSendsEveryRenderStateInOrderAndStageZeroSamplers) {
  g_States.SetRenderState(eRS_SrcBlend, 2);
  g_States.SetRenderState(eRS_DestBlend, 1);
  g_States.SetRenderState(eRS_SrcBlendAlpha, 9);
  g_States.SetRenderState(eRS_DestBlendAlpha, 10);
  g_States.SetSamplerState(3, eSS_MagFilter, 0);
  glDisable(GL_BLEND);  // behind the manager's back: only Force repairs it
  const int32_t before = g_TexParamUpdateID;
  GLCallRecorder<&epoxy_glBlendFuncSeparate> blends;
  g_States.Force();
  using Call = decltype(blends)::Call;
  const std::vector<Call> expected = {
      {GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
      {GL_ONE, GL_ZERO, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
      {GL_ONE, GL_ZERO, GL_DST_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
      {GL_ONE, GL_ZERO, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA},
  };
  EXPECT_EQ(blends.calls, expected);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_EQ(g_TexParamUpdateID, before + 11);  // stage 0's ten and the pending one of stage 3
  EXPECT_EQ(g_TextureFilterMag[3], 0);
  EXPECT_FALSE(g_States.IsDirty());

  blends.Clear();
  g_States.Force();  // nothing pending: still every render state
  EXPECT_EQ(blends.Count(), 4u);
  // With nothing pending, only stage 0's ten sampler states are added: 11 + 10 = 21.
  EXPECT_EQ(g_TexParamUpdateID, before + 21);
}

// The front face flips with the target. Mode 2 means GL_CCW on a surface and GL_CW on the default
// framebuffer, mode 1 the reverse, and the culled face stays GL_BACK.
TEST_F(RenderStateFlushTest, CullFrontFaceDependsOnTheRenderTarget) {
  Texture* surface = Graphics::CreateTexture(8, 8, 1, eTextureFlags_RenderTarget, eTextureFormat_RGBA8);
  struct Case {
    uint32_t mode;
    bool onSurface;
    GLenum front;
  };
  for (const Case& c : {Case{2, true, GL_CCW}, Case{2, false, GL_CW}, Case{1, true, GL_CW}, Case{1, false, GL_CCW}}) {
    if (c.onSurface) {
      // Saving first lets RestoreRenderTarget return to the default target after each case.
      ASSERT_TRUE(Graphics::SaveRenderTarget());
      ASSERT_TRUE(Graphics::SetRenderTarget(0, surface));
    }
    // This setter reaches GL at once; the checks follow with no flush.
    Graphics::SetRenderState(eRS_CullMode, c.mode);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(Integer(GL_FRONT_FACE), static_cast<GLint>(c.front)) << c.mode << " " << c.onSurface;
    EXPECT_EQ(Integer(GL_CULL_FACE_MODE), GL_BACK);
    if (c.onSurface) {
      ASSERT_TRUE(Graphics::RestoreRenderTarget());
    }
  }
  // After every save, set and restore, the count is back at 1.
  EXPECT_EQ(g_RenderTargetActive, 1);
  // Mode 0 turns culling off.
  Graphics::SetRenderState(eRS_CullMode, 0);
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
}
}  // namespace
