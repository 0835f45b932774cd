#pragma once
// The engine side of the runtime's hooks: atlas page textures come from a registered provider, files are
// read whole. The default provider makes no texture (renderer object 0) and keeps the size from the atlas
// text; the sprite layer registers the real one.
struct spAtlasPage;

struct spPageTextureProvider {
  void (*create)(spAtlasPage* page, const char* path);
  void (*dispose)(spAtlasPage* page);
};

// Registers the provider the texture hooks call; none restores the default.
void spSetPageTextureProvider(const spPageTextureProvider* provider);
const spPageTextureProvider* spGetPageTextureProvider();

// Resets all process-wide runtime state: allocation and random hooks, the vertex attachment id
// counter, the y-down flag, the texture provider and the shared empty animation.
void spRuntime_reset();
