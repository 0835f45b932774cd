/*
 * Supplies the debugger's graphics source with two writers: one sends the render state words, draw
 * colour, alpha and 3D flag; the other sends the texture count and, when positive, the application
 * surface and a count-prefixed list of surface ids.
 */
#include "runner/debug_graphics_source.h"

#include "gfx/gfx_lifecycle.h"
#include "gfx/graphics_state.h"
#include "gfx/render_setters.h"
#include "gfx/render_state_manager.h"
#include "gfx/shape_draw.h"
#include "gfx/surface_table.h"
#include "gfx/texture_table.h"
#include "net/debug_state.h"

namespace {

void WriteRenderState(DebugReply& reply) {
  // The count of the state words that follow (the first state, which is none, is not sent).
  reply.U32(static_cast<uint32_t>(eRS_MAX - 1));
  g_States.WriteStatesToBuffer(reply.Buffer());
  reply.U32(Draw_Color);
  reply.U32(static_cast<uint32_t>(Draw_Alpha));
  reply.U32(GR_3DMode ? 1 : 0);
}

void WriteSurfaces(DebugReply& reply) {
  reply.S32(tex_numb);
  // A count of zero or less ends the reply here.
  if (tex_numb <= 0) return;
  reply.S32(g_ApplicationSurface);
  // The count slot is reserved now and patched after the walk, once the surfaces are counted.
  const int at = reply.Placeholder();
  uint32_t count = 0;
  for (auto* node = g_surfaces.First(); node != nullptr; node = g_surfaces.Next(node)) {
    reply.U32(static_cast<uint32_t>(node->m_pObj->id));
    ++count;
  }
  reply.Patch(at, count);
}

}  // namespace

void INITIALIZE_Debug_GraphicsSource() {
  g_DebugGraphicsSource.writeRenderState = WriteRenderState;
  g_DebugGraphicsSource.writeSurfaces = WriteSurfaces;
}
