// Atlas text: the bytes are read as an atlas (no terminator after them), each region is looked up by name,
// and the atlas is disposed.
#include "fuzz_target.h"
#include "skeleton/atlas.h"
#include "skeleton/engine_hooks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzQuietConsoles();
  spRuntime_reset();
  ExactBytes text(data, size);
  spAtlas* atlas = spAtlas_create(reinterpret_cast<const char*>(text.data()), static_cast<int>(size), "dir", nullptr);
  if (atlas != nullptr) {
    for (spAtlasRegion* region = atlas->regions; region != nullptr; region = region->next)
      spAtlas_findRegion(atlas, region->name);
    spAtlas_dispose(atlas);
  }
  return 0;
}
