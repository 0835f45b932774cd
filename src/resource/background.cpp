// One background: its record in the data file, its own bitmap with a texture and a local page entry over it,
// images made from files, colours and gradients, and the draws, which hand the page entry (or the own
// texture) to the textured-quad operations with the origin at the image's top-left corner.
#include "resource/background.h"

#include <algorithm>
#include <cstring>

#include "core/console.h"
#include "core/memory_manager.h"
#include "data/load_save.h"
#include "gfx/bitmap.h"
#include "gfx/bitmap32.h"
#include "gfx/bitmap_loader.h"
#include "gfx/image_gif.h"
#include "gfx/image_jpeg.h"
#include "gfx/image_png_read.h"
#include "gfx/texture.h"
#include "gfx/texture_draw.h"
#include "gfx/texture_grab.h"
#include "gfx/texture_handle.h"
#include "gfx/texture_table.h"
#include "resource/sprite.h"
#include "runner/load/game_data.h"
#include "runner/load/game_flags.h"

namespace {

// Pi over 180: Draw and DrawGeneral take degrees, and the quad operations are handed radians.
constexpr float kDegreesToRadians = 0.017453292f;
// The record: five words in every file; in files of the newer generation the tile-set version and, from
// version 2, the tile-set fields up to the 64-bit frame time, then the id table.
constexpr int64_t kShortRecordSize = 20;
// The short record plus the tile-set version word at offset 20.
constexpr int64_t kVersionedRecordSize = 24;
// The fields run up to the 64-bit frame time at offset 56, and 56 + 8 gives 64; the id table
// starts right after.
constexpr int64_t kTileSetRecordSize = 64;
// The byte size of a page entry, checked against the file size before the entry's fields are read.
constexpr int64_t kPageEntrySize = 22;
// The colour word of the image that stands in for one larger than the largest texture: opaque red.
constexpr uint32_t kOversizeColour = 0xFF0000FFu;

using Decoder = unsigned char* (*)(const void* data, int length, int* width, int* height, bool flag);

}  // namespace

// Clear frees the bitmap, a local entry and the own texture; a data-file entry is only dropped.
CBackground::~CBackground() { Clear(); }

// A page entry takes precedence and its handle comes from TextureHandleOf; otherwise this is the
// texture slot, which is -1 when there is none.
int64_t CBackground::GetTexture() const { return m_pTPE != nullptr ? TextureHandleOf(m_pTPE) : m_texture; }

void CBackground::FreeTexture() {
  if (m_texture >= 0) GR_Texture_Free(m_texture);
  // Reset to -1, so a second call frees nothing.
  m_texture = -1;
}

void CBackground::FreeLocalTPE() {
  // Only an entry made here is unregistered and deleted; a data-file entry belongs to the file
  // image and is only forgotten.
  if (m_localTPE && m_pTPE != nullptr) {
    TPE_Unregister(m_pTPE);
    delete m_pTPE;
  }
  m_pTPE = nullptr;
  m_localTPE = false;
}

void CBackground::Clear() {
  delete m_pBitmap;
  m_pBitmap = nullptr;
  FreeLocalTPE();
  FreeTexture();
  m_width = m_height = 0;
  m_transparent = m_smooth = m_preload = false;
  m_tileWidth = m_tileHeight = m_borderX = m_borderY = m_tileColumns = m_framesPerTile = m_tileCount = 0;
  m_frameTime = 0;
  // The id table lies in the file image, so it is dropped and not freed.
  m_pTileIds = nullptr;
}

bool CBackground::LoadFromChunk(uint8_t* image, int64_t at, int64_t limit, int64_t* badAt) {
  // Starting from the new state means that fields an older record leaves out, such as the tile-set
  // data, stay 0.
  Clear();
  // The five words must fit inside the chunk before any of them is read; a negative offset is
  // damage too.
  if (at < 0 || at + kShortRecordSize > limit) {
    *badAt = at;
    return false;
  }
  auto word = [&](int64_t field) { return ImageRead<int32_t>(image, at + field); };
  // Word 0 is a file offset that ImageTextAt resolves against the whole file; a null answer marks
  // the record as damaged.
  m_pName = ImageTextAt(image, g_nWADSize, static_cast<uint32_t>(word(0)));
  if (m_pName == nullptr) {
    *badAt = at;
    return false;
  }
  // Offset 16 holds the page entry's file offset; 0 means no entry, so the size stays 0 until an
  // image is made.
  const auto entry = static_cast<uint32_t>(word(16));
  if (entry != 0) {
    // A page entry is a record of 22 bytes at an even offset inside the file.
    if ((entry & 1u) != 0 || int64_t{entry} + kPageEntrySize > g_nWADSize) {
      *badAt = at + 16;
      return false;
    }
    m_pTPE = reinterpret_cast<QJTPageEntry*>(image + entry);
    m_width = m_pTPE->OW;
    m_height = m_pTPE->OH;
  }
  m_transparent = word(4) != 0;
  m_smooth = word(8) != 0;
  m_preload = word(12) != 0;
  // Files of the older generation stop after the five words.
  if (!g_isVorn) return true;
  if (at + kVersionedRecordSize > limit) {
    *badAt = at + kShortRecordSize;
    return false;
  }
  // A tile-set version below 2 means no tile-set fields follow the version word.
  if (word(20) < 2) return true;
  if (at + kTileSetRecordSize > limit) {
    *badAt = at + kVersionedRecordSize;
    return false;
  }
  m_tileWidth = word(24);
  m_tileHeight = word(28);
  m_borderX = word(32);
  m_borderY = word(36);
  m_tileColumns = word(40);
  m_framesPerTile = word(44);
  m_tileCount = word(48);
  m_frameTime = ImageRead<int64_t>(image, at + 56);
  // The id table follows the record: tile count x frames per tile words, all inside the chunk.
  const int64_t ids = int64_t{m_tileCount} * m_framesPerTile;
  // The product is taken in 64 bits, so large counts cannot wrap. The room left after the 64-byte
  // record, divided by 4, is the number of ids that fit: with limit - at = 100, 36 bytes remain,
  // which allows up to 9 ids.
  if (m_tileCount < 0 || m_framesPerTile < 0 || ids > (limit - at - kTileSetRecordSize) / 4) {
    *badAt = at + (m_tileCount < 0 ? 48 : 44);
    // This Clear drops the tile-set fields just read, along with any page entry taken from this
    // record.
    Clear();
    return false;
  }
  m_pTileIds = reinterpret_cast<int32_t*>(image + at + kTileSetRecordSize);
  return true;
}

void CBackground::InitTexture() {
  FreeTexture();
  // Without a bitmap the texture stays -1.
  if (m_pBitmap == nullptr) return;
  m_texture = GR_Texture_Create_Direct(m_pBitmap);
  // Only a texture that was actually created is preloaded.
  if (m_preload && m_texture >= 0) GR_Texture_Preload(m_texture);
}

void CBackground::InitLocalTPE() {
  // A data-file entry is kept. A local entry is rebuilt, so that after InitTexture it refers to
  // the new texture slot.
  if (m_pTPE != nullptr && !m_localTPE) return;
  FreeLocalTPE();
  if (m_pBitmap == nullptr) return;
  const auto w = static_cast<int16_t>(m_pBitmap->GetWidth());
  const auto h = static_cast<int16_t>(m_pBitmap->GetHeight());
  // The entry covers the whole bitmap from offset 0 and carries the own texture slot, so
  // InitTexture must run first.
  m_pTPE = new QJTPageEntry{0, 0, w, h, 0, 0, w, h, w, h, static_cast<int16_t>(m_texture)};
  TPE_Register(m_pTPE);
  m_localTPE = true;
}

void CBackground::TakeBitmap(CBitmap32* bitmap) {
  delete m_pBitmap;
  m_pBitmap = bitmap;
  // The texture comes before the entry because the entry records the texture slot.
  InitTexture();
  InitLocalTPE();
}

void CBackground::CreateFromBitmap(IBitmap* image, bool transparent, bool smooth, bool preload, bool keepAlpha) {
  Clear();
  m_transparent = transparent;
  m_smooth = smooth;
  m_preload = preload;
  // A null image leaves an empty background that still keeps the three flags.
  if (image == nullptr) return;
  m_width = image->GetWidth();
  m_height = image->GetHeight();
  const int largest = Graphics::GetMaxTextureSize();
  CBitmap32* bitmap = nullptr;
  // For example, with a largest size of 4096, a 5000x300 image becomes a 4096x300 bitmap of
  // kOversizeColour.
  if (m_width > largest || m_height > largest) {
    dbg_csol->Output("Error creating background: image width or height exceeds maximum texture size of %d\n",
                     largest);
    m_width = std::min(m_width, largest);
    m_height = std::min(m_height, largest);
    bitmap = new CBitmap32(m_width, m_height, kOversizeColour);
  } else {
    // With keepAlpha the copy is made with transparent and smooth passed as false and the last
    // flag true; otherwise the background's own flags shape the copy.
    bitmap = keepAlpha ? new CBitmap32(image, false, false, true) : new CBitmap32(image, transparent, smooth, false);
  }
  TakeBitmap(bitmap);
}

void CBackground::CreateColor(int width, int height, uint32_t colour, bool preload) {
  Clear();
  m_preload = preload;
  auto* bitmap = new CBitmap32(width, height, colour);
  // The size is read back from the bitmap rather than taken from the arguments.
  m_width = bitmap->GetWidth();
  m_height = bitmap->GetHeight();
  TakeBitmap(bitmap);
}

void CBackground::CreateGradient(int width, int height, uint32_t colour1, uint32_t colour2, int kind,
                                 bool preload) {
  Clear();
  m_preload = preload;
  auto* bitmap = new CBitmap32(width, height, colour1, colour2, kind);
  m_width = bitmap->GetWidth();
  m_height = bitmap->GetHeight();
  TakeBitmap(bitmap);
}

namespace {

bool LoadDecoded(CBackground* background, Decoder decode, const void* data, int length, bool transparent,
                 bool smooth, bool preload, bool keepAlpha) {
  // Missing or empty data fails before the decoder runs.
  if (data == nullptr || length <= 0) return false;
  int width = 0, height = 0;
  unsigned char* pixels = decode(data, length, &width, &height, false);
  if (pixels == nullptr) return false;
  IBitmapLoader* loader = IBitmapLoader::Create(pixels, width, height);
  // The decoded pixels are freed as soon as the loader is made, whether or not that succeeded.
  MemoryManager::Free(pixels);
  IBitmap* image = loader != nullptr ? loader->Create(0) : nullptr;
  delete loader;
  if (image == nullptr) return false;
  // The background builds its own CBitmap32 from the image, so the image is deleted afterwards.
  background->CreateFromBitmap(image, transparent, smooth, preload, keepAlpha);
  delete image;
  return true;
}

}  // namespace

bool CBackground::LoadFromPNGData(const void* data, int length, bool transparent, bool smooth, bool preload,
                                  bool keepAlpha) {
  return LoadDecoded(this, ReadPNGFile, data, length, transparent, smooth, preload, keepAlpha);
}

bool CBackground::LoadFromJPEGData(const void* data, int length, bool transparent, bool smooth, bool preload,
                                   bool keepAlpha) {
  return LoadDecoded(this, ReadJPEGFile, data, length, transparent, smooth, preload, keepAlpha);
}

bool CBackground::LoadFromGIFData(const void* data, int length, bool transparent, bool smooth, bool preload,
                                  bool keepAlpha) {
  return LoadDecoded(this, ReadGIFFile, data, length, transparent, smooth, preload, keepAlpha);
}

bool CBackground::LoadFromImageData(const void* data, int length, bool transparent, bool smooth, bool preload,
                                    bool keepAlpha) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (bytes == nullptr) return false;
  // Signatures are tried in order: JPEG's three bytes, then "GIF8", then the first four bytes of
  // PNG's. Data that is too short or starts any other way fails without touching the background.
  if (length >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
    return LoadFromJPEGData(data, length, transparent, smooth, preload, keepAlpha);
  if (length >= 4 && std::memcmp(bytes, "GIF8", 4) == 0)
    return LoadFromGIFData(data, length, transparent, smooth, preload, keepAlpha);
  if (length >= 4 && std::memcmp(bytes, "\x89PNG", 4) == 0)
    return LoadFromPNGData(data, length, transparent, smooth, preload, keepAlpha);
  return false;
}

bool CBackground::LoadFromFileData(const char* path, const void* data, int length, bool transparent, bool smooth,
                                   bool preload, bool keepAlpha) {
  if (LoadFromImageData(data, length, transparent, smooth, preload, keepAlpha)) return true;
  // Whatever was held before is gone: the background is empty rather than half replaced.
  Clear();
  dbg_csol->Output("Failed to decode background data in %s\n", path != nullptr ? path : "");
  return false;
}

bool CBackground::LoadFromFile(const char* path, bool transparent, bool smooth, bool preload, bool keepAlpha) {
  // A null path, missing data and a failed decode all still answer true.
  if (path == nullptr) return true;
  int length = 0;
  // The save area takes precedence over the bundle when both hold the name.
  char* data = LoadSave::SaveFileExists(path) ? LoadSave::ReadSaveFile(path, &length)
                                              : LoadSave::ReadBundleFile(path, &length);
  FreeTexture();
  if (data == nullptr) return true;
  LoadFromFileData(path, data, length, transparent, smooth, preload, keepAlpha);
  // The data is freed after decoding, on success and failure alike.
  MemoryManager::Free(data);
  return true;
}

void CBackground::SetAlphaFromBackground(CBackground* other) {
  // Both sides need a bitmap; data-file backgrounds have none until GenerateBitmapData makes one.
  if (other == nullptr || m_pBitmap == nullptr || other->m_pBitmap == nullptr) {
    dbg_csol->Output("Both bitmaps need to be duplicated first\n");
    return;
  }
  m_pBitmap->SetAlphaFromBitmap(other->m_pBitmap);
  // The texture and entry are rebuilt so that draws show the new alpha.
  InitTexture();
  InitLocalTPE();
}

void CBackground::Assign(const CBackground* other) {
  // Assigning to itself would Clear the source before copying, so that case is skipped.
  if (other == nullptr || other == this) return;
  Clear();
  m_width = other->m_width;
  m_height = other->m_height;
  m_transparent = other->m_transparent;
  m_smooth = other->m_smooth;
  m_preload = other->m_preload;
  // A data-file entry is shared, not copied. The source's local entry is not taken, because it
  // refers to the source's texture; a fresh one is made over the new texture.
  const bool fileEntry = other->m_pTPE != nullptr && !other->m_localTPE;
  if (fileEntry) m_pTPE = other->m_pTPE;  // the file image owns it
  if (other->m_pBitmap != nullptr) m_pBitmap = new CBitmap32(other->m_pBitmap);
  InitTexture();
  if (!fileEntry) InitLocalTPE();
}

bool CBackground::GenerateBitmapData() {
  // Only a background that draws from an entry and has no bitmap yet gets one.
  if (m_pBitmap != nullptr || m_pTPE == nullptr) return false;
  CBitmap32* bitmap = PageEntryBitmap(*m_pTPE);
  if (bitmap == nullptr) return false;
  // A page that holds the image reduced by k gave a bitmap reduced alike.
  const int k = PageEntryReduction(*m_pTPE);
  // A data-file entry is dropped first, because InitLocalTPE would otherwise keep it and make no
  // local entry.
  if (!m_localTPE) m_pTPE = nullptr;  // the shared entry stays with the file
  m_pBitmap = bitmap;
  InitTexture();
  InitLocalTPE();
  // The local entry draws the reduced bitmap at the source's size.
  m_pTPE->CropWidth = static_cast<int16_t>(m_pTPE->CropWidth * k);
  m_pTPE->CropHeight = static_cast<int16_t>(m_pTPE->CropHeight * k);
  m_pTPE->OW = m_pTPE->CropWidth;
  m_pTPE->OH = m_pTPE->CropHeight;
  return true;
}

// Each draw goes through the page entry when there is one, else through the own texture; a background with
// neither draws nothing.
#define MX_BACKGROUND_QUAD(...)        \
  do {                                 \
    if (m_pTPE != nullptr) {           \
      QJTPageEntry* const target_ = m_pTPE; \
      __VA_ARGS__;                     \
    } else if (m_texture >= 0) {       \
      const int target_ = m_texture;   \
      __VA_ARGS__;                     \
    }                                  \
  } while (false)

void CBackground::DrawSimple(float x, float y) { MX_BACKGROUND_QUAD(GR_Texture_Draw_Simple(target_, x, y)); }

// The angle is converted to radians, and the rotation origin is the image's top-left corner.
void CBackground::Draw(float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha) {
  MX_BACKGROUND_QUAD(
      GR_Texture_Draw(target_, 0.0f, 0.0f, x, y, xscale, yscale, angle * kDegreesToRadians, colour, alpha));
}

void CBackground::DrawStretched(float x, float y, float width, float height, uint32_t colour, float alpha) {
  // A zero, negative or NaN target size, or an image without a size, draws nothing, which also
  // keeps the divisions below safe from zero.
  if (!(width > 0.0f && height > 0.0f) || m_width <= 0 || m_height <= 0) return;
  // For example, an image 64 wide stretched to 128 gives an xscale of 2.
  const float xscale = width / static_cast<float>(m_width);
  const float yscale = height / static_cast<float>(m_height);
  MX_BACKGROUND_QUAD(GR_Texture_Draw(target_, 0.0f, 0.0f, x, y, xscale, yscale, 0.0f, colour, alpha));
}

void CBackground::DrawPart(float left, float top, float width, float height, float x, float y, float xscale,
                           float yscale, uint32_t colour, float alpha) {
  // The source rectangle is in image pixels, and the part is drawn without rotation.
  MX_BACKGROUND_QUAD(
      GR_Texture_Draw_Part(target_, left, top, width, height, x, y, xscale, yscale, 0.0f, colour, alpha));
}

void CBackground::DrawGeneral(float left, float top, float width, float height, float x, float y, float xscale,
                              float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                              float alpha) {
  // The four colours are passed in order to GR_Texture_Draw_Part_Color, one per corner of the
  // part.
  MX_BACKGROUND_QUAD(GR_Texture_Draw_Part_Color(target_, left, top, width, height, x, y, xscale, yscale,
                                                angle * kDegreesToRadians, c1, c2, c3, c4, alpha));
}

void CBackground::DrawTiled(float x, float y, float xscale, float yscale, bool htiled, bool vtiled, float left,
                            float top, float width, float height, uint32_t colour, float alpha) {
  // The tiling flags and the clip rectangle go straight to GR_Texture_Draw_Tiled, with the origin
  // at 0,0.
  MX_BACKGROUND_QUAD(GR_Texture_Draw_Tiled(target_, 0.0f, 0.0f, x, y, xscale, yscale, htiled, vtiled, left, top,
                                           width, height, colour, alpha));
}

#undef MX_BACKGROUND_QUAD
