/*
 * Creates and frees Texture records, each linked at the head of one list from ms_pFirst. A texture
 * comes from encoded file data (its size read, the bytes kept as source, nothing uploaded), from
 * raw pixels (copied into a CPU block and uploaded at once) or empty (a CPU block, or a GL object
 * at once for render targets). Without NPOT support every side is rounded up to a power of two.
 * CPU pixels stay for later copies and region updates, while flushing drops GL objects, which
 * _CreateTextureIfInvalid rebuilds on prefetch. Freeing first detaches the texture from the vertex
 * batch and the per-stage caches.
 */
#include "gfx/texture.h"

#include <algorithm>
#include <cstring>

#include "core/console.h"
#include "core/memory_manager.h"
#include "gfx/gl.h"
#include "gfx/gl_capabilities.h"
#include "gfx/render_state_manager.h"
#include "gfx/texture_binding.h"
#include "gfx/texture_debug.h"
#include "gfx/texture_opacity.h"
#include "gfx/texture_payload.h"
#include "gfx/texture_upload.h"
#include "gfx/vertex_batch.h"

Texture* Texture::ms_pFirst = nullptr;
// Lets FlushTexture release textures that have a framebuffer too.
bool g_bForceSurfaceFlush = false;

namespace {
Texture* NewTexture(eTextureFormat format, int width, int height, int mipLevels) {
  auto* t = static_cast<Texture*>(MemoryManager::Alloc(sizeof(Texture), MX_TAG, true));
  t->format = format;
  t->width = width;
  t->height = height;
  t->mipLevels = mipLevels;
  t->tableSlot = -1;
  t->glName = t->framebuffer = t->depthBuffer = t->stencilBuffer = kNoGLObject;
  // Every applied-state field starts at -1 and reapplyAll at 1, marking no sampler state as set
  // yet.
  t->appliedMag = t->appliedMin = t->appliedMip = t->appliedWrapU = t->appliedWrapV = -1;
  t->appliedMinMip = t->appliedMaxMip = t->appliedMipBias = -1.0f;
  t->appliedMaxAniso = -1;
  t->reapplyAll = 1;
  t->settingsId = -1;
  t->settingsStage = -1;
  t->next = Texture::ms_pFirst;
  Texture::ms_pFirst = t;
  return t;
}

// Without NPOT a side of 100 becomes 128.
int RoundedSide(int size) { return g_SupportNPOT ? size : GetPOW2Size(size); }

void AllocatePixels(Texture* t) {
  // Four bytes per pixel, at the texture's rounded size; pixels and pixelBlock start as the same
  // block, and FreeTexture frees pixelBlock.
  const size_t bytes = static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4 + 16;
  t->pixelBlock = static_cast<unsigned char*>(MemoryManager::Alloc(bytes, MX_TAG, true));
  t->pixels = t->pixelBlock;
}

// Copies an image into the texture's CPU pixels at the texture's pitch, cropped to the texture; the block
// is cleared first when the image does not cover it.
void CopyIntoPixels(Texture* t, const unsigned char* image, int width, int height) {
  const size_t pitch = static_cast<size_t>(t->width) * 4;
  // Only an image smaller than the texture leaves area uncovered, so only then is the block
  // cleared to 0.
  if (width < t->width || height < t->height) std::memset(t->pixels, 0, pitch * static_cast<size_t>(t->height));
  const int rows = std::min(height, t->height);
  const size_t rowBytes = static_cast<size_t>(std::min(width, t->width)) * 4;
  // Source rows are image width apart, destination rows texture pitch apart: a 100 x 50 image in a
  // 128 x 64 texture copies 50 rows of 400 bytes, 512 bytes apart.
  for (int y = 0; y < rows; ++y)
    std::memcpy(t->pixels + pitch * static_cast<size_t>(y), image + static_cast<size_t>(y) * width * 4, rowBytes);
}

void FillInfo(ImageInfo* info, const Texture* t) {
  if (info == nullptr) return;
  *info = {t->width, t->height, t->format == eTextureFormat_RGBA8 ? 32 : 16, 0, t->format};
}

// Walking the links, not the nodes, unlinks the head and inner nodes alike; a texture not on the
// list is left as it is.
void Unlink(Texture* t) {
  for (Texture** link = &Texture::ms_pFirst; *link != nullptr; link = &(*link)->next) {
    if (*link == t) {
      *link = t->next;
      return;
    }
  }
}

void SetupBlankTexture() {
  Texture* blank = Graphics::CreateTexture(16, 16, 1, eTextureFlags_None, eTextureFormat_RGBA8);
  // Every byte 0xFF: 16 x 16 opaque white RGBA8.
  std::memset(blank->pixels, 0xFF, static_cast<size_t>(blank->width) * static_cast<size_t>(blank->height) * 4);
  _CreateTexture(blank, false, eMipEnable_None);
  dbg_csol->Output("finished(2)!!\n");
  g_pBlankTexture = blank;
}
}  // namespace

// The smallest power of two at least size, capped: 300 gives 512, size 1 or less gives 1, and
// anything past MAX_TEXTURE_SIZE gives MAX_TEXTURE_SIZE.
int GetPOW2Size(int size) {
  int p = 1;
  while (p < size) {
    if (p > MAX_TEXTURE_SIZE / 2) return MAX_TEXTURE_SIZE;
    p *= 2;
  }
  return p;
}

void InitTextureResources() {
  if (g_pBlankTexture == nullptr) SetupBlankTexture();
}

void FreeTextureResources() {
  Texture* blank = g_pBlankTexture;
  g_pBlankTexture = nullptr;
  if (blank != nullptr) Graphics::FreeTexture(blank);
}

namespace Graphics {

Texture* CreateTextureFromFile(const void* data, uint32_t size, ImageInfo* info, eTextureFormat format,
                               bool scalable) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  const TexturePayload payload = ReadTexturePayload(bytes, size);
  Texture* t = NewTexture(format, 0, 0, 0);
  // An unknown payload leaves the texture 0 x 0 in the format asked for.
  if (payload.kind != TexturePayloadKind::Unknown) {
    t->width = payload.width;
    t->height = payload.height;
    t->format = payload.raw4444 ? eTextureFormat_RGBA4444 : eTextureFormat_RGBA8;
  }
  if (!scalable) t->flags |= kTextureFlagNotScalable;
  // The texture keeps a pointer to the caller's bytes, not a copy.
  t->source = bytes;
  t->sourceSize = bytes != nullptr ? size : 0;
  FillInfo(info, t);
  return t;
}

Texture* CreateTextureFromData(const void* pixels, int width, int height, ImageInfo* info, eTextureFormat) {
  // The format argument is ignored: always RGBA8; negative sides count as 0.
  width = std::max(width, 0);
  height = std::max(height, 0);
  Texture* t = NewTexture(eTextureFormat_RGBA8, RoundedSide(width), RoundedSide(height), 0);
  AllocatePixels(t);
  // A refused block (reported by the manager) leaves a texture without CPU pixels.
  if (pixels != nullptr && t->pixels != nullptr)
    CopyIntoPixels(t, static_cast<const unsigned char*>(pixels), width, height);
  _CreateTexture(t, false, eMipEnable_None);
  FillInfo(info, t);
  return t;
}

Texture* CreateTexture(int width, int height, int mipLevels, uint32_t flags, eTextureFormat format) {
  // A zero or negative side gives a 0 x 0 texture with neither CPU pixels nor GL object.
  const bool empty = width <= 0 || height <= 0;
  Texture* t = NewTexture(format, empty ? 0 : RoundedSide(width), empty ? 0 : RoundedSide(height), mipLevels);
  if (g_UsingGL2 != 0 && g_pBlankTexture != nullptr) _InvalidateTextureState();
  if (empty) return t;
  // Render targets get their GL object now and no CPU pixels; others get only CPU pixels, uploaded
  // later.
  if ((flags & eTextureFlags_RenderTarget) != 0)
    _CreateTexture(t, false, eMipEnable_None);
  else
    AllocatePixels(t);
  return t;
}

bool CopySurface(Texture* texture, int, int width, int height, const void* pixels) {
  // Textures without CPU pixels (render targets, encoded pages) have nothing to copy into.
  if (texture != nullptr && texture->pixels != nullptr && pixels != nullptr && width > 0 && height > 0 &&
      texture->width > 0 && texture->height > 0) {
    CopyIntoPixels(texture, static_cast<const unsigned char*>(pixels), width, height);
    // Uploads only a texture not yet on the GPU; a copy into an uploaded texture changes just the
    // CPU pixels, which UpdateRegion then sends.
    if (texture->glName == kNoGLObject) _CreateTexture(texture, false, eMipEnable_None);
  }
  dbg_csol->Output("finished(2)!!\n");
  // True whether or not anything was copied.
  return true;
}

bool UpdateRegion(Texture* texture, int x, int y, int width, int height) {
  if (texture == nullptr || texture->pixels == nullptr) return false;
  // Clipped to the texture in 64-bit, so x + width cannot overflow: x -10 and width 30 on a
  // 16-wide texture give columns 0 to 16.
  const int64_t left = std::max<int64_t>(x, 0);
  const int64_t top = std::max<int64_t>(y, 0);
  const int64_t right = std::min<int64_t>(int64_t{x} + width, texture->width);
  const int64_t bottom = std::min<int64_t>(int64_t{y} + height, texture->height);
  // An empty rectangle, or a texture not yet uploaded, sends nothing but still counts as success.
  if (right <= left || bottom <= top || texture->glName == kNoGLObject) return true;
  const int w = static_cast<int>(right - left);
  const int h = static_cast<int>(bottom - top);
  const size_t rowBytes = static_cast<size_t>(w) * 4;
  // The rows are packed into one block because the texture's pitch is wider than w.
  auto* block = static_cast<unsigned char*>(MemoryManager::Alloc(rowBytes * static_cast<size_t>(h), MX_TAG, false));
  for (int row = 0; row < h; ++row)
    std::memcpy(block + rowBytes * static_cast<size_t>(row),
                texture->pixels + ((top + row) * texture->width + left) * 4, rowBytes);
  BindTextureOutOfBand(static_cast<uint32_t>(texture->glName));
  glTexSubImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(left), static_cast<GLint>(top), w, h, GL_RGBA,
                  GL_UNSIGNED_BYTE, block);
  MemoryManager::Free(block);
  return true;
}

void FreeTexture(Texture* texture) {
  if (texture == nullptr) return;
  ForgetTextureOpacity(texture);
  // Vertices still waiting in the batch for this texture are drawn with it before it goes, and the batch
  // forgets it: a flush after the free would bind freed memory, and a new texture at the same address would
  // join the old batch.
  if (g_pLastTexture == texture) {
    FlushVertexBatch();
    g_pLastTexture = nullptr;
  }
  // Any stage still caching the texture forgets it and is marked dirty, so the next bind on that
  // stage is not skipped.
  for (int stage = 0; stage < kTextureStages; ++stage) {
    if (_pLastTexture[stage] != texture) continue;
    _pLastTexture[stage] = nullptr;
    SetLastTextureDirty(stage);
  }
  if (texture == g_pBlankTexture) g_pBlankTexture = nullptr;
  ReleaseTextureGLObjects(texture);
  if (texture->pixelBlock != nullptr) MemoryManager::Free(texture->pixelBlock);
  Unlink(texture);
  MemoryManager::Free(texture);
}

void FlushTexture(Texture* texture) {
  // Framebuffer textures stay unless g_bForceSurfaceFlush is set.
  if (texture == nullptr || (texture->framebuffer != kNoGLObject && !g_bForceSurfaceFlush)) return;
  if ((texture->flags & kTextureFlagResident) != 0) {
    texture->flags &= ~kTextureFlagResident;
    if (g_TextureDebugMessages != 0) TextureDebugFlushed(texture);
  }
  ReleaseTextureGLObjects(texture);
}

void TextureFlush(bool all) {
  // With all false, textures flagged Keep keep their GL objects.
  for (Texture* t = Texture::ms_pFirst; t != nullptr; t = t->next)
    if (all || (t->flags & kTextureFlagKeep) == 0) FlushTexture(t);
}

void PrefetchTexture(Texture* texture) {
  _CreateTextureIfInvalid(texture, true, static_cast<int>(g_States.GetSamplerState(0, eSS_MipEnable)));
}

// These three do nothing.
void PreLoadTexture(Texture*) {}
void SetTexturePriority(Texture*, int) {}
void SetTextureBlending(bool) {}
void UpdateTexture(Texture* texture) {
  // Only clears the Updated flag; nothing is uploaded.
  if (texture != nullptr) texture->flags &= ~kTextureFlagUpdated;
}
int GetMaxTextureSize() { return MAX_TEXTURE_SIZE; }

}  // namespace Graphics
