/*
 * Writes texture life events to the release console, filtered by the g_TextureDebugMessages level
 * and by whether the texture's table slot belongs to a texture group. TextureDebugReady and
 * TextureDebugFlushed differ only in the word printed.
 */
#include "gfx/texture_debug.h"

#include "core/console.h"
#include "gfx/graphics_load.h"
#include "gfx/texture.h"

int32_t g_TextureDebugMessages = 0;

namespace {
// A texture of a texture group is reported from level 1 with the group's name, any other from level 2.
void Report(const Texture* texture, const char* what) {
  // Records with no table slot (-1) are never reported, whatever the level.
  if (g_TextureDebugMessages == 0 || texture == nullptr || texture->tableSlot == -1) return;
  const TextureGroupInfo* group = TextureGroupInfo_FindTex(texture->tableSlot);
  if (group != nullptr) {
    // A group without a name prints as an empty string.
    rel_csol->Output("Texture %s - Group: \"%s\", Texture ID: %d, Width: %d, Height %d\n", what,
                     group->name != nullptr ? group->name : "", texture->tableSlot, texture->width,
                     texture->height);
  } else if (g_TextureDebugMessages >= 2) {
    rel_csol->Output("Texture %s - Group: None, Texture ID: %d, Width: %d, Height %d\n", what,
                     texture->tableSlot, texture->width, texture->height);
  }
}
}  // namespace

void TextureDebugReady(const Texture* texture) { Report(texture, "unpacked"); }
void TextureDebugFlushed(const Texture* texture) { Report(texture, "flushed"); }
