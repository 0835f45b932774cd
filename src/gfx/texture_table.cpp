/*
 * Keeps the global slot table. Each creation path builds a back-end Texture through Graphics, and
 * then Register takes a slot from AllocTexture, stores the texture and the caller's image size,
 * and links the texture back through tableSlot. Texel sizes are set afterwards from whichever size
 * each path goes by: the payload info, the texture made, or the arguments. Lookups go through
 * GR_Texture_Exists, so out-of-range or freed slots read as null. GR_Texture_Init drops only the
 * records, while GR_Texture_End first forgets surfaces, then frees each live texture, then the
 * records.
 */
#include "gfx/texture_table.h"

#include "core/memory_manager.h"
#include "gfx/bitmap32.h"
#include "gfx/graphics_display.h"
#include "gfx/surface_table.h"
#include "gfx/texture.h"
#include "gfx/texture_binding.h"
#include "gfx/vertex_batch.h"

TextureTable tex_textures;
int32_t tex_numb = 0;
bool g_createsurfacedepthbuffers = true;

namespace {
void SetTexel(TextureSlot* s, const Texture* t) {
  // No texture, or a side of zero or below, gives a texel size of 1 instead of a division by zero.
  s->texelWidth = t != nullptr && t->width > 0 ? 1.0f / static_cast<float>(t->width) : 1.0f;
  s->texelHeight = t != nullptr && t->height > 0 ? 1.0f / static_cast<float>(t->height) : 1.0f;
}

int Register(Texture* texture, int width, int height) {
  const int slot = AllocTexture();
  TextureSlot* s = tex_textures.slots[slot];
  s->texture = texture;
  s->width = static_cast<int16_t>(width);
  s->height = static_cast<int16_t>(height);
  // A null texture still takes the slot; only the back-link is skipped.
  if (texture != nullptr) texture->tableSlot = slot;
  return slot;
}

void FreeRecords() {
  // Each record is its own allocation, so each is freed before the pointer array.
  for (int i = 0; i < tex_textures.count; ++i) MemoryManager::Free(tex_textures.slots[i]);
  MemoryManager::Free(tex_textures.slots);
  // With count back at 0, the next AllocTexture grows the table again from slot 0.
  tex_textures = {};
  tex_numb = 0;
  // The solid white texture lived in the table: a later start makes it again.
  ForgetSolidWhiteTexture();
}
}  // namespace

// Finds the lowest slot not in use and zeroes it before reuse, so no texture pointer or texel size
// carries over. Only when every slot is taken does the array grow by one pointer.
int AllocTexture() {
  for (int i = 0; i < tex_textures.count; ++i) {
    TextureSlot* s = tex_textures.slots[i];
    if (s->inUse != 0) continue;
    *s = {};
    s->inUse = 1;
    return i;
  }
  const int slot = tex_textures.count;
  MemoryManager::SetLength(reinterpret_cast<void**>(&tex_textures.slots), sizeof(TextureSlot*) * (slot + 1),
                           MX_TAG);
  auto* s = static_cast<TextureSlot*>(MemoryManager::Alloc(sizeof(TextureSlot), MX_TAG, true));
  s->inUse = 1;
  tex_textures.slots[slot] = s;
  tex_textures.count = slot + 1;
  // tex_numb follows count, so it counts every slot made, free ones included.
  tex_numb = tex_textures.count;
  return slot;
}

int GR_Texture_Create(const void* data, int64_t size, bool, bool scalable) {
  ImageInfo info{};
  // The 64-bit size is clamped to 0..UINT32_MAX, the range the payload readers take.
  const auto bound = static_cast<uint32_t>(size < 0 ? 0 : size > UINT32_MAX ? UINT32_MAX : size);
  Texture* t = Graphics::CreateTextureFromFile(data, bound, &info, eTextureFormat_RGBA8, scalable);
  if (t == nullptr) return -1;
  const int slot = Register(t, info.width, info.height);
  TextureSlot* s = tex_textures.slots[slot];
  // Texel sizes come from info as CreateTextureFromFile filled it, not from the texture record as
  // in the other paths.
  s->texelWidth = info.width > 0 ? 1.0f / static_cast<float>(info.width) : 1.0f;
  s->texelHeight = info.height > 0 ? 1.0f / static_cast<float>(info.height) : 1.0f;
  return slot;
}

int GR_Texture_Create_From_File(const void* data, int64_t size) {
  return GR_Texture_Create(data, size, false, false);
}

int GR_Texture_Create_And_Fill(int width, int height, const void* data, int64_t size) {
  Texture* t = nullptr;
  // Only an exact byte count counts as raw pixels: 16 x 8 needs 512 bytes, and 511 or 513 falls to
  // the encoded path, where width and height still become the slot's size.
  if (width > 0 && height > 0 && size == int64_t{width} * height * 4) {
    t = Graphics::CreateTextureFromData(data, width, height, nullptr, eTextureFormat_RGBA8);
  } else {
    const auto bound = static_cast<uint32_t>(size < 0 ? 0 : size > UINT32_MAX ? UINT32_MAX : size);
    t = Graphics::CreateTextureFromFile(data, bound, nullptr, eTextureFormat_RGBA8, false);
  }
  if (t == nullptr) return -1;
  const int slot = Register(t, width, height);
  // Texel sizes follow the texture made, which may differ from the width and height given.
  SetTexel(tex_textures.slots[slot], t);
  return slot;
}

int GR_Texture_Create_Direct(CBitmap32* bitmap) {
  if (bitmap == nullptr) return -1;
  const int w = bitmap->GetWidth(), h = bitmap->GetHeight();
  // The size passed is exactly w x h x 4, so a bitmap with positive sides always takes the
  // raw-pixel path.
  return GR_Texture_Create_And_Fill(w, h, bitmap->GetData()->pixels, int64_t{w} * h * 4);
}

int GR_Texture_Create_Bitmap(IBitmap* bitmap, bool removeBack, bool smooth) {
  if (bitmap == nullptr) return -1;
  auto* wrapper = new CBitmap32(bitmap, removeBack, smooth);
  const int slot = GR_Texture_Create_Direct(wrapper);
  delete wrapper;
  return slot;
}

int GR_Texture_Create_Bytes(int width, int height, const uint8_t* bytes) {
  // The slot is returned even when no bytes are uploaded, leaving an empty texture there.
  const int slot = GR_Texture_Create_Empty(width, height, false, false, 0);
  Texture* t = GR_Texture_Get_Surface(slot);
  if (t == nullptr || bytes == nullptr || width <= 0 || height <= 0) return slot;
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  auto* pixels = static_cast<uint32_t*>(MemoryManager::Alloc(count * 4, MX_TAG, false));
  // Each byte becomes the top 8 bits over a fixed low 24 bits: byte 0x80 gives 0x80FFFFFF.
  for (size_t i = 0; i < count; ++i) pixels[i] = 0x00FFFFFFu | uint32_t{bytes[i]} << 24;
  Graphics::CopySurface(t, 0, width, height, pixels);
  MemoryManager::Free(pixels);
  return slot;
}

int GR_Texture_Create_Empty(int width, int height, bool renderTarget, bool special, int surfaceFormat) {
  uint32_t flags = eTextureFlags_None;
  if (renderTarget) {
    flags = eTextureFlags_RenderTarget;
    // Depth and special flags apply only to render targets; a plain empty texture gets no flags.
    if (g_createsurfacedepthbuffers) flags |= eTextureFlags_DepthBuffer;
    if (special) flags |= eTextureFlags_Special;
  }
  // Any surface format other than 1 or 2 gives RGBA8.
  const eTextureFormat format = surfaceFormat == 1   ? eTextureFormat_Surface1
                                : surfaceFormat == 2 ? eTextureFormat_Surface2
                                                     : eTextureFormat_RGBA8;
  Texture* t = Graphics::CreateTexture(width, height, 1, flags, format);
  const int slot = Register(t, width, height);
  SetTexel(tex_textures.slots[slot], t);
  return slot;
}

int GR_Texture_Add(Texture* texture, int width, int height) {
  const int slot = Register(texture, width, height);
  TextureSlot* s = tex_textures.slots[slot];
  // Only zero is guarded here, unlike SetTexel: a negative width gives a negative texel size.
  s->texelWidth = width != 0 ? 1.0f / static_cast<float>(width) : 1.0f;
  s->texelHeight = height != 0 ? 1.0f / static_cast<float>(height) : 1.0f;
  return slot;
}

bool GR_Texture_Exists(int slot) {
  // The bound is checked before indexing, so any int is a valid argument.
  return slot >= 0 && slot < tex_textures.count && tex_textures.slots[slot]->inUse != 0;
}

TextureSlot* GR_Texture_Get(int slot) { return GR_Texture_Exists(slot) ? tex_textures.slots[slot] : nullptr; }

Texture* GR_Texture_Get_Surface(int slot) {
  const TextureSlot* s = GR_Texture_Get(slot);
  return s != nullptr ? s->texture : nullptr;
}

void GR_Texture_Free(int slot) {
  TextureSlot* s = GR_Texture_Get(slot);
  if (s == nullptr) return;
  // The record stays in the array for reuse; only its texture goes.
  Graphics::FreeTexture(s->texture);
  s->texture = nullptr;
  s->inUse = 0;
}

float GR_Texture_Get_Width(int slot) {
  const TextureSlot* s = GR_Texture_Get(slot);
  // Image size times texel size: an image 100 wide in a 128-wide texture gives 100 / 128 =
  // 0.78125.
  return s != nullptr ? static_cast<float>(s->width) * s->texelWidth : 1.0f;
}

float GR_Texture_Get_Height(int slot) {
  const TextureSlot* s = GR_Texture_Get(slot);
  return s != nullptr ? static_cast<float>(s->height) * s->texelHeight : 1.0f;
}

bool GR_Texture_Preload(int slot) {
  if (!GR_Texture_Exists(slot)) return false;
  Graphics::PreLoadTexture(GR_Texture_Get_Surface(slot));
  return true;
}

bool GR_Texture_Set_Priority(int slot, int priority) {
  if (!GR_Texture_Exists(slot)) return false;
  Graphics::SetTexturePriority(GR_Texture_Get_Surface(slot), priority);
  return true;
}

bool GR_Texture_Set(int slot) {
  // SetTexture runs before the existence check and receives null for a free or invalid slot.
  Graphics::SetTexture(g_DefaultTextureStage, GR_Texture_Get_Surface(slot));
  return GR_Texture_Exists(slot);
}

bool GR_Texture_Fill(int slot, const uint32_t* pixels) {
  const TextureSlot* s = GR_Texture_Get(slot);
  if (s == nullptr || s->texture == nullptr) return false;
  // Copies the slot's recorded image size, which may be smaller than the texture.
  return Graphics::CopySurface(s->texture, 0, s->width, s->height, pixels);
}

void GR_Texture_Init() { FreeRecords(); }

void GR_Texture_End() {
  // The surfaces' textures are among the slots freed below.
  GR_Surface_ForgetAll();
  // FreeRecords never touches textures, so each live one is freed here first.
  for (int i = 0; i < tex_textures.count; ++i) {
    TextureSlot* s = tex_textures.slots[i];
    if (s->inUse == 0) continue;
    Graphics::FreeTexture(s->texture);
    s->texture = nullptr;
    s->inUse = 0;
  }
  FreeRecords();
}
