/*
 * Holds the render-buffer stack in globals and switches GL framebuffers to follow it. bindFBO, the
 * push, pop, top and count functions and the Graphics calls first make sure initRenderBufferStack
 * has run. SaveRenderTarget pushes a copy of the current level, and SetRenderTarget then binds a
 * render-target texture's framebuffer into that level (slot 0) or attaches textures at slots 1 and
 * up. RestoreRenderTarget detaches those slots and binds the level below. Binding a texture's
 * framebuffer sets g_RenderTargetActive to -1, which ConvertCull reads to flip the winding, and
 * restoring to level 1 or 0 sets it back to 1.
 */
#include "gfx/render_target.h"

#include <algorithm>
#include <iterator>

#include "core/console.h"
#include "gfx/display_state.h"
#include "gfx/gl.h"
#include "gfx/graphics_flush.h"
#include "gfx/texture.h"
#include "gfx/texture_upload.h"

RenderBufferLevel renderBufferStack[kRenderBufferLevels];
int32_t renderBufferStackTop = 0;
bool g_RenderBufferStackInitialised = false;
int32_t g_maxColAttachments = 1;
int32_t g_defaultDrawBuffer = GL_BACK;
int32_t g_defaultFramebuffer = 0;
int32_t g_CurrentFrameBuffer = 0;
int32_t g_CurrFBOWidth = 0;
int32_t g_CurrFBOHeight = 0;
int32_t savedViewport[4] = {};
DBGContext g_DBG_context = {"", 0};

namespace {
// Fills unused levels, and is what topRenderBufferStack returns at level 0.
constexpr RenderBufferLevel kUnusedLevel = {0, {0, 0, 0, 0}, -1, -1};

void EnsureStack() {
  if (!g_RenderBufferStackInitialised) initRenderBufferStack();
}

void AttachColour(int slot, int32_t textureName) {
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(slot), GL_TEXTURE_2D,
                         static_cast<GLuint>(textureName), 0);
}

// Detaches the textures the current level records at slots 1 and up from the bound framebuffer.
void DetachRecordedSlots() {
  // Only slots below g_maxColAttachments are examined, and GL detaches from whichever framebuffer
  // is bound at that moment, so bindFBO and RestoreRenderTarget call this before binding another.
  RenderBufferLevel& level = renderBufferStack[renderBufferStackTop];
  for (int slot = 1; slot < g_maxColAttachments; ++slot) {
    if (level.colourAttachments[slot] == 0) continue;
    AttachColour(slot, 0);
    level.colourAttachments[slot] = 0;
  }
}
}  // namespace

void DBG_BindFramebuffer(int32_t framebuffer, const char* file, int line) {
  // -1 binds nothing and prints the file and line of the last bind that went through (an empty
  // name and 0 before any bind).
  if (framebuffer == -1) {
    dbg_csol->Output("File: %s\n, Line: %d\n\n", g_DBG_context.file, g_DBG_context.line);
    return;
  }
  g_DBG_context = {file, line};
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
}

void initRenderBufferStack() {
  std::fill(std::begin(renderBufferStack), std::end(renderBufferStack), kUnusedLevel);
  renderBufferStack[0].width = g_DeviceWidth;
  renderBufferStack[0].height = g_DeviceHeight;
  // Also drops every pushed level, so running this again empties the stack.
  renderBufferStackTop = 0;
  GLint attachments = 1;
  glGetIntegerv(GL_MAX_COLOR_ATTACHMENTS, &attachments);
  // Clamped to 1..4 because the attachment and draw-buffer arrays hold 4 entries; e.g. a reported
  // 8 becomes 4.
  g_maxColAttachments = std::clamp(attachments, 1, 4);
  GLint drawBuffer = GL_BACK;
  glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
  g_defaultDrawBuffer = drawBuffer;
  g_RenderBufferStackInitialised = true;
}

bool pushRenderBufferStack() {
  EnsureStack();
  // Fails at top 99, so at most 100 levels exist; the new level starts as a copy of the current
  // one, framebuffer and recorded attachments included.
  if (renderBufferStackTop >= kRenderBufferLevels - 1) return false;
  renderBufferStack[renderBufferStackTop + 1] = renderBufferStack[renderBufferStackTop];
  ++renderBufferStackTop;
  return true;
}

void popRenderBufferStack() {
  EnsureStack();
  // Nothing happens at level 0, and no framebuffer is rebound here.
  if (renderBufferStackTop > 0) --renderBufferStackTop;
}

RenderBufferLevel topRenderBufferStack() {
  EnsureStack();
  return renderBufferStackTop > 0 ? renderBufferStack[renderBufferStackTop - 1] : kUnusedLevel;
}

int countRenderBufferStack() {
  EnsureStack();
  return renderBufferStackTop;
}

void _UpdateActiveDrawBuffers() {
  // Does not ensure initialisation itself; it relies on its callers.
  const RenderBufferLevel& level = renderBufferStack[renderBufferStackTop];
  if (level.framebuffer == 0) {
    glDrawBuffer(static_cast<GLenum>(g_defaultDrawBuffer));
    return;
  }
  // Attachment 0 always comes first, then the recorded slots in ascending order: e.g. with slots 1
  // and 3 recorded, the list is ATTACHMENT0, ATTACHMENT1, ATTACHMENT3 and count is 3.
  GLenum buffers[4] = {GL_COLOR_ATTACHMENT0};
  int count = 1;
  for (int slot = 1; slot < g_maxColAttachments; ++slot)
    if (level.colourAttachments[slot] != 0) buffers[count++] = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(slot);
  glDrawBuffers(count, buffers);
}

void bindFBO(int32_t framebuffer, int32_t width, int32_t height) {
  EnsureStack();
  // Slots recorded on this level are detached from the framebuffer still bound, before the new one
  // replaces it.
  DetachRecordedSlots();
  DBG_BIND_FRAMEBUFFER(framebuffer);
  RenderBufferLevel& level = renderBufferStack[renderBufferStackTop];
  // Only the current level is rewritten; the stack depth stays the same.
  level.framebuffer = framebuffer;
  level.width = width;
  level.height = height;
  g_CurrentFrameBuffer = framebuffer;
  g_CurrFBOWidth = width;
  g_CurrFBOHeight = height;
  _UpdateActiveDrawBuffers();
}

bool isTextureBoundAsRenderTarget(const Texture* texture) {
  // A texture with no framebuffer is never reported, even when it is attached at a slot.
  if (texture == nullptr || texture->framebuffer == kNoGLObject) return false;
  if (texture->framebuffer == g_CurrentFrameBuffer) return true;
  if (!g_RenderBufferStackInitialised || texture->glName == kNoGLObject) return false;
  const RenderBufferLevel& level = renderBufferStack[renderBufferStackTop];
  // Checks slots 1 to 3 whatever g_maxColAttachments is.
  for (int slot = 1; slot < 4; ++slot)
    if (level.colourAttachments[slot] == texture->glName) return true;
  return false;
}

namespace Graphics {

bool SaveRenderTarget() {
  EnsureStack();
  // One viewport serves all levels, so a nested save overwrites the previous one; it is read even
  // when the push then fails.
  glGetIntegerv(GL_VIEWPORT, savedViewport);
  return pushRenderBufferStack();
}

bool SetRenderTarget(int slot, Texture* texture) {
  // Runs before any check, so it happens even for a call that returns false.
  Flush();
  EnsureStack();
  if (slot < 0 || slot >= g_maxColAttachments || texture == nullptr) return false;
  // A texture with no GL object yet is created first, so its glName and framebuffer can be tested
  // below.
  if (texture->glName == kNoGLObject) _CreateTexture(texture, true, -1);
  if (slot == 0) {
    // A texture that is not a render target has no framebuffer to draw into.
    if (texture->framebuffer == kNoGLObject) return false;
    // Framebuffer 0 returns true without binding anything; any other is bound into the current
    // level.
    if (texture->framebuffer != 0) {
      bindFBO(texture->framebuffer, texture->width, texture->height);
      g_RenderTargetActive = -1;
    }
    return true;
  }
  RenderBufferLevel& level = renderBufferStack[renderBufferStackTop];
  // Attaches only when the current level has its own framebuffer, neither 0 nor the window's;
  // otherwise the call still returns true but attaches nothing.
  if (level.framebuffer != 0 && level.framebuffer != g_defaultFramebuffer && texture->glName != kNoGLObject) {
    AttachColour(slot, texture->glName);
    level.colourAttachments[slot] = texture->glName;
    _UpdateActiveDrawBuffers();
  }
  return true;
}

bool RestoreRenderTarget() {
  Flush();
  EnsureStack();
  if (renderBufferStackTop == 0) return false;
  // The current level's slots are detached while its framebuffer is still bound.
  DetachRecordedSlots();
  const RenderBufferLevel& below = renderBufferStack[renderBufferStackTop - 1];
  DBG_BIND_FRAMEBUFFER(below.framebuffer);
  g_CurrentFrameBuffer = below.framebuffer;
  g_CurrFBOWidth = below.width;
  g_CurrFBOHeight = below.height;
  --renderBufferStackTop;
  // Back at level 0 or 1, ConvertCull no longer treats the target as a surface.
  if (renderBufferStackTop < 2) g_RenderTargetActive = 1;
  return true;
}

}  // namespace Graphics
