// A sprite's own frames: bitmaps cut from decoded images, a texture per bitmap and a local page entry per
// texture, so that own frames draw through the same entry path as the data file's.
#include <algorithm>
#include <cstring>
#include <strings.h>

#include "core/console.h"
#include "core/memory_manager.h"
#include "data/load_save.h"
#include "gfx/bitmap.h"
#include "gfx/bitmap32.h"
#include "gfx/bitmap_loader.h"
#include "gfx/texture_handle.h"
#include "gfx/texture_table.h"
#include "resource/sprite.h"
#include "skeleton/skeleton_instance.h"

namespace {

// Deletes every bitmap the vector owns and then empties it, so no later loop over the frames can
// reach a deleted pointer.
void DeleteBitmaps(std::vector<CBitmap32*>* bitmaps) {
  for (CBitmap32* b : *bitmaps) delete b;
  bitmaps->clear();
}

}  // namespace

// Frees each slot that holds a texture (zero or above) and sets every slot to -1, so a second call
// frees nothing twice. The vector keeps its length; Clear empties it afterwards.
void CSprite::FreeTexture() {
  for (int& slot : m_textures) {
    if (slot >= 0) GR_Texture_Free(slot);
    slot = -1;
  }
}

// Returns the sprite to an empty 1×1 bitmap sprite with no frames, no textures and no masks. It
// also resets the name pointer and index without freeing anything they point to, so a caller that
// must keep its identity saves both first, as Assign does.
void CSprite::Clear() {
  ClearSWFData();
  m_vectorFromDataFile = false;
  delete m_pSkeletonSprite;
  m_pSkeletonSprite = nullptr;
  DropFrameEntries();
  DeleteBitmaps(&m_bitmaps);
  FreeTexture();
  m_textures.clear();
  m_masks.clear();
  m_pMaskBase = nullptr;
  m_numDataMasks = 0;
  m_numb = 0;
  m_width = m_height = 1;
  m_xOrigin = m_yOrigin = 0;
  m_bboxLeft = m_bboxTop = m_bboxRight = m_bboxBottom = 0;
  m_bboxMode = 0;
  m_type = SPRITE_TYPE_BITMAP;
  m_index = 0;
  m_pName = nullptr;
  m_transparent = true;
  m_smooth = false;
  m_preload = true;
  m_preciseCollision = true;
  m_rotatedRectangle = false;
  m_cullRadius = 0;
}

// When the sprite draws through the data file's page entries (entries present and not local), it
// makes no textures of its own. Otherwise it creates one texture per bitmap at the same index. A
// failed create leaves a negative slot, which is never preloaded.
void CSprite::InitTexture() {
  FreeTexture();
  if (!m_ppTPE.empty() && !m_localTPE) return;
  m_textures.assign(m_bitmaps.size(), -1);
  for (size_t i = 0; i < m_bitmaps.size(); ++i) {
    m_textures[i] = GR_Texture_Create_Direct(m_bitmaps[i]);
    if (m_preload && m_textures[i] >= 0) GR_Texture_Preload(m_textures[i]);
  }
}

// Uses the same guard as InitTexture. It builds one entry per bitmap that covers the whole bitmap
// at its own size, with the texture at that index as its page. It must run after InitTexture, or
// the pages are -1. Sizes and page are stored as int16_t.
void CSprite::InitLocalTPE() {
  if (!m_ppTPE.empty() && !m_localTPE) return;
  DropFrameEntries();
  for (size_t i = 0; i < m_bitmaps.size(); ++i) {
    const auto w = static_cast<int16_t>(m_bitmaps[i]->GetWidth());
    const auto h = static_cast<int16_t>(m_bitmaps[i]->GetHeight());
    const auto page = static_cast<int16_t>(i < m_textures.size() ? m_textures[i] : -1);
    auto* entry = new QJTPageEntry{0, 0, w, h, 0, 0, w, h, w, h, page};
    TPE_Register(entry);
    m_ppTPE.push_back(entry);
  }
  m_localTPE = true;
}

// Cuts a horizontal strip into equal frames. The image is taken from the loader before Clear, but
// the flags are set after Clear, since Clear resets them.
void CSprite::LoadStrip(IBitmapLoader* loader, bool transparent, bool smooth, int frames, bool keepAlpha) {
  IBitmap* image = loader != nullptr ? loader->Create(0) : nullptr;
  Clear();
  m_transparent = transparent;
  m_smooth = smooth;
  if (image == nullptr) {
    // Left without frames: a count with no bitmaps behind it would draw and collide with nothing.
    dbg_csol->Output("CSprite::LoadStrip :: Unable to load sprite data\n");
    return;
  }
  // A count of 0 or less becomes 1, so the width division below never divides by zero.
  frames = std::max(frames, 1);
  // With keepAlpha the conversion gets false for both transparent and smooth, but the sprite still
  // stores the flags that were passed.
  CBitmap32 whole(image, keepAlpha ? false : transparent, keepAlpha ? false : smooth, keepAlpha);
  delete image;
  // This is integer division. For example, a 100-pixel-wide image cut into 3 frames gives 33-pixel
  // frames at x = 0, 33 and 66, and the last column is never used.
  m_width = whole.GetWidth() / frames;
  m_height = whole.GetHeight();
  for (int i = 0; i < frames; ++i) m_bitmaps.push_back(new CBitmap32(&whole, i * m_width, 0, m_width, m_height));
  m_numb = frames;
}

// The cull radius is updated first in every mode, including mode 2. Mode 2 keeps the manual box,
// and mode 1 or an opaque sprite takes the full frame. A sprite with no frames gets a zero box.
// Otherwise the box is the union of the frames' boxes.
void CSprite::ComputeBoundingBox() {
  m_cullRadius = BoundingRadius(m_width, m_height, m_xOrigin, m_yOrigin);
  if (m_bboxMode == 2) return;
  if (m_bboxMode == 1 || !m_transparent) {
    m_bboxLeft = m_bboxTop = 0;
    m_bboxRight = m_width - 1;
    m_bboxBottom = m_height - 1;
    return;
  }
  if (m_numb <= 0) {
    m_bboxLeft = m_bboxTop = m_bboxRight = m_bboxBottom = 0;
    return;
  }
  // Bitmaps are generated when the sprite has none, as happens when it draws from file pages. If
  // generation fails, the previous box stays.
  if (m_bitmaps.empty() && !GenerateBitmapData()) return;
  // The box starts inverted so that min and max can grow it. For example, frame boxes (4,2,20,30)
  // and (6,0,25,28) give (4,0,25,30). If no frame yields a box, the inverted values remain.
  m_bboxLeft = m_width - 1;
  m_bboxTop = m_height - 1;
  m_bboxRight = m_bboxBottom = 0;
  for (CBitmap32* bitmap : m_bitmaps) {
    int* box = bitmap->BoundingBox();
    if (box == nullptr) continue;
    m_bboxLeft = std::min(m_bboxLeft, box[0]);
    m_bboxTop = std::min(m_bboxTop, box[1]);
    m_bboxRight = std::max(m_bboxRight, box[2]);
    m_bboxBottom = std::max(m_bboxBottom, box[3]);
    MemoryManager::Free(box);
  }
}

// Copies a bitmap sprite into this one. A null source, the sprite itself, or a source of another
// type is ignored. The name and index survive the Clear. Data-file entries are shared as pointers,
// while bitmaps are deep-copied. Local entries are rebuilt only when the source had no file
// entries, so they point at this sprite's textures.
void CSprite::Assign(const CSprite* other) {
  if (other == nullptr || other == this || other->m_type != SPRITE_TYPE_BITMAP) return;
  const char* name = m_pName;
  const int index = m_index;
  Clear();
  m_pName = name;
  m_index = index;
  m_width = other->m_width;
  m_height = other->m_height;
  m_bboxLeft = other->m_bboxLeft;
  m_bboxTop = other->m_bboxTop;
  m_bboxRight = other->m_bboxRight;
  m_bboxBottom = other->m_bboxBottom;
  m_transparent = other->m_transparent;
  m_smooth = other->m_smooth;
  m_preload = other->m_preload;
  m_bboxMode = other->m_bboxMode;
  m_preciseCollision = other->m_preciseCollision;
  m_xOrigin = other->m_xOrigin;
  m_yOrigin = other->m_yOrigin;
  m_numb = other->m_numb;
  m_cullRadius = other->m_cullRadius;
  const bool fileEntries = !other->m_ppTPE.empty() && !other->m_localTPE;
  if (fileEntries) m_ppTPE = other->m_ppTPE;  // the file image owns them
  for (CBitmap32* bitmap : other->m_bitmaps) m_bitmaps.push_back(new CBitmap32(bitmap));
  InitTexture();
  if (!fileEntries) InitLocalTPE();
}

// Accepts only 0 to 2, and an unchanged mode does no work. Switching to 2 keeps the current box as
// the manual box, because ComputeBoundingBox returns early in that mode.
void CSprite::SetBoundingBoxMode(int mode) {
  if (mode < 0 || mode > 2 || mode == m_bboxMode) return;
  m_bboxMode = mode;
  ComputeBoundingBox();
}

// Outside mode 2 the values are ignored, since any recompute would overwrite them. The order of
// left/right and top/bottom is not checked.
void CSprite::SetBoundingBox(int left, int top, int right, int bottom) {
  if (m_bboxMode != 2) return;
  m_bboxLeft = left;
  m_bboxTop = top;
  m_bboxRight = right;
  m_bboxBottom = bottom;
}

// An animated source goes to LoadFromAnimation; anything else, including a null loader, goes to
// LoadStrip, which leaves the sprite empty on failure. The order that follows matters: textures
// first, then local entries (they read the texture indices), then the box (it reads the bitmaps),
// then the mask. Bbox mode and preload are reset whatever they were before.
void CSprite::LoadFromData(const void* pixels, int width, int height, int frames, bool precise, bool transparent,
                           bool smooth, int xorig, int yorig, bool keepAlpha) {
  IBitmapLoader* loader = IBitmapLoader::Create(pixels, width, height);
  if (loader != nullptr && loader->Animated())
    LoadFromAnimation(loader, transparent, smooth);
  else
    LoadStrip(loader, transparent, smooth, frames, keepAlpha);
  delete loader;
  m_bboxMode = 0;
  m_preload = true;
  m_preciseCollision = precise;
  m_xOrigin = xorig;
  m_yOrigin = yorig;
  InitTexture();
  InitLocalTPE();
  ComputeBoundingBox();
  CreateMask();
}

// The unnamed bool parameter is ignored. The length checks keep the suffix pointer inside the
// string: "a.json" (6 characters) compares from index 1.
bool CSprite::LoadFromFile(const char* path, int frames, bool precise, bool transparent, bool smooth, bool,
                           int xorig, int yorig, bool keepAlpha) {
  if (path == nullptr) return false;
  // A ".json" path (any case) names a skeleton file pair first; without skeleton data it is an image file.
  const size_t pathLength = std::strlen(path);
  if (pathLength > 4 && strcasecmp(path + pathLength - 5, ".json") == 0) {
    // On success the sprite owns the skeleton, and Clear runs only then. A failed skeleton load is
    // deleted and leaves the sprite untouched before the image path is tried.
    auto* skeleton = new CSkeletonSprite(path);
    if (skeleton->HasData()) {
      Clear();
      m_pSkeletonSprite = skeleton;
      m_type = SPRITE_TYPE_SKELETON;
      m_numb = SPRITE_SKELETON_FRAMES;
      return true;
    }
    delete skeleton;
  }
  // A ".qjs" path (any case) is a vector sprite file.
  if (pathLength > 3 && strcasecmp(path + pathLength - 4, ".qjs") == 0) return LoadFromQJSFile(path, xorig, yorig);
  int length = 0;
  // A file in the save area takes precedence over one of the same path in the bundle.
  char* data = LoadSave::SaveFileExists(path) ? LoadSave::ReadSaveFile(path, &length)
                                              : LoadSave::ReadBundleFile(path, &length);
  if (data == nullptr) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(data);
  // The signature picks the decoder; whatever else, or what it cannot decode, is tried as PNG.
  bool loaded = false;
  // JPEG is recognised by FF D8 FF and GIF by "GIF8". If either decoder fails, the PNG decoder is
  // tried as well. The buffer is freed on every path after a successful read.
  if (length >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
    loaded = LoadFromJPEGData(data, length, frames, precise, transparent, smooth, xorig, yorig, keepAlpha);
  else if (length >= 4 && std::memcmp(data, "GIF8", 4) == 0)
    loaded = LoadFromGIFData(data, length, frames, precise, transparent, smooth, xorig, yorig, keepAlpha);
  if (!loaded) loaded = LoadFromPNGData(data, length, frames, precise, transparent, smooth, xorig, yorig, keepAlpha);
  MemoryManager::Free(data);
  return loaded;
}
