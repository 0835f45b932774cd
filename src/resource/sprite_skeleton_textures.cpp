/*
 * Page textures come from CreatePageTexture and DisposePageTexture, which are handed to the
 * skeleton runtime as one provider. The two atlas queries first resolve the sprite through
 * SkeletonOf. Embedded images are taken in order through the shared cursor g_CurrSpineTexture, so
 * the nth page created while images are pending gets the nth image. The page's path is used only
 * when no embedded images are pending.
 */
#include "resource/sprite_skeleton_textures.h"

#include "core/memory_manager.h"
#include "data/load_save.h"
#include "gfx/image_png_read.h"
#include "gfx/texture_table.h"
#include "resource/sprite.h"
#include "skeleton/atlas.h"
#include "skeleton/engine_hooks.h"
#include "skeleton/skeleton_sprite.h"

namespace {

void CreatePageTexture(spAtlasPage* page, const char* path) {
  if (g_NumSpineTextures > 0) {
    const int32_t i = g_CurrSpineTexture;
    page->width = g_SpineTextureWidth[i];
    page->height = g_SpineTextureHeight[i];
    const int slot = GR_Texture_Create_And_Fill(0, 0, g_pSpineTextureData[i], g_SpineTextureSize[i]);
    // A failed create stores 0, which disposal treats as no texture.
    page->rendererObject = slot < 0 ? 0 : slot;
    // Pages past the last image get another texture made from it.
    if (g_CurrSpineTexture < g_NumSpineTextures - 1) ++g_CurrSpineTexture;
    return;
  }
  int length = 0;
  char* file = LoadSave::SaveFileExists(path) ? LoadSave::ReadSaveFile(path, &length)
                                              : LoadSave::ReadBundleFile(path, &length);
  // An unreadable file leaves the page's size and renderer object as they were, and so does a slot
  // that could not be made.
  if (file == nullptr) return;
  int width = 0, height = 0;
  unsigned char* pixels = ReadPNGFile(file, length, &width, &height, false);
  if (pixels != nullptr) {
    const int slot = GR_Texture_Create_And_Fill(width, height, pixels, int64_t{width} * height * 4);
    if (slot >= 0) {
      page->width = width;
      page->height = height;
      page->rendererObject = slot;
    }
    // The decoded pixels are freed whether or not a slot was made.
    MemoryManager::Free(pixels);
    FreePNGFile();
  }
  MemoryManager::Free(file);
}

void DisposePageTexture(spAtlasPage* page) {
  if (page->rendererObject != 0 && g_bFreeingSpineSprite) GR_Texture_Free(page->rendererObject);
}

const spPageTextureProvider kPageTextures = {CreatePageTexture, DisposePageTexture};

const CSkeletonSprite* SkeletonOf(int32_t index) {
  const CSprite* sprite = Sprite_Data(index);
  if (sprite == nullptr || sprite->m_type != SPRITE_TYPE_SKELETON || sprite->m_pSkeletonSprite == nullptr ||
      !sprite->m_pSkeletonSprite->HasData())
    return nullptr;
  return sprite->m_pSkeletonSprite;
}

}  // namespace

void INITIALIZE_Skeleton_Textures() { spSetPageTextureProvider(&kPageTextures); }

int32_t Sprite_SkeletonAtlasTextureCount(int32_t index) {
  const CSkeletonSprite* skeleton = SkeletonOf(index);
  // Sprites that are not skeleton sprites with data give 0 pages and a slot of -1.
  return skeleton != nullptr ? skeleton->GetNumAtlasTextures() : 0;
}

int32_t Sprite_SkeletonAtlasTextureID(int32_t index, int32_t n) {
  const CSkeletonSprite* skeleton = SkeletonOf(index);
  return skeleton != nullptr ? skeleton->GetAtlasTextureID(n) : -1;
}
