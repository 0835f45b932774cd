/*
 * Wraps one GL buffer object: Init records the format, count and flags even when it returns false,
 * then makes a fresh buffer name. UpdateFromBuffer replaces the whole contents, and the destructor
 * deletes the name.
 */
#include "gfx/vertex_buffer.h"

#include "gfx/display_state.h"
#include "gfx/gl.h"
#include "gfx/gl_capabilities.h"
#include "gfx/vertex_batch.h"

VertexBuffer::~VertexBuffer() {
  if (glName != 0) glDeleteBuffers(1, &glName);
}

bool VertexBuffer::Init(int format_, int count, int flags_) {
  format = format_;
  vertexSize = VertexSizeOfFormat(format_);
  vertexCount = count;
  flags = static_cast<uint32_t>(flags_);
  // No buffer object before the window's GL state is set up (no context to make it in).
  if (!g_SupportVBOs || !g_GraphicsInitialised) return false;
  // A second Init deletes the old buffer first, so its name and storage are not leaked.
  if (glName != 0) glDeleteBuffers(1, &glName);
  glName = 0;
  glGenBuffers(1, &glName);
  return true;
}

void VertexBuffer::UpdateFromBuffer(const void* bytes, int size) {
  if (!g_SupportVBOs || glName == 0) return;
  glBindBuffer(GL_ARRAY_BUFFER, glName);
  glBufferData(GL_ARRAY_BUFFER, size, bytes, (flags & kFlagDynamic) != 0 ? GL_STREAM_DRAW : GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

bool VertexBuffer::IsValid() const { return g_SupportVBOs && glName != 0; }
