// The gpu_* setters change wanted values only; GL follows at the next flush.
#include "draw/gpu_state_fixture.h"
#include "gfx/gl/renderer_gl_fixture.h"
#include "gfx/graphics_flush.h"

namespace {
class GpuStateGL : public RendererGLTest {
 protected:
  // Registers the gpu_* built-ins once for the whole suite, so that CallByName can find them by
  // name in every test.
  static void SetUpTestSuite() { RegisterGpuStateFunctions(); }
  // Calls a built-in with one real argument and no self or other instance. The result is freed at
  // once because only its effect on GL is checked.
  static void Call(const char* name, double value) {
    ArgList args{MakeReal(value)};
    RValue r = CallByName(name, nullptr, nullptr, args);
    FREE_RValue(&r);
  }
  // Queries the GL context directly, so the checks see what GL holds rather than the wanted state.
  static GLint Integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
  }
};

TEST_F(GpuStateGL, BlendAndDepthReachGLAtTheFlush) {
  Call("gpu_set_blendmode", 1);
  Call("gpu_set_zfunc", 3);
  // Still the defaults: normal blending, less-or-equal depth.
  EXPECT_EQ(Integer(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
  EXPECT_EQ(Integer(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
  EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_LEQUAL);

  // The flush applies the wanted state. Blend mode 1 becomes source alpha over one for both colour
  // and alpha, and z function 3 becomes GL_EQUAL.
  Graphics::Flush();
  EXPECT_EQ(Integer(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
  EXPECT_EQ(Integer(GL_BLEND_DST_RGB), GL_ONE);
  EXPECT_EQ(Integer(GL_BLEND_SRC_ALPHA), GL_SRC_ALPHA);
  EXPECT_EQ(Integer(GL_BLEND_DST_ALPHA), GL_ONE);
  EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_EQUAL);
  EXPECT_FALSE(g_States.IsDirty());
}
}  // namespace
