#pragma once
// The texture table as the loader sees it: each created texture gets the next id and keeps the encoded image
// it was made from (a pointer into the file image and its length), its creation flags and the extra value of
// the layer model's texture entries. Decoding and uploading come with the renderer.
#include <cstdint>

// Flags byte bit: the record carries an extra value from the data file.
constexpr uint8_t TEXTURE_FLAG_EXTRA_VALUE = 0x10;

struct Texture {
  int32_t id = -1;
  uint8_t flags = 0;
  uint32_t extraValue = 0;
  const uint8_t* data = nullptr;  // the encoded image (not owned)
  int64_t length = 0;
  bool mipmap = false;
  bool repeat = false;
  // The size in pixels once known (0 until the image is decoded or the size is set).
  int32_t width = 0;
  int32_t height = 0;
};

// Creates a texture from an encoded image in memory; returns its id (ids count up from 0 per table).
int GR_Texture_Create(const void* data, int64_t length, bool mipmap, bool repeat);
bool GR_Texture_Exists(int id);
// The record of a texture id, or null.
Texture* GR_Texture_Get(int id);
// The number of textures created since the table was last emptied.
int GR_Texture_Count();
// Frees every record; ids start at 0 again.
void GR_Texture_FreeAll();
