/*
 * Supplies the debugger with three graphics writers, each writing fixed-order fields into a
 * DebugReply. The first sends the render states with the draw colour, alpha and 3D mode; the
 * second sends the texture count, the application surface and every surface id. The third sends
 * one texture's or surface's pixels. It flushes pending drawing before reading them back and frees
 * the grabbed copy once it is sent.
 */
#include "runner/hooks/debug_graphics_source.h"

#include <cstdint>

#include "core/memory_manager.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/graphics_flush.h"
#include "gfx/graphics_state.h"
#include "gfx/render_setters.h"
#include "gfx/render_state_manager.h"
#include "gfx/shape_draw.h"
#include "gfx/surface_table.h"
#include "gfx/texture_grab.h"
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
  // With no textures nothing follows the count, so the reader must stop there as well.
  if (tex_numb <= 0) return;
  reply.S32(g_ApplicationSurface);
  // The surface count is known only after walking the list, so a slot is reserved here and patched
  // afterwards.
  const int at = reply.Placeholder();
  uint32_t count = 0;
  for (auto* node = g_surfaces.First(); node != nullptr; node = g_surfaces.Next(node)) {
    reply.U32(static_cast<uint32_t>(node->m_pObj->id));
    ++count;
  }
  reply.Patch(at, count);
}

// A texture-table slot's image, or a surface's (through its texture), read back once everything recorded
// has been drawn.
bool WriteTexture(DebugReply& reply, int32_t id, bool isTexture) {
  // For a texture the id is the slot and surface stays -1; for a surface the id becomes the
  // surface and its texture slot is looked up.
  int32_t slot = id, surface = -1, width = 0, height = 0;
  if (isTexture) {
    if (!GR_Texture_Exists(slot)) return false;
    const TextureSlot* entry = GR_Texture_Get(slot);
    width = entry->width;
    height = entry->height;
  } else {
    slot = GR_Surface_Get_Texture(id);
    surface = id;
    width = GR_Surface_Get_Width(id);
    height = GR_Surface_Get_Height(id);
  }
  Texture* texture = slot >= 0 ? GR_Texture_Get_Surface(slot) : nullptr;
  const int64_t bytes = int64_t{width} * height * 4;
  // Size guard: a 1024x1024 image is 1024*1024*4 = 4194304 bytes, well under INT32_MAX / 2; empty
  // or oversized images are refused before any read-back.
  if (texture == nullptr || width <= 0 || height <= 0 || bytes > INT32_MAX / 2) return false;
  // Draws still batched must reach the texture before its pixels are read back.
  Graphics::Flush();
  uint8_t* pixels = Graphics::Texture_GrabRect(texture, 0, 0, width, height);
  if (pixels == nullptr) return false;
  reply.S32(slot);
  reply.S32(surface);
  reply.U32(static_cast<uint32_t>(width));
  reply.U32(static_cast<uint32_t>(height));
  reply.U32(static_cast<uint32_t>(bytes));
  reply.Raw(pixels, static_cast<int>(bytes));
  MemoryManager::Free(pixels);
  return true;
}

}  // namespace

void INITIALIZE_Debug_GraphicsSource() {
  g_DebugGraphicsSource.writeRenderState = WriteRenderState;
  g_DebugGraphicsSource.writeSurfaces = WriteSurfaces;
  g_DebugGraphicsSource.writeTexture = WriteTexture;
}
