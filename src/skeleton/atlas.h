#pragma once
// Texture atlases: pages (texture images) and the named regions cut from them, read from the atlas text.

enum spAtlasFormat {
  SP_ATLAS_UNKNOWN_FORMAT = 0, SP_ATLAS_ALPHA, SP_ATLAS_INTENSITY, SP_ATLAS_LUMINANCE_ALPHA, SP_ATLAS_RGB565,
  SP_ATLAS_RGBA4444, SP_ATLAS_RGB888, SP_ATLAS_RGBA8888,
};

enum spAtlasFilter {
  SP_ATLAS_UNKNOWN_FILTER = 0, SP_ATLAS_NEAREST, SP_ATLAS_LINEAR, SP_ATLAS_MIPMAP, SP_ATLAS_MIPMAP_NEAREST_NEAREST,
  SP_ATLAS_MIPMAP_LINEAR_NEAREST, SP_ATLAS_MIPMAP_NEAREST_LINEAR, SP_ATLAS_MIPMAP_LINEAR_LINEAR,
};

enum spAtlasWrap { SP_ATLAS_MIRROREDREPEAT = 0, SP_ATLAS_CLAMPTOEDGE, SP_ATLAS_REPEAT };

struct spAtlas;

struct spAtlasPage {
  spAtlas* atlas;
  char* name;
  spAtlasFormat format;
  spAtlasFilter minFilter, magFilter;
  spAtlasWrap uWrap, vWrap;
  int rendererObject;
  int width, height;
  spAtlasPage* next;
};

struct spAtlasRegion {
  char* name;
  int x, y, width, height;
  float u, v, u2, v2;
  int offsetX, offsetY;
  int originalWidth, originalHeight;
  int index;
  int rotate;
  int flip;
  int* splits;
  int* pads;
  spAtlasPage* page;
  spAtlasRegion* next;
};

struct spAtlas {
  spAtlasPage* pages;
  spAtlasRegion* regions;
  void* rendererObject;
};

spAtlasPage* spAtlasPage_create(spAtlas* atlas, const char* name);
void spAtlasPage_dispose(spAtlasPage* self);
spAtlasRegion* spAtlasRegion_create();
void spAtlasRegion_dispose(spAtlasRegion* self);

// Reads length bytes of atlas text (no terminator needed); none when the text is malformed. Page image
// paths are the directory joined with the page name.
spAtlas* spAtlas_create(const char* data, int length, const char* dir, void* rendererObject);
spAtlas* spAtlas_createFromFile(const char* path, void* rendererObject);
void spAtlas_dispose(spAtlas* self);
spAtlasRegion* spAtlas_findRegion(const spAtlas* self, const char* name);

// Texture hooks the engine provides: createTexture sets the page's renderer object, width and height.
void _spAtlasPage_createTexture(spAtlasPage* self, const char* path);
void _spAtlasPage_disposeTexture(spAtlasPage* self);
