// Skeleton payloads of the game data file: the input is a skeleton sprite's kind body (version, JSON
// length, atlas length, the version's words), and what follows is the payload, handed with its true length
// to the data-file constructor of its version. The page provider reads every byte of each image it is
// handed, so an image placed past the payload is caught; the sprite is then listed and released.
#include <memory>

#include "data/ds_handles.h"
#include "data/ds_list.h"
#include "fuzz_target.h"
#include "skeleton/atlas.h"
#include "skeleton/engine_hooks.h"
#include "skeleton/skeleton_sprite.h"

namespace {

int g_pagesMade = 0;

void CreatePage(spAtlasPage* page, const char*) {
  if (g_NumSpineTextures > 0) {
    const int32_t i = g_CurrSpineTexture;
    volatile uint8_t sum = 0;
    for (uint32_t b = 0; b < g_SpineTextureSize[i]; ++b)
      sum = static_cast<uint8_t>(sum + g_pSpineTextureData[i][b]);
    page->width = g_SpineTextureWidth[i];
    page->height = g_SpineTextureHeight[i];
    if (g_CurrSpineTexture < g_NumSpineTextures - 1) ++g_CurrSpineTexture;
  }
  page->rendererObject = ++g_pagesMade;
}

void DisposePage(spAtlasPage*) {}

const spPageTextureProvider kRecording = {CreatePage, DisposePage};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzQuietConsoles();
  spRuntime_reset();
  spSetPageTextureProvider(&kRecording);
  FuzzInput in(data, size);
  const uint32_t version = in.U32(), json = in.U32(), atlas = in.U32();
  std::unique_ptr<CSkeletonSprite> sprite;
  if (version == 0 || version == 1) {
    const uint32_t textureSize = in.U32(), width = in.U32(), height = in.U32();
    ExactBytes payload(in.Rest());
    sprite = std::make_unique<CSkeletonSprite>(reinterpret_cast<char*>(payload.data()), payload.size(), json,
                                               atlas, textureSize, width, height);
  } else {
    const uint32_t count = in.U32();
    ExactBytes payload(in.Rest());
    sprite = std::make_unique<CSkeletonSprite>(reinterpret_cast<char*>(payload.data()), payload.size(), json,
                                               atlas, count);
  }
  if (sprite->HasData()) {
    CDS_List list;
    sprite->GetAnimationList(&list);
    sprite->GetSkinList(&list);
    sprite->GetBoneList(&list);
    sprite->GetSlotList(&list);
    sprite->GetSlotData(&list);
    for (int n = 0; n <= sprite->GetNumAtlasTextures(); ++n) sprite->GetAtlasTextureID(n);
  }
  sprite.reset();
  FreeAllDataStructures();
  spRuntime_reset();
  return 0;
}
