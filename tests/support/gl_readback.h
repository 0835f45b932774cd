#pragma once
// Reading pixels back from the current GL context (main thread). Rectangles are given in the framebuffer's
// own pixels and come back top row first:
// - the default framebuffer (0): the top row is the window's top, so GL rows are read bottom-up and flipped;
// - a framebuffer object or texture: the first row is GL row y (texture row 0), which is where the renderer
//   keeps an image's top row in its textures and render targets.
// Each helper restores the read framebuffer and pack alignment it changes.
#include <cstdint>
#include <vector>

#include "gfx/gl.h"
#include "support/rgba_image.h"

RgbaImage ReadFramebufferRgba(GLuint framebuffer, int x, int y, int width, int height);
// Level `level` of a 2D texture, whole.
RgbaImage ReadTextureRgba(GLuint texture, int level = 0);
// Depth values 0..1 and stencil values of a rectangle, in the same row order as ReadFramebufferRgba.
std::vector<float> ReadFramebufferDepth(GLuint framebuffer, int x, int y, int width, int height);
std::vector<uint8_t> ReadFramebufferStencil(GLuint framebuffer, int x, int y, int width, int height);

// The sizes of the default framebuffer's alpha, depth and stencil buffers in the current context.
struct FramebufferBits {
  int alpha, depth, stencil;
};
FramebufferBits DefaultFramebufferBits();
