#pragma once
// An offscreen target the view keeps at its render size: a framebuffer with an RGBA8 colour texture (linear
// filtering, clamped to the edges) and a packed 24-bit depth / 8-bit stencil renderbuffer. Needs the host's
// context current; owns its three GL objects.
#include <cstdint>

class GLRenderTarget {
 public:
  // initWithCGSize: stores the size (truncated to whole pixels) and builds the objects.
  GLRenderTarget(double width, double height);
  ~GLRenderTarget();
  GLRenderTarget(const GLRenderTarget&) = delete;
  GLRenderTarget& operator=(const GLRenderTarget&) = delete;

  // Builds the objects again and returns whether the framebuffer is complete. An incomplete one prints
  // "Frame buffer error prior to depth generation 0x%04x (%d)" or "Ooops frame buffer Kaput 0x%04x (%d)".
  bool create();

  // Drawing stays on the window's framebuffer: binding the target does nothing.
  void bindRenderTarget() {}
  // Binds the window's framebuffer (when the target is complete).
  void unbindRenderTarget();
  // Binds the colour texture / texture 0 on the active unit (when complete) and tells the renderer.
  void bindTexture();
  void unbindTexture();

  // Writes the target's pixels as an 8-bit RGBA PNG file, top row first, through the checked writer (an old
  // file at the path survives a failed save). False when the target is not complete or the file cannot be
  // written.
  bool saveToPNGNamed(const char* path);

  float width() const { return static_cast<float>(width_); }
  float height() const { return static_cast<float>(height_); }
  float aspectWbyH() const { return height_ != 0 ? width() / height() : 0.0f; }
  bool isOk() const { return bOk_; }
  uint32_t textureName() const { return textureName_; }
  uint32_t depthTextureName() const { return depthTextureName_; }
  uint32_t renderBuffer() const { return renderBuffer_; }

 private:
  void Release();

  int width_, height_;
  uint32_t textureName_ = 0;
  uint32_t depthTextureName_ = 0;  // the depth-stencil renderbuffer
  uint32_t renderBuffer_ = 0;      // the framebuffer
  bool bOk_ = false;
};
