#pragma once
// Render targets: the 100-level render-buffer stack that surfaces push and pop. Level 0 is the default
// framebuffer at the device size; each level records its framebuffer, the textures attached at colour
// slots 1-3 and its size.
#include <cstdint>

struct Texture;

constexpr int kRenderBufferLevels = 100;

struct RenderBufferLevel {
  int32_t framebuffer;           // 0: the default framebuffer
  int32_t colourAttachments[4];  // texture names at slots 1-3 (entry 0 unused)
  int32_t width, height;
};

extern RenderBufferLevel renderBufferStack[kRenderBufferLevels];
extern int32_t renderBufferStackTop;
extern bool g_RenderBufferStackInitialised;
extern int32_t g_maxColAttachments;   // GL_MAX_COLOR_ATTACHMENTS, at most 4
extern int32_t g_defaultDrawBuffer;   // GL_DRAW_BUFFER of the default framebuffer
extern int32_t g_defaultFramebuffer;  // the window's framebuffer name
extern int32_t g_CurrentFrameBuffer, g_CurrFBOWidth, g_CurrFBOHeight;
extern int32_t savedViewport[4];      // the GL viewport read by the last save

// Where the last framebuffer bind was issued from (reported when a bind names no framebuffer).
struct DBGContext {
  const char* file;
  int line;
};
extern DBGContext g_DBG_context;
void DBG_BindFramebuffer(int32_t framebuffer, const char* file, int line);
// Binds a framebuffer; the name -1 (none) prints "File: %s\n, Line: %d\n\n" and binds nothing.
#define DBG_BIND_FRAMEBUFFER(framebuffer) DBG_BindFramebuffer((framebuffer), __FILE__, __LINE__)

// Resets the stack: level 0 the default framebuffer at the device size, the rest unused; reads the
// attachment count and the default draw buffer. Every stack operation does this on first use.
void initRenderBufferStack();
bool pushRenderBufferStack();
void popRenderBufferStack();
// The level below the current one (framebuffer 0, no attachments, size -1 x -1 at level 0).
RenderBufferLevel topRenderBufferStack();
int countRenderBufferStack();
// Binds a framebuffer as the current level's, detaching its recorded slots 1-3 first.
void bindFBO(int32_t framebuffer, int32_t width, int32_t height);
// Draw buffers of the current level: the default buffer, or attachment 0 then the recorded slots.
void _UpdateActiveDrawBuffers();
// Whether the texture is being rendered into now: its framebuffer is bound, or it is attached at a slot.
bool isTextureBoundAsRenderTarget(const Texture* texture);

namespace Graphics {
// Reads the viewport and pushes a copy of the current level; false when all 100 levels are in use.
bool SaveRenderTarget();
// Slot 0 binds the texture's framebuffer; slots 1-3 attach the texture to the current framebuffer. False
// for a slot outside 0..g_maxColAttachments - 1, no texture, or at slot 0 a texture that is not a render
// target (nothing is bound then).
bool SetRenderTarget(int slot, Texture* texture);
// Returns to the level below; false at level 0.
bool RestoreRenderTarget();
}  // namespace Graphics
