#pragma once
// The back end's texture record and its life: described (a borrowed encoded payload or CPU pixels, no GL
// objects), resident (GL texture, and for a render target its framebuffer and depth/stencil storage),
// flushed back to described any number of times, and freed. Textures made from encoded data become
// resident lazily, at their first bind or prefetch. Main thread only, with the GL context current.
#include <cstdint>

enum eTextureFormat : int32_t {
  eTextureFormat_RGBA8 = 6,      // 8 bits a channel
  eTextureFormat_RGBA4444 = 11,  // 16-bit 4-4-4-4 from a "RAW " payload
  eTextureFormat_Surface1 = 12,  // carried for special surfaces, realised as RGBA8
  eTextureFormat_Surface2 = 13,
};

// Flags of a Texture record.
enum : uint32_t {
  kTextureFlagUpdated = 0x01,      // cleared by Graphics::UpdateTexture
  kTextureFlagNotScalable = 0x02,  // never reduced by the global texture scale
  kTextureFlagNPOT = 0x04,         // a side is 0 or not a power of two
  kTextureFlagWantsMips = 0x10,    // marked for mipmaps
  kTextureFlagHasMips = 0x20,      // mipmaps generated
  kTextureFlag32BitLevel0 = 0x40,  // level 0 came from 32-bit RGBA, so mipmaps can be built from it
  kTextureFlagResident = 0x80,     // GL texture made
  kTextureFlagKeep = 0x100,        // spared by a partial flush
};

// Creation flags of Graphics::CreateTexture; only the render-target bit changes anything here (every
// render target gets depth storage).
enum eTextureFlags : uint32_t {
  eTextureFlags_None = 0,
  eTextureFlags_RenderTarget = 0x02,
  eTextureFlags_DepthBuffer = 0x04,
  eTextureFlags_Special = 0x08,
};

constexpr int32_t kNoGLObject = -1;

struct Texture {
  eTextureFormat format;
  int32_t width, height;  // of the GL texture (rounded; for a PNG page the decoded size)
  int32_t mipLevels;      // as requested by the creator; stored only
  int32_t tableSlot;      // texture-table slot owning the record, -1 until set
  uint32_t flags;
  int32_t glName;         // kNoGLObject when none
  int32_t framebuffer;    // a texture with a framebuffer is a render target
  int32_t depthBuffer;
  int32_t stencilBuffer;
  // Sampler parameters last sent for this texture (-1 unknown).
  int32_t appliedMag, appliedMin, appliedMip, appliedWrapU, appliedWrapV;
  float appliedMinMip, appliedMaxMip, appliedMipBias;
  int32_t appliedMaxAniso;
  uint8_t reapplyAll;     // the next settings pass sends every parameter
  int32_t settingsId;     // g_TexParamUpdateID when the settings were last applied, -1 never
  int32_t settingsStage;  // the stage whose settings those were
  unsigned char* pixelBlock;   // owned CPU pixels (width x height x 4 + 16 bytes), or null
  unsigned char* pixels;       // start of the CPU RGBA pixels, or null
  const unsigned char* source; // borrowed encoded payload, never freed here, or null
  uint32_t sourceSize;
  Texture* next;

  static Texture* ms_pFirst;  // every record, newest first
};

// Filled for the caller by the create functions.
struct ImageInfo {
  int32_t width, height;
  int32_t bitsPerPixel;  // 32 for format 6, else 16
  int32_t zero;
  eTextureFormat format;
};

// Set only while the display shuts down: flushes then drop render targets too.
extern bool g_bForceSurfaceFlush;

// The smallest power of two not below size, at most MAX_TEXTURE_SIZE.
int GetPOW2Size(int size);
// Make or free the 16 x 16 opaque white texture bound wherever no texture is asked for.
void InitTextureResources();
void FreeTextureResources();

namespace Graphics {
// A texture borrowing the encoded payload (PNG, "RAW " or PVR v2; size from its header, 0 x 0 and `format`
// for an unknown payload). No GL work.
Texture* CreateTextureFromFile(const void* data, uint32_t size, ImageInfo* info, eTextureFormat format,
                               bool scalable);
// A texture of the rounded size holding a copy of the pixels (cropped to the texture), made on the GPU now.
Texture* CreateTextureFromData(const void* pixels, int width, int height, ImageInfo* info, eTextureFormat format);
// A texture of the rounded size: with eTextureFlags_RenderTarget its GL texture and framebuffer now,
// otherwise zeroed CPU pixels. A zero side gives a 0 x 0 record without pixels.
Texture* CreateTexture(int width, int height, int mipLevels, uint32_t flags, eTextureFormat format);
// Copies width x height pixels into the CPU block (cropped to the texture) and makes the GL texture when
// there is none. Always true.
bool CopySurface(Texture* texture, int unused, int width, int height, const void* pixels);
// Re-uploads a rectangle of the CPU pixels, clipped to the texture; false without CPU pixels.
bool UpdateRegion(Texture* texture, int x, int y, int width, int height);
void FreeTexture(Texture* texture);
// Drops the GL objects (kept for render targets unless g_bForceSurfaceFlush).
void FlushTexture(Texture* texture);
// Flushes every texture; with all false the ones with the keep flag are spared.
void TextureFlush(bool all);
// Makes the GL texture now when it is missing or its mipmaps do not fit stage 0's mip-enable state.
void PrefetchTexture(Texture* texture);
void PreLoadTexture(Texture* texture);
void SetTexturePriority(Texture* texture, int priority);
void SetTextureBlending(bool on);
void UpdateTexture(Texture* texture);
int GetMaxTextureSize();
}  // namespace Graphics
