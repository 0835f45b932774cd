// Building a sprite's own frames from other sources: decoded image data, animated loaders, single bitmaps,
// other sprites' bitmaps and the texture pages its data-file frames live on; and reading frames back.
#include <algorithm>
#include <cstring>

#include "code/error.h"
#include "core/memory_manager.h"
#include "gfx/bitmap.h"
#include "gfx/bitmap32.h"
#include "gfx/bitmap_loader.h"
#include "gfx/image_gif.h"
#include "gfx/image_jpeg.h"
#include "gfx/image_png_read.h"
#include "gfx/texture_grab.h"
#include "gfx/texture_handle.h"
#include "gfx/texture_table.h"
#include "resource/sprite.h"
#include "room/room_display.h"

// The factor by which a page copy is smaller than its cropped source, truncated and never below 1.
// For example, CropWidth 64 and w 32 give 2, while CropWidth 48 and w 32 give 1.5, which truncates
// to 1. A non-positive w gives 1.
int PageEntryReduction(const QJTPageEntry& e) {
  if (e.w <= 0) return 1;
  return std::max(static_cast<int>(static_cast<float>(e.CropWidth) / static_cast<float>(e.w)), 1);
}

// Rebuilds an entry's whole frame from the trimmed rectangle stored on its texture page. It
// returns null when the page is missing or the grab fails. The caller owns the new bitmap, and the
// grabbed pixels are released here.
CBitmap32* PageEntryBitmap(const QJTPageEntry& e) {
  Texture* page = GR_Texture_Get_Surface(e.tp);
  uint8_t* pixels = page != nullptr ? Graphics::Texture_GrabRect(page, e.x, e.y, e.w, e.h) : nullptr;
  if (pixels == nullptr) return nullptr;
  const int k = PageEntryReduction(e);
  // The frame is the original size divided by the reduction, so it matches the scale of the page
  // pixels.
  auto* bitmap = new CBitmap32(e.OW / k, e.OH / k, 0);
  const int width = bitmap->GetWidth(), height = bitmap->GetHeight();
  uint32_t* target = bitmap->GetData()->pixels;
  // Cleared first so that everything outside the trimmed rectangle stays all-zero pixels.
  std::memset(target, 0, static_cast<size_t>(width) * height * 4);
  // The source rows go to the trimmed image's place in the image, clipped to the image.
  const int left = e.XOffset / k, top = e.YOffset / k;
  // Horizontal clip. With left -3, e.w 10 and width 8, x0 is 0 and x1 is 7, so 7 pixels are copied
  // from source column 3.
  const int x0 = std::max(left, 0), x1 = std::min(left + e.w, width);
  // When there is no horizontal overlap at all, the loop copies nothing.
  for (int row = 0; row < e.h && x1 > x0; ++row) {
    const int y = top + row;
    if (y < 0 || y >= height) continue;
    // Pixels are 4 bytes each. The source stride is e.w pixels and the target stride is the frame
    // width.
    std::memcpy(target + static_cast<size_t>(y) * width + x0,
                pixels + (static_cast<size_t>(row) * e.w + (x0 - left)) * 4, static_cast<size_t>(x1 - x0) * 4);
  }
  MemoryManager::Free(pixels);
  return bitmap;
}

namespace {

using Decoder = unsigned char* (*)(const void* data, int length, int* width, int* height, bool flag);

// A bitmap of the image: with keepAlpha its own alpha and nothing removed or smoothed, else opaque with the
// background removal and smoothing asked for.
CBitmap32* BitmapOf(IBitmap* image, bool transparent, bool smooth, bool keepAlpha) {
  return keepAlpha ? new CBitmap32(image, false, false, true)
                   : new CBitmap32(image, transparent, smooth, false);
}

}  // namespace

// Only bitmap sprites qualify. The old bitmaps are deleted before anything is checked, so every
// false return leaves the sprite with no bitmaps. It needs one page entry per frame.
bool CSprite::GenerateBitmapData() {
  if (m_type != SPRITE_TYPE_BITMAP) return false;
  for (CBitmap32* b : m_bitmaps) delete b;
  m_bitmaps.clear();
  // Fewer entries than m_numb fails.
  if (m_numb <= 0 || static_cast<int>(m_ppTPE.size()) < m_numb) return false;
  std::vector<CBitmap32*> made;
  for (int i = 0; i < m_numb; ++i) {
    CBitmap32* bitmap = m_ppTPE[i] != nullptr ? PageEntryBitmap(*m_ppTPE[i]) : nullptr;
    // All or nothing: bitmaps already built for earlier frames are deleted before failing.
    if (bitmap == nullptr) {
      // A sprite with bitmaps for some frames only would draw and collide with the wrong ones.
      for (CBitmap32* b : made) delete b;
      return false;
    }
    made.push_back(bitmap);
  }
  m_bitmaps = std::move(made);
  return true;
}

// Entries are deleted, after being unregistered, only when they are local to this sprite. Shared
// entries are just forgotten.
void CSprite::DropFrameEntries() {
  if (m_localTPE)
    for (QJTPageEntry* entry : m_ppTPE) {
      TPE_Unregister(entry);
      delete entry;
    }
  m_ppTPE.clear();
  m_localTPE = false;
}

// Also true for a bitmap sprite with zero frames and no bitmaps.
bool CSprite::HoldsOwnBitmaps() const {
  return m_type == SPRITE_TYPE_BITMAP && static_cast<int>(m_bitmaps.size()) == m_numb;
}

// Called after m_bitmaps and m_numb have changed. Textures and local entries are rebuilt from the
// bitmaps, then the box and mask.
void CSprite::RebuildOwnFrames() {
  // Bitmaps now stand for every frame: data-file entries are no longer the frames' pictures.
  DropFrameEntries();
  InitTexture();
  InitLocalTPE();
  ComputeBoundingBox();
  CreateMask();
}

namespace {

// Returns false without touching the sprite when the data is null or empty or the decoder fails.
// The decoded buffer is freed right after LoadFromData, so nothing may use it later.
bool LoadDecoded(CSprite* sprite, Decoder decode, const void* data, int length, int frames, bool precise,
                 bool transparent, bool smooth, int xorig, int yorig, bool keepAlpha) {
  if (data == nullptr || length <= 0) return false;
  int width = 0, height = 0;
  unsigned char* pixels = decode(data, length, &width, &height, false);
  if (pixels == nullptr) return false;
  sprite->LoadFromData(pixels, width, height, frames, precise, transparent, smooth, xorig, yorig, keepAlpha);
  MemoryManager::Free(pixels);
  return true;
}

}  // namespace

// The three data loaders differ only in the decoder they pass.
bool CSprite::LoadFromPNGData(const void* data, int length, int frames, bool precise, bool transparent,
                              bool smooth, int xorig, int yorig, bool keepAlpha) {
  return LoadDecoded(this, ReadPNGFile, data, length, frames, precise, transparent, smooth, xorig, yorig,
                     keepAlpha);
}

bool CSprite::LoadFromJPEGData(const void* data, int length, int frames, bool precise, bool transparent,
                               bool smooth, int xorig, int yorig, bool keepAlpha) {
  return LoadDecoded(this, ReadJPEGFile, data, length, frames, precise, transparent, smooth, xorig, yorig,
                     keepAlpha);
}

bool CSprite::LoadFromGIFData(const void* data, int length, int frames, bool precise, bool transparent,
                              bool smooth, int xorig, int yorig, bool keepAlpha) {
  return LoadDecoded(this, ReadGIFFile, data, length, frames, precise, transparent, smooth, xorig, yorig,
                     keepAlpha);
}

// Clear runs first, so a null loader leaves an empty sprite. The first frame sets the sprite size,
// and every later frame is stretched to it.
void CSprite::LoadFromAnimation(IBitmapLoader* loader, bool transparent, bool smooth) {
  Clear();
  m_transparent = transparent;
  m_smooth = smooth;
  const int count = loader != nullptr ? loader->GetFrameCount() : 0;
  for (int i = 0; i < count; ++i) {
    IBitmap* image = loader->Create(i);
    if (image == nullptr) break;  // the frames end where the loader has no more
    auto* bitmap = new CBitmap32(image, transparent, smooth);
    // Only the converted bitmap is kept.
    delete image;
    if (m_bitmaps.empty()) {
      m_width = bitmap->GetWidth();
      m_height = bitmap->GetHeight();
    } else {
      bitmap->Stretch(m_width, m_height);
    }
    m_bitmaps.push_back(bitmap);
  }
  // The count actually built, which can be smaller than GetFrameCount when the loader stops early.
  m_numb = static_cast<int>(m_bitmaps.size());
}

// Replaces the sprite with one frame. A null image still clears it, leaving only the name and
// index.
void CSprite::CreateFromBitmap(IBitmap* image, bool precise, bool transparent, bool smooth, bool preload,
                               int xorig, int yorig, bool keepAlpha) {
  // Clear would wipe the name and index, so they are saved here and restored afterwards.
  const char* name = m_pName;
  const int index = m_index;
  Clear();
  m_pName = name;
  m_index = index;
  if (image == nullptr) return;
  CBitmap32* bitmap = BitmapOf(image, transparent, smooth, keepAlpha);
  m_numb = 1;
  m_width = bitmap->GetWidth();
  m_height = bitmap->GetHeight();
  m_bboxMode = 0;
  m_preciseCollision = precise;
  m_transparent = transparent;
  m_smooth = smooth;
  m_preload = preload;
  m_xOrigin = xorig;
  m_yOrigin = yorig;
  m_bitmaps.push_back(bitmap);
  RebuildOwnFrames();
}

// Does nothing, with no message, unless the sprite already holds one bitmap per frame. On a
// zero-frame sprite the first image sets the size, so its stretch changes nothing.
void CSprite::AddFromBitmap(IBitmap* image, bool transparent, bool smooth, bool keepAlpha) {
  if (image == nullptr || !HoldsOwnBitmaps()) return;
  CBitmap32* bitmap = BitmapOf(image, transparent, smooth, keepAlpha);
  if (m_numb == 0) {
    m_width = bitmap->GetWidth();
    m_height = bitmap->GetHeight();
  }
  bitmap->Stretch(m_width, m_height);
  m_bitmaps.push_back(bitmap);
  m_numb = static_cast<int>(m_bitmaps.size());
  RebuildOwnFrames();
}

// Appends copies of the other sprite's bitmaps, stretched to this sprite's size. It shows an error
// and changes nothing when either side lacks bitmaps.
void CSprite::AddFromSprite(const CSprite* other) {
  if (other == nullptr) return;
  // An empty destination is refused even though HoldsOwnBitmaps accepts zero frames.
  if (m_bitmaps.empty() || !HoldsOwnBitmaps()) {
    Error_Show_Action("sprite_merge() requires the destination sprite to have been duplicated", false);
    return;
  }
  if (other->m_bitmaps.empty()) {
    Error_Show_Action("sprite_merge() requires the source sprite to have been duplicated", false);
    return;
  }
  // Copied first: the other sprite may be this one.
  std::vector<CBitmap32*> added;
  for (CBitmap32* b : other->m_bitmaps) {
    auto* copy = new CBitmap32(b);
    copy->Stretch(m_width, m_height);
    added.push_back(copy);
  }
  m_bitmaps.insert(m_bitmaps.end(), added.begin(), added.end());
  m_numb = static_cast<int>(m_bitmaps.size());
  RebuildOwnFrames();
}

// Source frames are reused in a cycle: with 5 destination frames and 2 source frames, frames 0, 2
// and 4 take source 0, and frames 1 and 3 take source 1. Sprites still on shared data-file entries
// are refused with an error.
void CSprite::SetAlphaFromSprite(const CSprite* other) {
  if (other == nullptr || other->m_numb <= 0) return;
  if (!m_ppTPE.empty() && !m_localTPE) {
    Error_Show_Action(
        "sprite_set_alpha_from_sprite() requires the destination sprite to have been duplicated", false);
    return;
  }
  if (!other->m_ppTPE.empty() && !other->m_localTPE) {
    Error_Show_Action("sprite_set_alpha_from_sprite() requires the source sprite to have been duplicated",
                      false);
    return;
  }
  const size_t sources = other->m_bitmaps.size();
  // The source can count frames yet hold no bitmaps, which would make the modulo divide by zero.
  if (sources == 0) return;
  for (size_t i = 0; i < m_bitmaps.size(); ++i)
    m_bitmaps[i]->SetAlphaFromBitmap(other->m_bitmaps[i % sources]);
  InitTexture();
  InitLocalTPE();
}

// Unlike drawing, the frame is not wrapped. Out-of-range frames, frames without a bitmap and
// non-bitmap sprites give null.
IBitmap* CSprite::GetBitmap32(int frame) {
  if (m_type != SPRITE_TYPE_BITMAP || frame < 0 || frame >= m_numb ||
      frame >= static_cast<int>(m_bitmaps.size()))
    return nullptr;
  return m_bitmaps[frame]->CreateBitmap32();
}

// The box is allocated before the range check, so an out-of-range frame returns it unfilled. A
// page entry gives its trimmed rectangle: XOffset 3 with w 10 gives left 3 and right 13.
tagQJRECT* CSprite::GetBoundingBoxImg(int frame) {
  auto* box = static_cast<tagQJRECT*>(MemoryManager::Alloc(sizeof(tagQJRECT), MX_TAG, true));
  if (frame < 0 || frame >= m_numb) return box;
  if (frame < static_cast<int>(m_ppTPE.size()) && m_ppTPE[frame] != nullptr) {
    const QJTPageEntry* e = m_ppTPE[frame];
    *box = {e->XOffset, e->YOffset, e->XOffset + e->w, e->YOffset + e->h};
  } else if (frame < static_cast<int>(m_bitmaps.size())) {
    // Any other frame takes its bitmap's own four-value box, which is freed after copying.
    int* visible = m_bitmaps[frame]->BoundingBox();
    if (visible != nullptr) {
      *box = {visible[0], visible[1], visible[2], visible[3]};
      MemoryManager::Free(visible);
    }
  }
  return box;
}
