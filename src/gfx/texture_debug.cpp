#include "gfx/texture_debug.h"

#include "core/console.h"
#include "gfx/texture.h"

int32_t g_TextureDebugMessages = 0;

namespace {
// Texture groups do not exist yet, so every texture reports as belonging to none.
void Report(const Texture* texture, const char* what) {
  if (g_TextureDebugMessages < 2 || texture == nullptr || texture->tableSlot == -1) return;
  rel_csol->Output("Texture %s - Group: None, Texture ID: %d, Width: %d, Height %d\n", what, texture->tableSlot,
                   texture->width, texture->height);
}
}  // namespace

void TextureDebugReady(const Texture* texture) { Report(texture, "unpacked"); }
void TextureDebugFlushed(const Texture* texture) { Report(texture, "flushed"); }
