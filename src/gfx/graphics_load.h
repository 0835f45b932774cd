#pragma once
// The renderer's part of loading a game: its chunk readers (shaders, texture groups, embedded images), their
// look-ups, and the start and end of rendering (gfx/graphics_display.h). Offsets in the chunks count from
// the start of the file image; every record and list they name must lie inside it, else the load fails with
// the loader's one error.
#include <cstdint>

#include "gfx/graphics_display.h"
#include "gfx/texture_page.h"

// A named image of the data file (used by the particle system for its built-in shapes).
struct EmbeddedImage {
  const char* name;     // in the file image
  QJTPageEntry* entry;  // in the file image, null for none
};
extern EmbeddedImage* g_EmbeddedImages;
extern int32_t g_NumEmbeddedImages;

// A texture group: its pages (texture-table slots once the pages are loaded) and the indices of the
// resources on them. The resource lists are little-endian 32-bit words in the file image, read through
// TextureGroupInfo_ListEntry.
struct TextureGroupInfo {
  const char* name;
  int32_t textureCount;   // the file's pages plus the atlas pages of the group's skeleton sprites
  int32_t filePageCount;  // how many of `textures` came from the file's page list
  int32_t spriteCount;
  int32_t skeletonSpriteCount;
  int32_t fontCount;
  int32_t tilesetCount;
  int32_t* textures;  // owned
  const uint8_t* sprites;
  const uint8_t* skeletonSprites;
  const uint8_t* fonts;
  const uint8_t* tilesets;
  bool remapped;  // the file's page positions are slots now
};
extern TextureGroupInfo* g_TextureGroupInfo;
extern int32_t g_NumTextureGroupInfo;
int32_t TextureGroupInfo_ListEntry(const uint8_t* list, int32_t index);

bool Shader_Load(const uint8_t* body, int64_t size, const uint8_t* image);
// False for a version above 1 (nothing built); a damaged chunk is a load error.
bool TextureGroupInfo_Load(const uint8_t* body, int64_t size, const uint8_t* image);
// Turns the file's page positions of every group not yet mapped into texture-table slots, once the pages
// exist (the texture chunk may come before or after the group chunk: both call this).
void TextureGroupInfo_RemapIndices();
TextureGroupInfo* TextureGroupInfo_Find(const char* name);
TextureGroupInfo* TextureGroupInfo_FindTex(int slot);
// False for a version other than 1 (nothing built); a damaged chunk is a load error.
bool EmbeddedImages_Load(const uint8_t* body, int64_t size, const uint8_t* image);
// The first image named `name`, or with `substring` the first whose name contains it; null when none.
EmbeddedImage* EmbeddedImage_Find(const char* name, bool substring);
// Forgets the groups and embedded images of the unloaded file.
void GraphicsLoad_Free();
