/*
 * Builds and manages an offscreen framebuffer: an RGBA8 colour texture plus one packed
 * depth-stencil renderbuffer attached at both the depth and stencil points. The constructor
 * truncates the size and calls create. create first releases any earlier objects, checks the size
 * against the driver's limits, and saves and restores the framebuffer and renderbuffer bindings
 * around the build. Every bind and save method does nothing while bOk_ is false, so a failed build
 * leaves an empty target. saveToPNGNamed reads the colour attachment back, flips it so the top row
 * comes first and writes it through SafeFileWriter.
 */
#include "host/gl_render_target.h"

#include <algorithm>
#include <vector>

#include "core/console.h"
#include "data/safe_file_writer.h"
#include "gfx/gl.h"
#include "gfx/image_png_write.h"
#include "gfx/render_target.h"
#include "gfx/texture_binding.h"

namespace {
// Restores the framebuffer and renderbuffer bindings a block changes behind the renderer's back.
class BindingScope {
 public:
  // Captures both bindings at construction; the destructor puts them back even when the enclosing
  // block returns early.
  BindingScope() {
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer_);
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbuffer_);
  }
  ~BindingScope() {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer_));
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(renderbuffer_));
  }
  BindingScope(const BindingScope&) = delete;
  BindingScope& operator=(const BindingScope&) = delete;

 private:
  GLint framebuffer_ = 0, renderbuffer_ = 0;
};

// Takes the smaller of the renderbuffer and texture limits, since both objects get the same size.
// With limits of 16384 and 8192, an 8193 x 100 target fails, as does any side of 0.
bool FitsRenderbuffer(int width, int height) {
  GLint largest = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
  GLint texture = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
  if (texture < largest) largest = texture;
  return width > 0 && height > 0 && width <= largest && height <= largest;
}

bool WriteToSaver(void* context, const unsigned char* bytes, size_t count) {
  return static_cast<SafeFileWriter*>(context)->Write(bytes, count);
}
}  // namespace

// Sizes at or above 2^31 - 1, negative sizes and NaN all become 0, which create then refuses;
// 1920.7 becomes 1920.
GLRenderTarget::GLRenderTarget(double width, double height)
    : width_(width > 0 && width < 2147483647.0 ? static_cast<int>(width) : 0),
      height_(height > 0 && height < 2147483647.0 ? static_cast<int>(height) : 0) {
  create();
}

GLRenderTarget::~GLRenderTarget() { Release(); }

// Calling it again does nothing more: each name is zeroed after deletion, and bOk_ drops so the
// bind and save methods turn into no-ops.
void GLRenderTarget::Release() {
  if (renderBuffer_ != 0) glDeleteFramebuffers(1, &renderBuffer_);
  if (textureName_ != 0) {
    glDeleteTextures(1, &textureName_);
    SetLastTextureDirty();
  }
  if (depthTextureName_ != 0) glDeleteRenderbuffers(1, &depthTextureName_);
  renderBuffer_ = textureName_ = depthTextureName_ = 0;
  bOk_ = false;
}

bool GLRenderTarget::create() {
  Release();
  if (!FitsRenderbuffer(width_, height_)) {
    // GL would refuse the storage; report it the way an incomplete framebuffer is reported.
    dbg_csol->Output("Ooops frame buffer Kaput 0x%04x (%d)\n", 0u, 0);
    return false;
  }
  // The steps below rebind both the framebuffer and the renderbuffer; this restores the caller's
  // bindings when create returns.
  BindingScope restore;

  glGenTextures(1, &textureName_);
  glBindTexture(GL_TEXTURE_2D, textureName_);
  SetLastTextureDirty();
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);

  glGenRenderbuffers(1, &depthTextureName_);
  glBindRenderbuffer(GL_RENDERBUFFER, depthTextureName_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);

  glGenFramebuffers(1, &renderBuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, renderBuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textureName_, 0);
  // This first check runs before any depth attachment, so its message only reports; the result
  // that counts is the second check.
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE)
    dbg_csol->Output("Frame buffer error prior to depth generation 0x%04x (%d)\n", status,
                     static_cast<int>(status));

  // The packed buffer serves both attachment points; GL 3.0 names the pair as one.
  if (epoxy_gl_version() >= 30) {
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              depthTextureName_);
  } else {
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthTextureName_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthTextureName_);
  }
  status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  bOk_ = status == GL_FRAMEBUFFER_COMPLETE;
  if (!bOk_) dbg_csol->Output("Ooops frame buffer Kaput 0x%04x (%d)\n", status, static_cast<int>(status));
  return bOk_;
}

void GLRenderTarget::unbindRenderTarget() {
  if (bOk_) bindFBO(0, -1, -1);
}

void GLRenderTarget::bindTexture() {
  if (!bOk_) return;
  glBindTexture(GL_TEXTURE_2D, textureName_);
  SetLastTextureDirty();
}

void GLRenderTarget::unbindTexture() {
  if (!bOk_) return;
  glBindTexture(GL_TEXTURE_2D, 0);
  SetLastTextureDirty();
}

bool GLRenderTarget::saveToPNGNamed(const char* path) {
  if (!bOk_ || path == nullptr) return false;
  // Pack alignment 1 below makes each row exactly width * 4 bytes, so a 3-pixel-wide target reads
  // 12 bytes per row with no padding.
  const size_t row = static_cast<size_t>(width_) * 4;
  std::vector<unsigned char> pixels(row * static_cast<size_t>(height_));
  {
    // The read framebuffer and pack alignment are saved and put back, so the renderer's state is
    // unchanged after the read.
    GLint readFramebuffer = 0, packAlignment = 4;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, renderBuffer_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
  }
  // GL's first row is the bottom one; the file's is the top one.
  std::vector<unsigned char> flipped(pixels.size());
  // Row y of the file takes GL row height-1-y: with height 4, file row 0 is GL row 3.
  for (int y = 0; y < height_; ++y)
    std::copy_n(pixels.data() + static_cast<size_t>(height_ - 1 - y) * row, row,
                flipped.data() + static_cast<size_t>(y) * row);
  SafeFileWriter writer;
  // If Begin fails, nothing is written. On an encode failure, Abandon leaves any earlier file at
  // the path in place.
  if (!writer.Begin(path)) return false;
  if (!EncodePNG32(flipped.data(), width_, height_, WriteToSaver, &writer)) {
    writer.Abandon();
    return false;
  }
  return writer.Commit();
}
