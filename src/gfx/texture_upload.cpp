/*
 * Turns Texture records into GL objects. _CreateTexture takes one of three paths: an empty render
 * target with framebuffer setup when there is neither source nor CPU pixels, a direct upload of
 * the CPU pixels, or the PNG, RAW or PVR loader chosen by ReadTexturePayload. Each generated name
 * is bound through BindTextureOutOfBand, which drops the active stage's record in _pLastTexture.
 * 32-bit level-0 uploads pass through FinishLevel0, which may call GenerateMips.
 * TextureNeedsRecreate compares the resulting flags with a mip mode, and ReleaseTextureGLObjects
 * deletes the names again.
 */
#include "gfx/texture_upload.h"

#include <algorithm>

#include "core/console.h"
#include "core/memory_manager.h"
#include "gfx/gl.h"
#include "gfx/image_png_read.h"
#include "gfx/image_pvrtc.h"
#include "gfx/texture_binding.h"
#include "gfx/texture_debug.h"
#include "gfx/texture_payload.h"

namespace {
bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

void DeleteTextureName(int32_t* name) {
  // A name equal to kNoGLObject is skipped, and each deleter resets the name, so a repeated
  // release does nothing.
  if (*name == kNoGLObject) return;
  const auto id = static_cast<GLuint>(*name);
  glDeleteTextures(1, &id);
  *name = kNoGLObject;
}

void DeleteFramebufferName(int32_t* name) {
  if (*name == kNoGLObject) return;
  const auto id = static_cast<GLuint>(*name);
  glDeleteFramebuffers(1, &id);
  *name = kNoGLObject;
}

void DeleteRenderbufferName(int32_t* name) {
  if (*name == kNoGLObject) return;
  const auto id = static_cast<GLuint>(*name);
  glDeleteRenderbuffers(1, &id);
  *name = kNoGLObject;
}

// Generates a GL texture for the record and binds it on the active stage.
void MakeBoundGLTexture(Texture* texture) {
  GLuint name = 0;
  glGenTextures(1, &name);
  texture->glName = static_cast<int32_t>(name);
  BindTextureOutOfBand(name);
}

void UploadLevel(int level, int width, int height, const void* pixels) {
  // Every 32-bit upload goes through here, mip levels included.
  glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

bool WantsMips(const Texture* texture, int mipEnable) {
  // mipEnable 0, or any value other than 1 and 2, never builds mips.
  return mipEnable == 1 || (mipEnable == 2 && (texture->flags & kTextureFlagWantsMips) != 0);
}

// Level 0 from 32-bit RGBA: flag it and build mipmaps when wanted.
void FinishLevel0(Texture* texture, int width, int height, const unsigned char* pixels, int mipEnable) {
  // Set even when no mips follow; TextureNeedsRecreate uses it to find a 32-bit level 0 that lacks
  // mips under mode 1.
  texture->flags |= kTextureFlag32BitLevel0;
  if (WantsMips(texture, mipEnable)) GenerateMips(texture, width, height, 4, pixels);
}

void LoadTextureFromPNG(Texture* texture, int mipEnable) {
  int w = 0;
  int h = 0;
  const int length = texture->sourceSize > INT32_MAX ? INT32_MAX : static_cast<int>(texture->sourceSize);
  // The last argument matches _GetCPUSideTextureData's call, so both decodes give the same size.
  unsigned char* pixels =
      ReadPNGFile(texture->source, length, &w, &h, (texture->flags & kTextureFlagNotScalable) == 0);
  if (pixels == nullptr) {
    // No GL texture is generated on failure, and the record keeps its earlier size.
    dbg_csol->Output("LoadTextureFromPNG :: a PNG error occured\n");
    return;
  }
  texture->width = w;
  texture->height = h;
  MakeBoundGLTexture(texture);
  UploadLevel(0, w, h, pixels);
  FinishLevel0(texture, w, h, pixels, mipEnable);
  MemoryManager::Free(pixels);
  texture->format = eTextureFormat_RGBA8;
}

void LoadTextureFromRaw(Texture* texture, const TexturePayload& payload, int mipEnable) {
  texture->width = payload.width;
  texture->height = payload.height;
  MakeBoundGLTexture(texture);
  const unsigned char* pixels = texture->source + payload.dataOffset;
  if (payload.raw4444) {
    // Rows are width x 2 bytes: an alignment of 4 would skew odd widths.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, payload.width, payload.height, 0, GL_RGBA,
                 GL_UNSIGNED_SHORT_4_4_4_4, pixels);
    // Put back to GL's default of 4 so later 32-bit uploads are unaffected.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // 4444 textures get neither mips nor the 32-bit flag, so mode 1 never asks to remake them.
    texture->format = eTextureFormat_RGBA4444;
    return;
  }
  UploadLevel(0, payload.width, payload.height, pixels);
  FinishLevel0(texture, payload.width, payload.height, pixels, mipEnable);
  texture->format = eTextureFormat_RGBA8;
}

void LoadTextureFromPVR(Texture* texture, const TexturePayload& payload) {
  texture->width = payload.width;
  texture->height = payload.height;
  // The format is set before the allocation, so it holds even when no pixels are decompressed.
  texture->format = eTextureFormat_RGBA8;
  MakeBoundGLTexture(texture);
  // Decompressed to 4 bytes per pixel: a 256 x 256 page needs 262144 bytes.
  const size_t bytes = static_cast<size_t>(payload.width) * static_cast<size_t>(payload.height) * 4;
  auto* rgba = static_cast<unsigned char*>(MemoryManager::Alloc(bytes, MX_TAG, false));
  if (rgba == nullptr) return;  // refused (reported): the texture stays without pixels
  // ReadPvr has already checked that the block data from dataOffset fits within sourceSize.
  PVRTDecompressPVRTC(texture->source + payload.dataOffset, payload.pvrBitsPerPixel == 2 ? 1 : 0, payload.width,
                      payload.height, rgba);
  // PVR textures get level 0 only, with no 32-bit flag and no mips.
  UploadLevel(0, payload.width, payload.height, rgba);
  MemoryManager::Free(rgba);
}
}  // namespace

void BindTextureOutOfBand(uint32_t name) {
  glBindTexture(GL_TEXTURE_2D, name);
  _pLastTexture[g_CurrActiveTexture] = nullptr;
  SetLastTextureDirty();
}

bool TextureNeedsRecreate(const Texture* texture, int mipEnable) {
  // A texture with no GL name must always be made.
  if (texture->glName == kNoGLObject) return true;
  const uint32_t f = texture->flags;
  const bool hasMips = (f & kTextureFlagHasMips) != 0;
  switch (mipEnable) {
    // Mode 0 wants no mips, so existing ones force a remake; mode 1 remakes any 32-bit level 0
    // without mips, and mode 2 only those marked for them. Other modes never remake.
    case 0: return hasMips;
    case 1: return (f & kTextureFlag32BitLevel0) != 0 && !hasMips;
    case 2: return (f & kTextureFlagWantsMips) != 0 && !hasMips;
    default: return false;
  }
}

void _CreateTexture(Texture* texture, bool invalidate, int mipEnable) {
  if (invalidate) _InvalidateTextureState();
  // Both flags describe the previous upload; clearing them lets the chosen path set them afresh.
  texture->flags &= ~(kTextureFlagHasMips | kTextureFlag32BitLevel0);
  // Neither source nor pixels means a render target: storage with no data, then the framebuffer
  // objects.
  if (texture->source == nullptr && texture->pixels == nullptr) {
    dbg_csol->Output("Texture #1 %d,%d\n", texture->width, texture->height);
    MakeBoundGLTexture(texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    _SetupRenderTargetFBO(texture, texture->width, texture->height);
  } else if (texture->source == nullptr) {
    dbg_csol->Output("Texture #2 %d,%d\n", texture->width, texture->height);
    MakeBoundGLTexture(texture);
    UploadLevel(0, texture->width, texture->height, texture->pixels);
    FinishLevel0(texture, texture->width, texture->height, texture->pixels, mipEnable);
  } else {
    const TexturePayload payload = ReadTexturePayload(texture->source, texture->sourceSize);
    switch (payload.kind) {
      case TexturePayloadKind::Png:
        dbg_csol->Output("Texture #3 %d,%d\n", texture->width, texture->height);
        LoadTextureFromPNG(texture, mipEnable);
        break;
      case TexturePayloadKind::Raw: LoadTextureFromRaw(texture, payload, mipEnable); break;
      case TexturePayloadKind::Pvr: LoadTextureFromPVR(texture, payload); break;
      case TexturePayloadKind::Unknown:
        dbg_csol->Output("FAILED: Unknown texture format. %08x\n", payload.firstWord);
        break;
    }
  }
  // Only a texture that got a GL name is marked; the ready message is sent only while the resident
  // flag is unset, and nothing here clears that flag.
  if (texture->glName != kNoGLObject) {
    if ((texture->flags & kTextureFlagResident) == 0) {
      texture->flags |= kTextureFlagResident;
      if (g_TextureDebugMessages != 0) TextureDebugReady(texture);
    }
    // 256 x 128 clears the NPOT flag; 100 x 128 sets it.
    if (IsPowerOfTwo(texture->width) && IsPowerOfTwo(texture->height))
      texture->flags &= ~kTextureFlagNPOT;
    else
      texture->flags |= kTextureFlagNPOT;
  }
  // Set on every path, failed loads included.
  texture->reapplyAll = 1;
  texture->settingsId = -1;
}

void ReleaseTextureGLObjects(Texture* texture) {
  if (texture->glName != kNoGLObject) {
    // Stages that recorded this texture are marked dirty before the name goes, so none of them
    // keeps treating it as bound.
    for (int stage = 0; stage < kTextureStages; ++stage)
      if (_pLastTexture[stage] == texture) SetLastTextureDirty(stage);
  }
  DeleteTextureName(&texture->glName);
  DeleteFramebufferName(&texture->framebuffer);
  DeleteRenderbufferName(&texture->depthBuffer);
  DeleteRenderbufferName(&texture->stencilBuffer);
  // Only HasMips is cleared here; the next _CreateTexture clears the 32-bit flag.
  texture->flags &= ~kTextureFlagHasMips;
  texture->reapplyAll = 1;
  texture->settingsId = -1;
}

void GenerateMips(Texture* texture, int width, int height, int bytesPerPixel, const unsigned char* pixels) {
  // Anything other than 4-byte pixels returns without setting HasMips.
  if (bytesPerPixel != 4 || pixels == nullptr || width < 1 || height < 1) return;
  // A 1 x 1 image has no lower levels but is still flagged as having mips.
  if (width > 1 || height > 1) {
    const int firstW = std::max(1, width / 2);
    const int firstH = std::max(1, height / 2);
    // Both scratch buffers take level 1's size, the largest any level needs: 256 x 64 gives 128 x
    // 32 x 4 = 16384 bytes each.
    const size_t bytes = static_cast<size_t>(firstW) * static_cast<size_t>(firstH) * 4;
    unsigned char* scratch[2] = {static_cast<unsigned char*>(MemoryManager::Alloc(bytes, MX_TAG, false)),
                                 static_cast<unsigned char*>(MemoryManager::Alloc(bytes, MX_TAG, false))};
    const unsigned char* src = pixels;
    int sw = width;
    int sh = height;
    for (int level = 1; sw > 1 || sh > 1; ++level) {
      const int dw = std::max(1, sw / 2);
      const int dh = std::max(1, sh / 2);
      // Levels alternate buffers so each one reads the previous level while writing the other:
      // level 1 writes scratch[1], level 2 writes scratch[0].
      unsigned char* dst = scratch[level & 1];
      // Box mean over 2 x 2 blocks; dw and dh round down, so an odd last column or row is dropped:
      // 5 x 5 averages only its 4 x 4 corner into 2 x 2.
      if (sw >= 2 && sh >= 2) {
        for (int y = 0; y < dh; ++y) {
          const unsigned char* row0 = src + static_cast<size_t>(2 * y) * static_cast<size_t>(sw) * 4;
          const unsigned char* row1 = row0 + static_cast<size_t>(sw) * 4;
          unsigned char* out = dst + static_cast<size_t>(y) * static_cast<size_t>(dw) * 4;
          for (int x = 0; x < dw; ++x)
            for (int c = 0; c < 4; ++c)
              out[x * 4 + c] = static_cast<unsigned char>(
                  (row0[x * 8 + c] + row0[x * 8 + 4 + c] + row1[x * 8 + c] + row1[x * 8 + 4 + c]) >> 2);
        }
      } else {
        // A single row or column: each pixel is the mean of a pair along it.
        const int count = std::max(dw, dh);
        // count is the longer side of the new level: 8 x 1 becomes 4 x 1 with count 4, averaging
        // pixels 0-1, 2-3 and so on. A column works the same way, since its pixels are adjacent in
        // memory.
        for (int i = 0; i < count; ++i)
          for (int c = 0; c < 4; ++c)
            dst[i * 4 + c] = static_cast<unsigned char>((src[i * 8 + c] + src[i * 8 + 4 + c]) >> 1);
      }
      // Each level is uploaded as soon as it is built, before its buffer is overwritten two levels
      // later.
      UploadLevel(level, dw, dh, dst);
      src = dst;
      sw = dw;
      sh = dh;
    }
    MemoryManager::Free(scratch[0]);
    MemoryManager::Free(scratch[1]);
  }
  // Set whenever pixels were accepted, including when no level below 0 exists.
  texture->flags |= kTextureFlagHasMips;
}
