/*
 * Reads colour, depth and stencil rectangles and whole texture levels back into CPU buffers, top
 * row first. ReadRows does the work for all three framebuffer readers. A ReadBinding object binds
 * the read framebuffer and a pack alignment of 1 for the read, and restores both when it goes out
 * of scope. For framebuffer 0 the rows are then flipped in place. ReadTextureRgba and
 * DefaultFramebufferBits save and restore the bindings they change by hand.
 */
#include "support/gl_readback.h"

#include <cstring>

#include "gfx/display_state.h"

namespace {
// Binds `framebuffer` for reading and a pack alignment of 1 for the life of the object.
class ReadBinding {
 public:
  explicit ReadBinding(GLuint framebuffer) {
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousFramebuffer_);
    glGetIntegerv(GL_PACK_ALIGNMENT, &previousAlignment_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    // Alignment 1 keeps rows tightly packed, so a 3-pixel stencil row takes 3 bytes instead of
    // being padded to 4, which matches the vector's size.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
  }
  ~ReadBinding() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer_));
    glPixelStorei(GL_PACK_ALIGNMENT, previousAlignment_);
  }

 private:
  GLint previousFramebuffer_ = 0;
  GLint previousAlignment_ = 4;
};

// Reads a rectangle of `format`/`type` and puts its rows top first (flipped for the default framebuffer).
template <typename T>
std::vector<T> ReadRows(GLuint framebuffer, int x, int y, int width, int height, GLenum format, GLenum type,
                        int components) {
  std::vector<T> rows(static_cast<size_t>(width) * height * components);
  // A zero width or height gives an empty vector and makes no GL call.
  if (width <= 0 || height <= 0) return rows;
  ReadBinding binding(framebuffer);
  // GL rows count from the bottom; the default framebuffer is as high as the drawable the host reported.
  const int glY = framebuffer == 0 ? g_DeviceHeight - (y + height) : y;
  // Example: with g_DeviceHeight 256, a rectangle at y 10 and height 20 is read from GL row 226
  // upward.
  glReadPixels(x, glY, width, height, format, type, rows.data());
  if (framebuffer == 0) {
    const size_t rowLength = static_cast<size_t>(width) * components;
    std::vector<T> row(rowLength);
    // Swaps the outermost rows through a one-row buffer and moves inward; with an odd height the
    // middle row stays where it is.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
      std::memcpy(row.data(), &rows[top * rowLength], rowLength * sizeof(T));
      std::memcpy(&rows[top * rowLength], &rows[bottom * rowLength], rowLength * sizeof(T));
      std::memcpy(&rows[bottom * rowLength], row.data(), rowLength * sizeof(T));
    }
  }
  return rows;
}
}  // namespace

RgbaImage ReadFramebufferRgba(GLuint framebuffer, int x, int y, int width, int height) {
  RgbaImage image(width, height);
  image.pixels = ReadRows<uint8_t>(framebuffer, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, 4);
  return image;
}

std::vector<float> ReadFramebufferDepth(GLuint framebuffer, int x, int y, int width, int height) {
  return ReadRows<float>(framebuffer, x, y, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, 1);
}

std::vector<uint8_t> ReadFramebufferStencil(GLuint framebuffer, int x, int y, int width, int height) {
  return ReadRows<uint8_t>(framebuffer, x, y, width, height, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, 1);
}

RgbaImage ReadTextureRgba(GLuint texture, int level) {
  GLint previousTexture = 0, previousAlignment = 4, width = 0, height = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
  glGetIntegerv(GL_PACK_ALIGNMENT, &previousAlignment);
  glBindTexture(GL_TEXTURE_2D, texture);
  // The size comes from GL, so a level that does not exist gives a 0 x 0 image and no read.
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
  RgbaImage image(width, height);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  if (width > 0 && height > 0) glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
  glPixelStorei(GL_PACK_ALIGNMENT, previousAlignment);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
  return image;
}

FramebufferBits DefaultFramebufferBits() {
  GLint framebuffer = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
  // These bit queries describe the bound framebuffer, so binding 0 first makes them report the
  // default one; the previous binding is put back afterwards.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  GLint alpha = 0, depth = 0, stencil = 0;
  glGetIntegerv(GL_ALPHA_BITS, &alpha);
  glGetIntegerv(GL_DEPTH_BITS, &depth);
  glGetIntegerv(GL_STENCIL_BITS, &stencil);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
  return {alpha, depth, stencil};
}
