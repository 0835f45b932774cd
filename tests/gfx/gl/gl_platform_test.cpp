// The OpenGL platform layer as the tests see it: the headless context, readback of colour, depth, stencil
// and textures, the call recorder and golden images.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "gfx/display_state.h"
#include "gfx/gl_info.h"
#include "platform/window_handles.h"
#include "support/gl_call_recorder.h"
#include "support/gl_fixture.h"
#include "support/gl_readback.h"
#include "support/golden_image.h"

namespace {
// Compiles one shader stage and records a non-fatal failure, with the source text, if compilation
// fails. It still returns the handle, so the caller attaches, links and deletes it as usual.
GLuint Compile(GLenum kind, const char* source) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  EXPECT_EQ(ok, GL_TRUE) << source;
  return shader;
}

// A GLSL 1.20 program drawing `in_Position` (clip space) in the colour `in_Colour`.
GLuint ColourProgram() {
  const char* vertex =
      "#version 120\n"
      "attribute vec2 in_Position;\nattribute vec4 in_Colour;\nvarying vec4 v_colour;\n"
      "void main() { v_colour = in_Colour; gl_Position = vec4(in_Position, 0.0, 1.0); }\n";
  const char* fragment =
      "#version 120\nvarying vec4 v_colour;\nvoid main() { gl_FragColor = v_colour; }\n";
  // The attribute locations are bound before glLinkProgram because bindings only take effect at
  // link time. DrawTriangles relies on position being at 0 and colour at 1.
  GLuint program = glCreateProgram();
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex), fs = Compile(GL_FRAGMENT_SHADER, fragment);
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glBindAttribLocation(program, 0, "in_Position");
  glBindAttribLocation(program, 1, "in_Colour");
  glLinkProgram(program);
  // Deleting the shaders after linking only flags them. They live on while attached, so the
  // program keeps working, and glDeleteProgram later frees all three.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  EXPECT_EQ(ok, GL_TRUE);
  return program;
}

// Interleaved 24-byte vertex: two clip-space coordinates, then an RGBA colour with channels from 0
// to 1.
struct Vertex {
  float x, y;
  float r, g, b, a;
};

// Draws triangles from client memory with the colour program (attributes 0 and 1).
void DrawTriangles(GLuint program, const std::vector<Vertex>& vertices) {
  glUseProgram(program);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  // The pointers are addresses inside the vector, so it must be non-empty (vertices[0]) and stay
  // alive until glDrawArrays has read it. The stride of sizeof(Vertex) steps from one vertex's
  // fields to the next.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), &vertices[0].x);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), &vertices[0].r);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
  // Disabling both arrays and unbinding the program afterwards leaves later GL code in the test
  // with the default state.
  glDisableVertexAttribArray(0);
  glDisableVertexAttribArray(1);
  glUseProgram(0);
}

// A 64 x 32 colour target with a depth-stencil renderbuffer, bound and cleared to transparent black.
class Target {
 public:
  // Only the minifying filter is set, to one that needs no mipmaps, so the single-level texture is
  // complete if it is ever sampled. The constructor leaves the framebuffer bound, so draws that
  // follow land in this target.
  Target(int width = 64, int height = 32) : width(width), height(height) {
    glGenTextures(1, &colour);
    glBindTexture(GL_TEXTURE_2D, colour);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    // The viewport matches the target, so clip space from -1 to 1 covers all its pixels. For
    // example, x = 0 falls at pixel column 32 of 64.
    glViewport(0, 0, width, height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  }
  // Rebinding framebuffer 0 before deleting means later reads and draws go to the window again.
  ~Target() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &depthStencil);
    glDeleteTextures(1, &colour);
  }
  RgbaImage Read() const { return ReadFramebufferRgba(framebuffer, 0, 0, width, height); }

  int width, height;
  GLuint colour = 0, depthStencil = 0, framebuffer = 0;
};

using GLPlatformTest = GLTest;

// The strings are printed so a log shows which GL implementation ran. The depth and stencil sizes
// are those of the default framebuffer.
TEST_F(GLPlatformTest, ContextIsSoftwareGLWithDepthAndStencil) {
  std::cout << "GL_VERSION: " << GL_VersionString() << "\nGL_RENDERER: " << GL_RendererString()
            << "\nGLSL: " << GL_GLSLVersionString() << "\n";
  EXPECT_NE(std::string(GL_RendererString()), "");
  EXPECT_GE(GL_Version(), 21);
  EXPECT_GE(GL_GLSLVersion(), 120);
  GLint depth = 0, stencil = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depth);
  glGetIntegerv(GL_STENCIL_BITS, &stencil);
  EXPECT_EQ(depth, 24);
  EXPECT_EQ(stencil, 8);
  EXPECT_TRUE(GL_HasExtension("GL_KHR_debug"));
  EXPECT_FALSE(GL_HasExtension("GL_KHR"));  // a prefix of a name is no extension
  EXPECT_FALSE(GL_HasExtension(nullptr));
  EXPECT_NE(g_pHostGLContext, nullptr);
  EXPECT_EQ(g_pHostWindow, nullptr);
  EXPECT_EQ(g_DeviceWidth, kGLTestWidth);
  EXPECT_EQ(g_DeviceHeight, kGLTestHeight);
}

TEST_F(GLPlatformTest, GLErrorsFailTheTest) {
  // 0xDEAD is no capability, so GL raises GL_INVALID_ENUM. The fixture's error check must turn
  // that into exactly one non-fatal failure whose message contains "GL error".
  EXPECT_NONFATAL_FAILURE(glEnable(0xDEAD), "GL error");
  // The error is also pending for glGetError, which TearDown checks; take it here.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
}

TEST_F(GLPlatformTest, ClearReadsBackExactly) {
  glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  const RgbaImage image = ReadFramebufferRgba(0, 0, 0, kGLTestWidth, kGLTestHeight);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      ASSERT_EQ(image.Pixel(x, y), (std::array<uint8_t, 4>{255, 0, 0, 255})) << x << "," << y;
}

TEST_F(GLPlatformTest, DefaultFramebufferReadsTopRowFirst) {
  // Only the window's top 10 rows (GL's highest rows) are cleared to green.
  glEnable(GL_SCISSOR_TEST);
  // GL counts rows from the bottom, so rows kGLTestHeight - 10 and up are the window's top ten.
  glScissor(0, kGLTestHeight - 10, kGLTestWidth, 10);
  glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  // This reads the 2 x 2 block at column 4, window rows 9 and 10. Row 9 is the last green row and
  // row 10 the first outside the scissor, so a correct top-first read gives green over untouched.
  const RgbaImage top = ReadFramebufferRgba(0, 4, 9, 2, 2);
  EXPECT_EQ(top.Pixel(0, 0), (std::array<uint8_t, 4>{0, 255, 0, 255}));
  EXPECT_EQ(top.Pixel(1, 1), (std::array<uint8_t, 4>{0, 0, 0, 0}));
}

TEST_F(GLPlatformTest, TrianglePairCoversLeftHalfAndRecorderCountsDraws) {
  Target target;
  GLuint program = ColourProgram();
  // The triangles span clip x from -1 to 0, which is pixel columns 0 to 31 of the 64-wide target.
  const float r = 0.2f, g = 0.4f, b = 0.6f, a = 1.0f;  // 51, 102, 153 exactly
  const std::vector<Vertex> first = {{-1, -1, r, g, b, a}, {0, -1, r, g, b, a}, {0, 1, r, g, b, a}};
  const std::vector<Vertex> second = {{-1, -1, r, g, b, a}, {0, 1, r, g, b, a}, {-1, 1, r, g, b, a}};
  {
    // The recorder counts only while it is in scope. Each entry of calls holds mode, first and
    // count.
    GLCallRecorder<&epoxy_glDrawArrays> draws;
    DrawTriangles(program, first);
    DrawTriangles(program, second);
    ASSERT_EQ(draws.Count(), 2u);
    EXPECT_EQ(std::get<0>(draws.calls[1]), static_cast<GLenum>(GL_TRIANGLES));
    EXPECT_EQ(std::get<2>(draws.calls[1]), 3);
  }
  glDeleteProgram(program);

  const RgbaImage image = target.Read();
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // The right half keeps the transparent black the Target constructor cleared it to.
      const std::array<uint8_t, 4> want = x < 32 ? std::array<uint8_t, 4>{51, 102, 153, 255}
                                                 : std::array<uint8_t, 4>{0, 0, 0, 0};
      ASSERT_EQ(image.Pixel(x, y), want) << x << "," << y;
    }
  }
}

TEST_F(GLPlatformTest, RecorderForwardsAndUnhooks) {
  decltype(epoxy_glGetError) hooked = nullptr;
  {
    // While the recorder lives, the entry point is its hook. Each call is forwarded, so the real
    // GL_NO_ERROR comes back, and it is also counted.
    GLCallRecorder<&epoxy_glGetError> errors;
    hooked = epoxy_glGetError;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(errors.Count(), 2u);
    EXPECT_EQ(epoxy_glGetError, hooked);  // still hooked after the first call resolved the entry
  }
  // Once the recorder is destroyed, the entry point no longer equals the hook, and calls still
  // reach GL.
  EXPECT_NE(epoxy_glGetError, hooked);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLPlatformTest, DepthStencilAndTextureReadback) {
  Target target(8, 4);
  glClearDepth(0.25);
  glClearStencil(7);
  glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  // The 24-bit depth buffer holds 0.25 only to within its precision, hence the tolerance. Stencil
  // is exact.
  for (float depth : ReadFramebufferDepth(target.framebuffer, 0, 0, 8, 4)) ASSERT_NEAR(depth, 0.25f, 1e-6f);
  for (uint8_t stencil : ReadFramebufferStencil(target.framebuffer, 0, 0, 8, 4)) ASSERT_EQ(stencil, 7);

  // Three distinct pixels of a 3 x 1 texture come back in upload order (odd width: no row padding).
  const uint8_t texels[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // The 12 bytes are three RGBA texels in a single row.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 3, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
  glBindTexture(GL_TEXTURE_2D, 0);
  const RgbaImage image = ReadTextureRgba(texture);
  glDeleteTextures(1, &texture);
  ASSERT_EQ(image.width, 3);
  ASSERT_EQ(image.height, 1);
  EXPECT_EQ(image.pixels, std::vector<uint8_t>(std::begin(texels), std::end(texels)));
}

// A 64 x 32 (2048-pixel) picture with interpolated colours, so the golden follows the rasteriser.
RgbaImage GradientPicture() {
  Target target;
  GLuint program = ColourProgram();
  DrawTriangles(program, {{-1, -1, 1, 0, 0, 1}, {1, -1, 0, 1, 0, 1}, {0, 1, 0, 0, 1, 1}});
  glDeleteProgram(program);
  return target.Read();
}

TEST_F(GLPlatformTest, GoldenToleranceAndBudget) {
  const RgbaImage picture = GradientPicture();
  ASSERT_EQ(picture.width * picture.height, 2048);
  ASSERT_TRUE(MatchesGolden(picture, "gradient_triangle"));
  if (getenv("METEORAX_UPDATE_GOLDENS") != nullptr) GTEST_SKIP() << "goldens are being written";

  RgbaImage oneLevel = picture;
  // Every channel moves by one level, with 255 moving down to 254 so nothing wraps. The default
  // tolerance must absorb this.
  for (uint8_t& channel : oneLevel.pixels) channel = channel == 255 ? 254 : channel + 1;
  EXPECT_TRUE(MatchesGolden(oneLevel, "gradient_triangle"));

  RgbaImage onePixel = picture;
  // One pixel's green channel moves by 3, down or up depending on its value, so it never leaves 0
  // to 255.
  onePixel.At(10, 20)[1] = static_cast<uint8_t>(onePixel.At(10, 20)[1] < 128 ? onePixel.At(10, 20)[1] + 3
                                                                                 : onePixel.At(10, 20)[1] - 3);
  // Removing any old diff file means the checks below show whether this run writes one.
  std::filesystem::remove(GoldenOutputPath("gradient_triangle", "diff"));
  EXPECT_TRUE(MatchesGolden(onePixel, "gradient_triangle"));  // 1 of 2048 is within 0.1 %
  EXPECT_FALSE(std::filesystem::exists(GoldenOutputPath("gradient_triangle", "diff")));
  // A zero budget lets no pixel differ beyond the tolerance, so the single changed pixel fails the
  // match. The failure leaves diff and actual images behind.
  const ::testing::AssertionResult strict = MatchesGolden(onePixel, "gradient_triangle", {.budget = 0.0});
  EXPECT_FALSE(strict);
  EXPECT_NE(std::string(strict.message()).find("1 of 2048 pixels differ"), std::string::npos) << strict.message();
  EXPECT_TRUE(std::filesystem::exists(GoldenOutputPath("gradient_triangle", "diff")));
  EXPECT_TRUE(std::filesystem::exists(GoldenOutputPath("gradient_triangle", "actual")));
  // A tolerance of 3 covers the change of 3, so even a zero budget passes.
  EXPECT_TRUE(MatchesGolden(onePixel, "gradient_triangle", {.tolerance = 3, .budget = 0.0}));

  // A golden recorded on another rasteriser fails whatever its pixels, saying how to regenerate it. (That
  // golden is a fixture: update mode never reaches this line, so it is never rewritten.)
  const ::testing::AssertionResult other = MatchesGolden(RgbaImage(2, 2), "made_by_another_renderer");
  EXPECT_FALSE(other);
  EXPECT_NE(std::string(other.message()).find("\"another rasteriser\""), std::string::npos) << other.message();
  EXPECT_NE(std::string(other.message()).find("METEORAX_UPDATE_GOLDENS=1"), std::string::npos);

  RgbaImage smaller(32, 32);
  // A picture whose size differs from the golden fails, and so does comparing against a golden
  // that does not exist.
  EXPECT_FALSE(MatchesGolden(smaller, "gradient_triangle"));
  EXPECT_FALSE(MatchesGolden(picture, "no_such_golden"));
}
}  // namespace
