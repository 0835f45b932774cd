/*
 * Provides two CPU-side helpers: a nearest-neighbour scaler over 32-bit pixels and a lookup that
 * returns readable RGBA bytes for a Texture. The lookup classifies the texture's source with
 * ReadTexturePayload and then points into that source, decodes a new copy or returns null. Only
 * the decoded PNG copy belongs to the caller, as *mustFree reports.
 */
#include "gfx/texture_pixels.h"

#include "core/console.h"
#include "gfx/image_png_read.h"
#include "gfx/texture.h"
#include "gfx/texture_payload.h"

void ScaleTexture(int destWidth, int destHeight, uint32_t* dest, int srcWidth, int srcHeight, const uint32_t* src) {
  dbg_csol->Output("ScaleTexture( %d, %d, 0x%X, %d,%d, 0x%X\n", destWidth, destHeight,
                   static_cast<unsigned>(reinterpret_cast<uintptr_t>(dest)), srcWidth, srcHeight,
                   static_cast<unsigned>(reinterpret_cast<uintptr_t>(src)));
  if (destWidth <= 0 || destHeight <= 0 || srcWidth <= 0 || srcHeight <= 0 || dest == nullptr || src == nullptr)
    return;
  // 16.16 steps: 100 source pixels onto 40 gives 100 * 65536 / 40 = 163840, which is 2.5 pixels,
  // so dest x 0, 1, 2 read source x 0, 2, 5 (u >> 16 truncates).
  const int64_t stepX = static_cast<int64_t>(srcWidth) * 65536 / destWidth;
  const int64_t stepY = static_cast<int64_t>(srcHeight) * 65536 / destHeight;
  int64_t v = 0;
  for (int y = 0; y < destHeight; ++y, v += stepY) {
    // Since stepY * (destHeight - 1) < srcHeight * 65536, v >> 16 stays below srcHeight, and the
    // same holds for u across a row.
    const uint32_t* row = src + (v >> 16) * srcWidth;
    int64_t u = 0;
    for (int x = 0; x < destWidth; ++x, u += stepX) *dest++ = row[u >> 16];
  }
}

unsigned char* _GetCPUSideTextureData(Texture* texture, bool* mustFree) {
  if (mustFree != nullptr) *mustFree = false;
  if (texture == nullptr) return nullptr;
  // With no encoded source, the CPU pixel block is returned as it is (possibly null) and is never
  // owned by the caller.
  if (texture->source == nullptr) return texture->pixels;
  const TexturePayload payload = ReadTexturePayload(texture->source, texture->sourceSize);
  switch (payload.kind) {
    case TexturePayloadKind::Png: {
      if (mustFree == nullptr) return nullptr;  // a decoded copy needs an owner
      int w = 0;
      int h = 0;
      const int length = texture->sourceSize > INT32_MAX ? INT32_MAX : static_cast<int>(texture->sourceSize);
      // Decoded as the GL texture was, so the copy has the texture's size.
      unsigned char* pixels =
          ReadPNGFile(texture->source, length, &w, &h, (texture->flags & kTextureFlagNotScalable) == 0);
      *mustFree = pixels != nullptr;
      return pixels;
    }
    case TexturePayloadKind::Raw:
      // 32-bit RAW pixels are returned in place, starting at byte 16 of the source, so they share
      // the source's lifetime and must not be freed. 4444 pixels are not RGBA8, so null is
      // returned for them.
      return payload.raw4444 ? nullptr : const_cast<unsigned char*>(texture->source + payload.dataOffset);
    // PVR data is compressed, and no decompressed copy is made here.
    case TexturePayloadKind::Pvr: return nullptr;
    case TexturePayloadKind::Unknown: break;
  }
  dbg_csol->Output("FAILED\n");
  return nullptr;
}
