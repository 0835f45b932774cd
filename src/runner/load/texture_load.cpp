// The texture chunk: one texture-table slot per page, then the texture-page entries point at the slots.
#include "core/console.h"
#include "core/memory_manager.h"
#include "gfx/graphics_load.h"
#include "gfx/texture.h"
#include "gfx/texture_table.h"
#include "runner/load/game_data.h"
#include "runner/load/game_flags.h"
#include "runner/load/game_load.h"
#include "runner/load/load_error.h"

// Read here as a count word followed by image offsets of texture-page entries. Texture_Load remaps
// those entries only when this is set.
uint8_t* g_pTexturePageChunk = nullptr;
int64_t g_TexturePageChunkSize = 0;
// Texture ids by table slot; g_NumQJTextures counts the slots filled so far.
int32_t* g_QJTextures = nullptr;
int32_t g_NumQJTextures = 0;

// Creates one texture per TXTR entry, then rewrites each texture-page entry's index from a table
// slot to the created id, then remaps the texture groups. An error part-way returns false with
// only the textures made so far counted.
bool Texture_Load(const uint8_t* body, int64_t size) {
  const uint8_t* image = g_pWADBaseAddress;
  const int64_t length = g_nWADSize;
  const int64_t at = body - image;
  const int64_t bodyEnd = at + size;
  uint32_t count = 0;
  if (!ReadTableCount("TXTR", body, size, at, 4, &count)) return false;
  const int64_t entrySize = g_isVorn ? TXTR_ENTRY_SIZE_VORN : TXTR_ENTRY_SIZE;

  MemoryManager::Free(g_QJTextures);
  // At least one slot is allocated, so a zero count still leaves a usable buffer.
  g_QJTextures = static_cast<int32_t*>(MemoryManager::Alloc(sizeof(int32_t) * (count > 0 ? count : 1), MX_TAG, true));
  g_NumQJTextures = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const int64_t slot = at + 4 + 4 * int64_t{i};
    const int64_t entry = ImageRead<uint32_t>(image, slot);
    // The entry offset counts from the image's start. Zero, or an entry running past the image's
    // end, is reported at its slot.
    if (entry == 0 || entry + entrySize > length) return LoadError("TXTR", slot);
    const uint32_t flags = ImageRead<uint32_t>(image, entry);
    const uint32_t extra = g_isVorn ? ImageRead<uint32_t>(image, entry + 4) : 0;
    // The image data's offset is the entry's last word.
    const int64_t data = ImageRead<uint32_t>(image, entry + entrySize - 4);
    if (data == 0 || data >= length) return LoadError("TXTR", entry + entrySize - 4);
    // The encoded image runs to the end of the chunk's body, or to the end of the file when it lies outside.
    const int64_t end = data >= at && data < bodyEnd ? bodyEnd : length;
    const int id = GR_Texture_Create(image + data, end - data, false, (flags & 1) != 0);
    g_QJTextures[i] = id;
    g_NumQJTextures = static_cast<int32_t>(i + 1);
    // A newer page names its mip-level count: the page wants mipmaps.
    Texture* texture = GR_Texture_Get_Surface(id);
    if (extra != 0 && texture != nullptr) {
      texture->flags |= kTextureFlagWantsMips;
      texture->mipLevels = static_cast<int32_t>(extra);
    }
  }

  if (g_pTexturePageChunk != nullptr) {
    const uint32_t pages = ImageRead<uint32_t>(g_pTexturePageChunk, 0);
    for (uint32_t i = 0; i < pages; ++i) {
      uint8_t* entry = g_pWADBaseAddress + ImageRead<uint32_t>(g_pTexturePageChunk, 4 + 4 * int64_t{i});
      const int16_t index = ImageRead<int16_t>(entry, TPAG_TEXTURE_INDEX);
      // An index outside the table leaves the entry as it is.
      if (index >= 0 && index < g_NumQJTextures) {
        // The image is changed in place: the entry now holds the texture id's low 16 bits instead
        // of the slot index.
        const auto id = static_cast<uint16_t>(g_QJTextures[index] & 0xFFFF);
        memcpy(entry + TPAG_TEXTURE_INDEX, &id, sizeof id);
      } else {
        dbg_csol->Output("what!!!!\n");
      }
    }
  }
  TextureGroupInfo_RemapIndices();
  return true;
}
