#pragma once
// The texture table: scripts, resources and texture-page entries name textures by slot. Each slot owns a
// back-end Texture and records the size of the image it holds (which may be smaller than the texture) and
// the size of one texel in texture coordinates. A new texture takes the first free slot, else the table
// grows by one; slots never move and a freed slot is reused. Main thread only.
#include <cstdint>

struct Texture;
class CBitmap32;
class IBitmap;

struct TextureSlot {
  Texture* texture;  // null after a free
  int16_t width;     // the image's size as its creator gave it
  int16_t height;
  float texelWidth;  // 1 / texture width
  float texelHeight;
  uint8_t inUse;
};

struct TextureTable {
  int32_t count = 0;
  TextureSlot** slots = nullptr;
};
extern TextureTable tex_textures;
// Slots in use are below this bound.
extern int32_t tex_numb;
// Whether render-target textures get depth storage.
extern bool g_createsurfacedepthbuffers;

// A slot for an encoded texture page (PNG, "RAW " or PVR v2); -1 when no texture could be made. The size
// comes from the payload's header; the third argument is accepted and not used.
int GR_Texture_Create(const void* data, int64_t size, bool unused, bool scalable);
int GR_Texture_Create_From_File(const void* data, int64_t size);
// Raw RGBA pixels when size is width x height x 4 (rounded to powers of two unless they are supported),
// otherwise an encoded payload. The slot keeps the given size; texel sizes follow the texture made.
int GR_Texture_Create_And_Fill(int width, int height, const void* data, int64_t size);
int GR_Texture_Create_Direct(CBitmap32* bitmap);
int GR_Texture_Create_Bitmap(IBitmap* bitmap, bool removeBack, bool smooth);
// One byte per pixel as the alpha of white pixels (glyph pages).
int GR_Texture_Create_Bytes(int width, int height, const uint8_t* bytes);
// An empty texture; a render target when asked (surface formats 1 and 2 keep their own texture formats).
int GR_Texture_Create_Empty(int width, int height, bool renderTarget, bool special, int surfaceFormat);
// Registers an existing texture with texel sizes 1 / width and 1 / height.
int GR_Texture_Add(Texture* texture, int width, int height);
// The slot search and growth alone: a fresh slot marked in use.
int AllocTexture();
void GR_Texture_Free(int slot);
bool GR_Texture_Exists(int slot);
TextureSlot* GR_Texture_Get(int slot);
Texture* GR_Texture_Get_Surface(int slot);
// The part of the texture the image fills (image size x texel size); 1.0 for a free or invalid slot.
float GR_Texture_Get_Width(int slot);
float GR_Texture_Get_Height(int slot);
bool GR_Texture_Preload(int slot);
bool GR_Texture_Set_Priority(int slot, int priority);
// Binds the slot's texture (the blank texture for a free or invalid slot) on the default stage.
bool GR_Texture_Set(int slot);
bool GR_Texture_Fill(int slot, const uint32_t* pixels);
// Frees every slot record and the array, leaving the textures alone (renderer start).
void GR_Texture_Init();
// Frees the texture of every slot in use, then the records and the array (shutdown).
void GR_Texture_End();
