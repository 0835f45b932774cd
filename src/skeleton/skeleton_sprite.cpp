// Skeleton sprites built from the game data file's payloads, their release, and the queries on their data.
#include "skeleton/skeleton_sprite.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/rvalue.h"
#include "data/ds_list.h"
#include "data/ds_mutex.h"
#include "data/ds_native.h"
#include "skeleton/animation.h"
#include "skeleton/atlas.h"
#include "skeleton/bone_data.h"
#include "skeleton/skeleton_clipping.h"
#include "skeleton/skeleton_data.h"
#include "skeleton/skeleton_json.h"
#include "skeleton/skeleton_scramble.h"
#include "skeleton/skin.h"
#include "skeleton/slot_data.h"

// The four arrays are indexed together: entry i of each describes the same page image, and all
// four are resized to the same capacity.
const uint8_t** g_pSpineTextureData = nullptr;
uint32_t* g_SpineTextureSize = nullptr;
int32_t* g_SpineTextureWidth = nullptr;
int32_t* g_SpineTextureHeight = nullptr;
int32_t g_MaxSpineTextures = 0;
int32_t g_NumSpineTextures = 0;
int32_t g_CurrSpineTexture = 0;
bool g_bFreeingSpineSprite = false;

CInstance* CSkeletonSprite::ms_drawInstance = nullptr;

namespace {

// Grows the four pending arrays to hold at least `count` entries (they never shrink).
void ReservePendingTextures(int32_t count) {
  // A request at or below the current capacity keeps the arrays and the entries already written.
  if (count <= g_MaxSpineTextures) return;
  const auto n = static_cast<size_t>(count);
  g_pSpineTextureData = static_cast<const uint8_t**>(std::realloc(g_pSpineTextureData, n * sizeof(uint8_t*)));
  g_SpineTextureSize = static_cast<uint32_t*>(std::realloc(g_SpineTextureSize, n * sizeof(uint32_t)));
  g_SpineTextureWidth = static_cast<int32_t*>(std::realloc(g_SpineTextureWidth, n * sizeof(int32_t)));
  g_SpineTextureHeight = static_cast<int32_t*>(std::realloc(g_SpineTextureHeight, n * sizeof(int32_t)));
  // The capacity is recorded only after all four arrays were resized, so they always share one
  // length.
  g_MaxSpineTextures = count;
}

// No bounds check here: callers reserve at least i + 1 entries before writing entry i.
void SetPendingTexture(int32_t i, const uint8_t* data, uint32_t size, uint32_t width, uint32_t height) {
  g_pSpineTextureData[i] = data;
  g_SpineTextureSize[i] = size;
  g_SpineTextureWidth[i] = static_cast<int32_t>(width);
  g_SpineTextureHeight[i] = static_cast<int32_t>(height);
}

// A little-endian 32-bit word of the payload (the records need not be aligned).
uint32_t PayloadWord(const char* at) {
  // The word is assembled byte by byte, so it reads the same on any host byte order and at any
  // offset. Example: bytes 00 01 00 00 give 256.
  const auto* b = reinterpret_cast<const uint8_t*>(at);
  return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
}

// Adds a string item to the list.
void AddName(CDS_List* list, const char* name) {
  // A null name is added as an empty string. The local value is released once Add has been called.
  RValue value{};
  QJSetString(&value, name != nullptr ? name : "");
  list->Add(&value);
  FREE_RValue(&value);
}

// Adds the names of `count` items in order (nothing without a list).
template <typename T>
void AddNames(CDS_List* list, T* const* items, int count) {
  if (list == nullptr) return;
  for (int i = 0; i < count; ++i) AddName(list, items[i]->name);
}

}  // namespace

// All three counters are reset with the arrays. A later reserve then starts from capacity 0 and
// reallocates from null, which acts as a fresh allocation.
void SkeletonSprite_FreePendingTextures() {
  std::free(g_pSpineTextureData);
  std::free(g_SpineTextureSize);
  std::free(g_SpineTextureWidth);
  std::free(g_SpineTextureHeight);
  g_pSpineTextureData = nullptr;
  g_SpineTextureSize = nullptr;
  g_SpineTextureWidth = g_SpineTextureHeight = nullptr;
  g_MaxSpineTextures = g_NumSpineTextures = g_CurrSpineTexture = 0;
}

void CSkeletonSprite::SimpleDecode(unsigned char* data, int length) { SkeletonUnscramble(data, length); }

CSkeletonSprite::CSkeletonSprite(char* payload, size_t payloadSize, unsigned jsonLength, unsigned atlasLength,
                                 unsigned textureSize, unsigned textureWidth, unsigned textureHeight) {
  // The sum is taken in 64 bits, so two lengths near 4 GiB cannot wrap before the comparison.
  // Example: json 100, atlas 50 and textureSize 1000 need a payloadSize of at least 1150, and the
  // image starts at offset 150.
  const uint64_t texts = uint64_t{jsonLength} + atlasLength;
  // On this return every member stays null, so HasData is false and the pending entries are left
  // as they were.
  if (payload == nullptr || texts + textureSize > payloadSize) return;
  ReservePendingTextures(1);
  SetPendingTexture(0, reinterpret_cast<const uint8_t*>(payload + texts), textureSize, textureWidth,
                    textureHeight);
  g_NumSpineTextures = 1;
  g_CurrSpineTexture = 0;
  // ReadPayload hands out the entry while reading the atlas, then resets the count.
  ReadPayload(payload, jsonLength, atlasLength);
}

CSkeletonSprite::CSkeletonSprite(char* payload, size_t payloadSize, unsigned jsonLength, unsigned atlasLength,
                                 unsigned textureCount) {
  const uint64_t texts = uint64_t{jsonLength} + atlasLength;
  if (payload == nullptr || texts > payloadSize) return;
  // Every record must lie inside the payload before any entry is handed out: at least 12 bytes a record.
  if (textureCount > (payloadSize - texts) / 12) return;
  // The arrays are reserved before the records are walked, so entry i can be written as soon as
  // its record has passed its checks.
  ReservePendingTextures(static_cast<int32_t>(textureCount));
  // at is the offset of the next record header, kept in 64 bits like texts.
  uint64_t at = texts;
  for (unsigned i = 0; i < textureCount; ++i) {
    // This is rechecked per record because the images of earlier records use space that the
    // up-front check did not count. Example: payloadSize 200, texts 100, two records. The first
    // header ends at 112, an 80-byte image moves at to 192, and the 8 bytes left cannot hold the
    // second header.
    if (payloadSize - at < 12) return;
    const uint32_t width = PayloadWord(payload + at);
    const uint32_t height = PayloadWord(payload + at + 4);
    const uint32_t size = PayloadWord(payload + at + 8);
    at += 12;
    // The size is compared with the bytes remaining after the header, so at + size is never
    // computed past the payload.
    if (size > payloadSize - at) return;
    SetPendingTexture(static_cast<int32_t>(i), reinterpret_cast<const uint8_t*>(payload + at), size, width,
                      height);
    at += size;
  }
  // The count is set only once every record has passed. An early return above leaves the sprite
  // without data and does not set this count.
  g_NumSpineTextures = static_cast<int32_t>(textureCount);
  g_CurrSpineTexture = 0;
  ReadPayload(payload, jsonLength, atlasLength);
}

void CSkeletonSprite::ReadPayload(char* payload, unsigned jsonLength, unsigned atlasLength) {
  auto* bytes = reinterpret_cast<unsigned char*>(payload);
  // Both texts are unscrambled in place. Afterwards the caller's buffer holds the plain texts, and
  // unscrambling them again would alter them.
  SimpleDecode(bytes, static_cast<int>(jsonLength));
  SimpleDecode(bytes + jsonLength, static_cast<int>(atlasLength));
  m_pAtlas = spAtlas_create(payload + jsonLength, static_cast<int>(atlasLength), "", nullptr);
  // The pending images belong to this payload alone.
  g_NumSpineTextures = 0;
  g_CurrSpineTexture = 0;
  // The reader is created even when the atlas read failed, so the destructor may have a reader to
  // dispose without any skeleton data.
  m_pSkeletonJson = spSkeletonJson_create(m_pAtlas);
  // Attachments are looked up in the atlas: without one there is nothing to read them against.
  if (m_pAtlas == nullptr) return;
  // The stored JSON text has no terminator: the reader gets a terminated copy of exactly its range.
  const std::string json(payload, jsonLength);
  m_pSkeletonData = spSkeletonJson_readSkeletonData(m_pSkeletonJson, json.c_str());
}

// The atlas is disposed last. The flag is raised only around its disposal and lowered on every
// path, so page textures are freed only during this release.
CSkeletonSprite::~CSkeletonSprite() {
  if (m_pSkeletonData != nullptr) spSkeletonData_dispose(m_pSkeletonData);
  if (m_pSkeletonJson != nullptr) spSkeletonJson_dispose(m_pSkeletonJson);
  if (m_pClipper != nullptr) spSkeletonClipping_dispose(m_pClipper);
  if (m_pAtlas != nullptr) {
    g_bFreeingSpineSprite = true;
    spAtlas_dispose(m_pAtlas);
  }
  g_bFreeingSpineSprite = false;
}

int CSkeletonSprite::GetNumAtlasTextures() const {
  if (m_pAtlas == nullptr) return 0;
  int count = 0;
  // Pages form a singly linked list, so they are counted by walking it to the end.
  for (const spAtlasPage* page = m_pAtlas->pages; page != nullptr; page = page->next) ++count;
  return count;
}

int CSkeletonSprite::GetAtlasTextureID(int n) const {
  if (m_pAtlas == nullptr || m_pAtlas->pages == nullptr) return -1;
  const spAtlasPage* page = m_pAtlas->pages;
  for (int i = 0; i < n && page != nullptr; ++i) page = page->next;
  // Example with 3 pages: n = 1 gives the second page's texture, while n = 5 (the walk runs off
  // the end) and n = -1 (the walk never starts) both give the first page's.
  return page != nullptr && n >= 0 ? page->rendererObject : m_pAtlas->pages->rendererObject;
}

void CSkeletonSprite::GetAnimationList(CDS_List* list) const {
  if (m_pSkeletonData != nullptr)
    AddNames(list, m_pSkeletonData->animations, m_pSkeletonData->animationsCount);
}

void CSkeletonSprite::GetSkinList(CDS_List* list) const {
  if (m_pSkeletonData != nullptr) AddNames(list, m_pSkeletonData->skins, m_pSkeletonData->skinsCount);
}

void CSkeletonSprite::GetBoneList(CDS_List* list) const {
  if (m_pSkeletonData != nullptr) AddNames(list, m_pSkeletonData->bones, m_pSkeletonData->bonesCount);
}

void CSkeletonSprite::GetSlotList(CDS_List* list) const {
  if (m_pSkeletonData != nullptr) AddNames(list, m_pSkeletonData->slots, m_pSkeletonData->slotsCount);
}

void SkeletonSlotData_Add(CDS_List* list, const spSlotData* slot, const char* attachment) {
  const char* bone = slot->boneData != nullptr ? slot->boneData->name : nullptr;
  // The map is created with three key and value pairs, and null slot or bone names become empty
  // strings.
  const int map = CreateDsMap(3, "name", 0.0, slot->name != nullptr ? slot->name : "", "bone", 0.0,
                              bone != nullptr ? bone : "", "attachment", 0.0,
                              attachment != nullptr ? attachment : "(none)");
  RValue index{};
  index.kind = VALUE_REAL;
  // The list receives the map's index as a real number, not the map itself.
  index.val = map;
  list->Add(&index);
}

void CSkeletonSprite::GetSlotData(CDS_List* list) const {
  if (list == nullptr || m_pSkeletonData == nullptr) return;
  // The lock is held across the whole loop, because SkeletonSlotData_Add expects its caller to
  // hold it.
  DS_AutoMutex lock;
  for (int i = 0; i < m_pSkeletonData->slotsCount; ++i)
    SkeletonSlotData_Add(list, m_pSkeletonData->slots[i], m_pSkeletonData->slots[i]->attachmentName);
}
