// The framebuffer of a render-target texture: colour at attachment 0, depth (with stencil where the device
// has it) in renderbuffers, cleared to transparent black.
#include "core/console.h"
#include "gfx/display_state.h"
#include "gfx/gl.h"
#include "gfx/gl_capabilities.h"
#include "gfx/render_target.h"
#include "gfx/texture_upload.h"

namespace {
// The new renderbuffer is left bound; AttachDepthStencil unbinds it once all buffers are made.
int32_t NewRenderbuffer(GLenum storage, int width, int height) {
  GLuint name = 0;
  glGenRenderbuffers(1, &name);
  glBindRenderbuffer(GL_RENDERBUFFER, name);
  glRenderbufferStorage(GL_RENDERBUFFER, storage, width, height);
  return static_cast<int32_t>(name);
}

void AttachRenderbuffer(GLenum attachment, int32_t name) {
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, static_cast<GLuint>(name));
}

// Three layouts: one packed depth-stencil buffer at the combined attachment point; the same packed
// buffer attached twice, as depth and as stencil, where the combined point is unsupported; or
// separate depth, 24-bit if supported and else 16-bit, plus an 8-bit stencil only where supported,
// otherwise no stencil at all.
void AttachDepthStencil(Texture* texture, int width, int height) {
  if (g_SupportPackedDepthStencil) {
    texture->depthBuffer = NewRenderbuffer(GL_DEPTH24_STENCIL8, width, height);
    if (g_SupportDepthStencilAttachment) {
      AttachRenderbuffer(GL_DEPTH_STENCIL_ATTACHMENT, texture->depthBuffer);
    } else {
      AttachRenderbuffer(GL_DEPTH_ATTACHMENT, texture->depthBuffer);
      AttachRenderbuffer(GL_STENCIL_ATTACHMENT, texture->depthBuffer);
    }
  } else {
    texture->depthBuffer =
        NewRenderbuffer(g_Support24bitDepth ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16, width, height);
    AttachRenderbuffer(GL_DEPTH_ATTACHMENT, texture->depthBuffer);
    if (g_SupportSeparate8bitStencil) {
      texture->stencilBuffer = NewRenderbuffer(GL_STENCIL_INDEX8, width, height);
      dbg_csol->Output("StencilID: %d\n", texture->stencilBuffer);
      AttachRenderbuffer(GL_STENCIL_ATTACHMENT, texture->stencilBuffer);
    }
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

// Clears colour, depth and stencil of the bound framebuffer whatever the write masks are, then puts the
// masks, viewport and scissor back (these are outside the render-state manager's bookkeeping).
void ClearNewTarget(int width, int height) {
  GLboolean colourMask[4];
  GLboolean depthMask = GL_TRUE;
  GLint stencilMask = -1;
  glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
  glGetIntegerv(GL_STENCIL_WRITEMASK, &stencilMask);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFFFFFFFFu);

  // Viewport and scissor cover the whole new target, and the scissor test is off during the clear
  // so nothing limits it.
  glViewport(0, 0, width, height);
  glScissor(0, 0, width, height);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClearDepth(1.0);
  glDisable(GL_SCISSOR_TEST);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  // The scissor test is turned on afterwards whatever its earlier state, and viewport and scissor
  // are both set to the old_view_port_ values.
  glEnable(GL_SCISSOR_TEST);
  glViewport(old_view_port_x, old_view_port_y, old_view_port_w, old_view_port_h);
  glScissor(old_view_port_x, old_view_port_y, old_view_port_w, old_view_port_h);

  glColorMask(colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
  glDepthMask(depthMask);
  glStencilMask(static_cast<GLuint>(stencilMask));
}
}  // namespace

void _SetupRenderTargetFBO(Texture* texture, int width, int height) {
  // Without a GL texture there is nothing to attach, and texture->framebuffer keeps its value.
  if (texture->glName == kNoGLObject) return;
  BindTextureOutOfBand(static_cast<uint32_t>(texture->glName));
  // Linear filtering and edge clamping are set on the colour texture once, at creation.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  // Storing the name is what SetRenderTarget and isTextureBoundAsRenderTarget test to treat the
  // texture as a render target.
  texture->framebuffer = static_cast<int32_t>(framebuffer);
  DBG_BIND_FRAMEBUFFER(texture->framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, static_cast<GLuint>(texture->glName),
                         0);
  AttachDepthStencil(texture, width, height);

  // An incomplete framebuffer cannot be cleared; the target is kept either way.
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status == GL_FRAMEBUFFER_COMPLETE)
    ClearNewTarget(width, height);
  else
    dbg_csol->Output("CreateTexture(): Ooops frame buffer Kaput(1) 0x%04x (%d)\n", status, status);
  // Rebinds the current target's framebuffer; no stack level is touched, since every bind here
  // goes through DBG_BIND_FRAMEBUFFER rather than bindFBO.
  DBG_BIND_FRAMEBUFFER(g_CurrentFrameBuffer);
}
