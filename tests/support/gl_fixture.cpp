#include "support/gl_fixture.h"

#include <cstdlib>
#include <string>

#include "host/gl_context.h"
#include "support/test_window.h"

namespace {
// A GL error fails the running test. Compile and link failures reach the callback as errors of the shader
// compiler too; they are results that tests check, not GL errors.
void GLAPIENTRY OnDebugMessage(GLenum source, GLenum type, GLuint, GLenum, GLsizei length, const GLchar* message,
                               const void*) {
  if (type != GL_DEBUG_TYPE_ERROR || source == GL_DEBUG_SOURCE_SHADER_COMPILER) return;
  ADD_FAILURE() << "GL error: " << std::string(message, length > 0 ? static_cast<size_t>(length) : 0);
}

// Opens the context once; a failure to open it is fatal to every GL test of the binary.
bool EnsureContext(std::string& error) {
  static bool opened = false;
  static std::string openError;
  if (!opened && openError.empty()) {
    SelectSoftwareRasteriser();
    setenv("LP_NUM_THREADS", "2", 0);
    HostGLOptions options;
    options.width = kGLTestWidth;
    options.height = kGLTestHeight;
    options.debugContext = true;
    opened = HostGL_OpenHeadless(options, openError);
    if (opened && epoxy_has_gl_extension("GL_KHR_debug")) {
      glEnable(GL_DEBUG_OUTPUT);
      glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
      glDebugMessageCallback(OnDebugMessage, nullptr);
    }
  }
  error = openError;
  return opened;
}
}  // namespace

void GLTest::SetUp() {
  std::string error;
  ASSERT_TRUE(EnsureContext(error)) << "no headless GL context: " << error;
  ResetGLState();
}

void GLTest::TearDown() {
  for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
    ADD_FAILURE() << "GL error pending at the end of the test: 0x" << std::hex << error;
  ResetGLState();
}

void GLTest::ResetGLState() {
  glUseProgram(0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  GLint units = 0;
  glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
  for (GLint unit = units > 8 ? 7 : units - 1; unit >= 0; --unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  for (GLenum cap : {GL_BLEND, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_SCISSOR_TEST, GL_CULL_FACE, GL_DITHER})
    glDisable(cap);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glViewport(0, 0, kGLTestWidth, kGLTestHeight);
  glClearColor(0, 0, 0, 0);
  glClearDepth(1.0);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}
