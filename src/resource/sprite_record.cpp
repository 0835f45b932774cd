// The SPRT chunk and its records. Every field, list and mask block is read through a cursor bounded by the
// chunk's end, and every frame entry must be one of the file's TPAG entries, so a damaged record is the
// loader's load error and never a read outside the file.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/console.h"
#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "core/spine_error.h"
#include "resource/sprite.h"
#include "runner/load/chunk_iterator.h"
#include "runner/load/game_data.h"
#include "runner/load/game_flags.h"
#include "runner/load/load_error.h"
#include "skeleton/skeleton_instance.h"

namespace {

// Reads little-endian words from [at, limit) of the image; a read past the limit remembers where it failed.
struct RecordCursor {
  const uint8_t* image;
  int64_t pos;
  int64_t limit;
  int64_t* badAt;

  bool Fail() {
    *badAt = pos;
    return false;
  }
  bool Fits(int64_t bytes) const { return bytes >= 0 && pos + bytes <= limit; }
  bool S32(int32_t* v) {
    if (!Fits(4)) return Fail();
    *v = ImageRead<int32_t>(image, pos);
    pos += 4;
    return true;
  }
  bool F32(float* v) {
    if (!Fits(4)) return Fail();
    *v = ImageRead<float>(image, pos);
    pos += 4;
    return true;
  }
};

// A list of `count` entry offsets at the cursor: each 0 (none) or one of the file's page entries.
bool ReadEntryList(RecordCursor& c, uint8_t* image, int64_t count, const std::vector<uint32_t>& pageEntries,
                   std::vector<QJTPageEntry*>* out) {
  if (count < 0 || count > (c.limit - c.pos) / 4) return c.Fail();
  out->assign(static_cast<size_t>(count), nullptr);
  for (int64_t i = 0; i < count; ++i) {
    int32_t word = 0;
    c.S32(&word);
    const uint32_t offset = static_cast<uint32_t>(word);
    if (offset == 0) continue;
    if (!std::binary_search(pageEntries.begin(), pageEntries.end(), offset)) {
      c.pos -= 4;
      return c.Fail();
    }
    (*out)[static_cast<size_t>(i)] = reinterpret_cast<QJTPageEntry*>(image + offset);
  }
  return true;
}

// Shows a skeleton sprite whose payload gave no skeleton, framed by rows of '!' on the release console.
void ReportMissingSkeleton(const char* name) {
  char message[SPINE_ERROR_SIZE];
  std::snprintf(message, sizeof message, "Spine Error Detected: %s - %s\n", name != nullptr ? name : "",
                g_pLastSpineError);
  std::snprintf(g_pLastSpineError, SPINE_ERROR_SIZE, "%s", message);
  const char* bar =
      "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n";
  rel_csol->Output("%s%s", bar, bar);
  rel_csol->Output("%s", message);
  rel_csol->Output("%s%s", bar, bar);
}

// The offsets of the file's TPAG entries, sorted: the entries sprite records may name. The TPAG chunk comes
// after SPRT in the file, so it is found by walking the container.
std::vector<uint32_t> FilePageEntries(const uint8_t* image, int64_t length) {
  std::vector<uint32_t> offsets;
  ChunkIterator walk(image, length);
  ChunkInfo chunk;
  while (walk.Next(&chunk)) {
    if (chunk.tag != ChunkTag("TPAG") || chunk.size < 4) continue;
    const uint32_t count = ImageRead<uint32_t>(image, chunk.body);
    if (count > (chunk.size - 4) / 4) break;
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t entry = ImageRead<uint32_t>(image, chunk.body + 4 + 4 * int64_t{i});
      if (entry != 0 && entry + 22 <= length) offsets.push_back(entry);
    }
    break;
  }
  std::sort(offsets.begin(), offsets.end());
  return offsets;
}

}  // namespace

int32_t CSprite::BoundingRadius(int32_t width, int32_t height, int32_t xo, int32_t yo) {
  // The corner distances in single precision as before; sizes and origins from a file may put them past the
  // integer range, where the radius is held at its end.
  float radius = 0.0f;
  for (const float dx : {static_cast<float>(xo), static_cast<float>(int64_t{width} - xo)})
    for (const float dy : {static_cast<float>(yo), static_cast<float>(int64_t{height} - yo)})
      radius = std::max(radius, std::ceil(std::sqrt(dx * dx + dy * dy)));
  return radius >= 2147483648.0f ? INT32_MAX : static_cast<int32_t>(radius);
}

bool CSprite::LoadFromChunk(uint8_t* image, int64_t at, int64_t limit, const std::vector<uint32_t>& pageEntries,
                            int64_t* badAt) {
  RecordCursor c{image, at, limit, badAt};
  int32_t f[15];
  for (int32_t& field : f)
    if (!c.S32(&field)) return false;
  m_pName = ImageTextAt(image, g_nWADSize, static_cast<uint32_t>(f[0]));
  if (m_pName == nullptr || m_pName[0] == '\0') {
    *badAt = at;
    return false;
  }
  if (f[1] < 0 || f[2] < 0) {
    *badAt = at + (f[1] < 0 ? 4 : 8);
    return false;
  }
  m_width = f[1];
  m_height = f[2];
  m_bboxLeft = f[3];
  m_bboxRight = f[4];
  m_bboxBottom = f[5];
  m_bboxTop = f[6];
  m_transparent = f[7] != 0;
  m_smooth = f[8] != 0;
  m_preload = f[9] != 0;
  m_bboxMode = f[10];
  m_preciseCollision = f[11] == 1;
  m_rotatedRectangle = f[11] == 2;
  m_xOrigin = f[12];
  m_yOrigin = f[13];
  m_numb = f[14];
  m_type = SPRITE_TYPE_BITMAP;

  if (m_numb == -1) {
    m_numb = 0;
    int32_t unused = 0;
    if (!c.S32(&unused) || !c.S32(&m_type)) return false;
    if (g_isVorn && (!c.F32(&m_playbackSpeed) || !c.S32(&m_playbackSpeedType))) return false;
    if (m_type == SPRITE_TYPE_VECTOR) {
      int32_t version = 0;
      if (!c.S32(&version)) return false;
      if (version >= 8) {
        int32_t count = 0;
        if (!c.S32(&count) || !ReadEntryList(c, image, count, pageEntries, &m_ppTPE)) return false;
      }
      m_vectorFromDataFile = true;
      m_cullRadius = BoundingRadius(m_width, m_height, m_xOrigin, m_yOrigin);
      // A damaged block leaves a vector sprite without vector data (the builder says why); the rest of the
      // file still loads.
      BuildSWFData(reinterpret_cast<const char*>(image + c.pos), c.limit - c.pos, m_xOrigin, m_yOrigin);
      return true;
    }
    if (m_type == SPRITE_TYPE_SKELETON) {
      int32_t version = 0, jsonLength = 0, atlasLength = 0;
      if (!c.S32(&version) || !c.S32(&jsonLength) || !c.S32(&atlasLength)) return false;
      // The skeleton reads its payload knowing how many bytes the chunk holds after it: texts or images
      // running past them leave it without data. A version it does not know gives a skeleton without data.
      int32_t words[3] = {};
      if (version == 0 || version == 1) {
        if (!c.S32(&words[0]) || !c.S32(&words[1]) || !c.S32(&words[2])) return false;
        m_pSkeletonSprite =
            new CSkeletonSprite(reinterpret_cast<char*>(image + c.pos), static_cast<size_t>(c.limit - c.pos),
                                static_cast<unsigned>(jsonLength), static_cast<unsigned>(atlasLength),
                                static_cast<unsigned>(words[0]), static_cast<unsigned>(words[1]),
                                static_cast<unsigned>(words[2]));
      } else if (version == 2) {
        if (!c.S32(&words[0])) return false;
        m_pSkeletonSprite =
            new CSkeletonSprite(reinterpret_cast<char*>(image + c.pos), static_cast<size_t>(c.limit - c.pos),
                                static_cast<unsigned>(jsonLength), static_cast<unsigned>(atlasLength),
                                static_cast<unsigned>(words[0]));
      } else {
        m_pSkeletonSprite = new CSkeletonSprite();
      }
      m_numb = SPRITE_SKELETON_FRAMES;
      if (!m_pSkeletonSprite->HasData()) ReportMissingSkeleton(m_pName);
      return true;
    }
    if (m_type != SPRITE_TYPE_BITMAP) return true;
  } else if (m_numb < 0) {
    *badAt = at + 56;
    return false;
  }

  // The frame list.
  if (g_isVorn && m_numb == 0 && !c.S32(&m_numb)) return false;
  if (!ReadEntryList(c, image, m_numb, pageEntries, &m_ppTPE)) return false;
  if (!c.S32(&m_numDataMasks)) return false;
  if (m_numDataMasks >= 1) {
    const int64_t maskBytes = int64_t{m_height} * ((int64_t{m_width} + 7) / 8);
    if (maskBytes > 0 && m_numDataMasks > (c.limit - c.pos) / maskBytes) return c.Fail();
    m_pMaskBase = image + c.pos;
    m_sepMasks = m_numDataMasks == m_numb;
  } else {
    m_numDataMasks = 0;
  }
  m_cullRadius = BoundingRadius(m_width, m_height, m_xOrigin, m_yOrigin);
  return true;
}

bool Sprite_Load(const uint8_t* body, int64_t size, const uint8_t* constImage) {
  auto* image = const_cast<uint8_t*>(constImage);
  const int64_t at = body - image;
  uint32_t count = 0;
  if (!ReadTableCount("SPRT", body, size, at, 4, &count)) return false;
  const std::vector<uint32_t> pageEntries = FilePageEntries(image, g_nWADSize);
  Sprite_Init();
  MemoryManager_SetLength(&g_SpriteItems.items, count * sizeof(CSprite*), MX_TAG);
  MemoryManager_SetLength(&g_SpriteNames, count * sizeof(char*), MX_TAG);
  g_SpriteItems.count = g_NumberOfSprites = static_cast<int32_t>(count);
  for (uint32_t i = 0; i < count; ++i) {
    g_SpriteItems.items[i] = nullptr;
    g_SpriteNames[i] = nullptr;
  }
  for (uint32_t i = 0; i < count; ++i) {
    const int64_t slotAt = at + 4 + 4 * int64_t{i};
    const uint32_t record = ImageRead<uint32_t>(image, slotAt);
    if (record == 0) continue;
    if (record < at || record >= at + size) return LoadError("SPRT", slotAt);
    auto* sprite = new CSprite();
    int64_t badAt = record;
    if (!sprite->LoadFromChunk(image, record, at + size, pageEntries, &badAt)) {
      delete sprite;
      return LoadError("SPRT", badAt);
    }
    g_SpriteNames[i] = QJStrDup(sprite->m_pName);
    sprite->m_pName = g_SpriteNames[i];
    Sprite_Lookup().Insert(g_SpriteNames[i], static_cast<int>(i));
    sprite->m_index = static_cast<int32_t>(i);
    g_SpriteItems.items[i] = sprite;
  }
  return true;
}
