/*
 * Keeps the global sprite table: a growable array of sprite pointers, a parallel array of owned
 * name strings and a name-to-index hash map. New slots come only from AppendSlot, which grows both
 * arrays by one entry and gives a placeholder name; each caller then names the sprite and inserts
 * that name into the map. Sprite_Add and Sprite_Replace either load an image file at once or start
 * an HTTP download, whose completion ASYNCFunc_SpriteAdd decodes into the slot, while
 * ASYNCFunc_SpriteCleanup frees the request record. Deletion empties a slot without shrinking the
 * table, so indices stay stable; Sprite_Init frees everything and empties the map.
 */
#include "resource/sprite.h"

#include <cstdio>
#include <cstring>

#include "core/console.h"
#include "core/hash_map.h"
#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "data/ds_native.h"
#include "data/load_save.h"
#include "resource/resource_lifecycle.h"
#include "room/room.h"
#include "runner/async/async_request.h"
#include "runner/collision/collision.h"
#include "runner/instance/instance.h"
#include "skeleton/skeleton_instance.h"

SpriteItems g_SpriteItems;
int32_t g_NumberOfSprites = 0;
char** g_SpriteNames = nullptr;

SpriteLookup& Sprite_Lookup() {
  static SpriteLookup* lookup = new SpriteLookup();  // lives for the program, like the table
  return *lookup;
}
int Sprite_LookupCapacity() { return Sprite_Lookup().Size(); }

namespace {

// The asynchronous event a finished sprite download raises.
constexpr int kSpriteAddEvent = 60;
// The request kind of a sprite download.
constexpr int kSpriteDownloadKind = 5;

// Appends one slot named "__newsprite<index>" with a new empty sprite; the name is not yet in the map.
int AppendSlot() {
  // The new slot is always the current count, so with 3 sprites it is index 3, both arrays grow to
  // 4 entries and the placeholder is "__newsprite3"; 32 bytes hold the prefix and any int.
  const int index = g_NumberOfSprites;
  MemoryManager_SetLength(&g_SpriteItems.items, (index + 1) * sizeof(CSprite*), MX_TAG);
  MemoryManager_SetLength(&g_SpriteNames, (index + 1) * sizeof(char*), MX_TAG);
  char name[32];
  std::snprintf(name, sizeof name, "__newsprite%d", index);
  g_SpriteNames[index] = QJStrDup(name);
  g_SpriteItems.items[index] = new CSprite();
  // The struct's count and the global count are kept equal here and wherever a slot is taken back.
  g_SpriteItems.count = g_NumberOfSprites = index + 1;
  return index;
}

// Gives the slot's sprite its index and name.
void NameSprite(int index) {
  // The sprite borrows the table's name string rather than copying it, so the name must outlive
  // the sprite or go with it.
  CSprite* sprite = g_SpriteItems.items[index];
  sprite->m_index = index;
  sprite->m_pName = g_SpriteNames[index];
}

// Starts the download of an address into the slot; the completion fills the slot's sprite.
void StartDownload(int index, const char* address, int frames, bool precise, bool transparent, bool smooth,
                   bool preload, int xorig, int yorig) {
  // One bit per option, e.g. precise and smooth give 1 | 4 = 5; ASYNCFunc_SpriteAdd tests the same
  // bits.
  const int flags = (precise ? 1 : 0) | (transparent ? 2 : 0) | (smooth ? 4 : 0) | (preload ? 8 : 0);
  // The record belongs to the request from here on; ASYNCFunc_SpriteCleanup deletes it.
  auto* record = new SpriteDownload{index, frames, xorig, yorig, flags};
  LoadSave::HTTP_Get(address, kSpriteDownloadKind, ASYNCFunc_SpriteAdd, ASYNCFunc_SpriteCleanup, record);
}

}  // namespace

CSprite::~CSprite() { Clear(); }

void Sprite_Init() {
  // Also runs at shutdown through FINALIZE_Sprite_Main; empty slots hold null, which delete
  // ignores.
  for (int i = 0; i < g_NumberOfSprites; ++i) {
    delete g_SpriteItems.items[i];
    MemoryManager::Free(g_SpriteNames[i]);
  }
  MemoryManager::Free(g_SpriteItems.items);
  MemoryManager::Free(g_SpriteNames);
  g_SpriteItems.items = nullptr;
  g_SpriteItems.count = 0;
  g_SpriteNames = nullptr;
  g_NumberOfSprites = 0;
  Sprite_Lookup().NewBuckets();
}

int Sprite_Number() { return g_NumberOfSprites; }

bool Sprite_Exists(int index) {
  return index >= 0 && index < g_NumberOfSprites && g_SpriteItems.items[index] != nullptr;
}

CSprite* Sprite_Data(int index) { return Sprite_Exists(index) ? g_SpriteItems.items[index] : nullptr; }

char const* Sprite_Name(int index) {
  return Sprite_Exists(index) && g_SpriteNames[index] != nullptr ? g_SpriteNames[index] : "<undefined>";
}

int Sprite_Find(char const* name) {
  // The map compares the name text as well as its hash: two names of one hash stay apart.
  if (name == nullptr || name[0] == '\0') return -1;
  // Find answers a pointer to the stored index, or null when no element matches.
  const int* index = Sprite_Lookup().Find(name);
  return index != nullptr ? *index : -1;
}

int Sprite_AddEmpty() {
  const int index = AppendSlot();
  Sprite_Lookup().Insert(g_SpriteNames[index], index);
  NameSprite(index);
  return index;
}

void Sprite_InitTextures() {
  for (int i = 0; i < g_NumberOfSprites; ++i) {
    CSprite* sprite = g_SpriteItems.items[i];
    // Slots emptied by Sprite_Delete hold null and are skipped.
    if (sprite == nullptr) continue;
    sprite->InitTexture();
    sprite->InitLocalTPE();
  }
}

int Sprite_Add(const char* path, int frames, bool precise, bool transparent, bool smooth, bool preload, int xorig,
               int yorig) {
  if (path == nullptr) return -1;
  if (HTTP_IsAddress(path)) {
    // The sprite has no frames until the download completes.
    const int index = AppendSlot();
    StartDownload(index, path, frames, precise, transparent, smooth, preload, xorig, yorig);
    NameSprite(index);
    Sprite_Lookup().Insert(g_SpriteNames[index], index);
    return index;
  }
  // The existence check comes before AppendSlot, so a missing file leaves the table untouched.
  if (!LoadSave::SaveFileExists(path) && !LoadSave::BundleFileExists(path)) return -1;
  const int index = AppendSlot();
  CSprite* sprite = g_SpriteItems.items[index];
  // The preload argument is not passed on (false is), and alpha is kept only for a sprite that is
  // not transparent.
  if (!sprite->LoadFromFile(path, frames, precise, transparent, smooth, false, xorig, yorig, !transparent)) {
    // Taken back: the slot, its name and its empty sprite go.
    delete sprite;
    MemoryManager::Free(g_SpriteNames[index]);
    // Lowering the count takes the slot back; the arrays keep their length and the next AppendSlot
    // overwrites the entries. The name never entered the map, so the map needs no removal.
    g_SpriteItems.count = g_NumberOfSprites = index;
    return -1;
  }
  NameSprite(index);
  Sprite_Lookup().Insert(g_SpriteNames[index], index);
  return index;
}

bool Sprite_Replace(int index, const char* path, int frames, bool precise, bool transparent, bool smooth,
                    bool preload, int xorig, int yorig) {
  // An empty slot inside the table is accepted and gets a new sprite below.
  if (index < 0 || index >= g_NumberOfSprites || path == nullptr) return false;
  if (HTTP_IsAddress(path)) {
    if (g_SpriteItems.items[index] == nullptr) g_SpriteItems.items[index] = new CSprite();
    StartDownload(index, path, frames, precise, transparent, smooth, preload, xorig, yorig);
    // False only says nothing is loaded yet; the completion fills the slot later.
    return false;
  }
  if (!LoadSave::SaveFileExists(path) && !LoadSave::BundleFileExists(path)) return false;
  if (g_SpriteItems.items[index] == nullptr) g_SpriteItems.items[index] = new CSprite();
  const bool loaded = g_SpriteItems.items[index]->LoadFromFile(path, frames, precise, transparent, smooth, false,
                                                               xorig, yorig, !transparent);
  // A slot emptied by Sprite_Delete lost its name, so it is given a placeholder again before
  // naming.
  if (g_SpriteNames[index] == nullptr) {
    char name[32];
    std::snprintf(name, sizeof name, "__newsprite%d", index);
    g_SpriteNames[index] = QJStrDup(name);
  }
  // The slot is named, mapped and its instances marked whether or not the load succeeded; only the
  // result reports it.
  NameSprite(index);
  Sprite_Lookup().Insert(g_SpriteNames[index], index);
  MarkInstancesAsDirty(index);
  return loaded;
}

int Sprite_Duplicate(int index) {
  if (!Sprite_Exists(index)) return -1;
  // Assign keeps the copy's own name and index, so the copy can be mapped before it is filled.
  const int copy = AppendSlot();
  Sprite_Lookup().Insert(g_SpriteNames[copy], copy);
  CSprite* sprite = g_SpriteItems.items[copy];
  sprite->Assign(g_SpriteItems.items[index]);
  // No bitmaps after Assign means the source drew from data-file entries that the copy only
  // shares.
  if (sprite->m_bitmaps.empty() && sprite->GenerateBitmapData()) {
    // The shared entries belong to the source; the copy's bitmaps become its frames. A page stored reduced
    // gave reduced bitmaps, so their entries are scaled back up to draw at the source's size.
    std::vector<QJTPageEntry> kept;
    // Entries are copied by value because the shared pointers are dropped on the next line.
    for (const QJTPageEntry* e : sprite->m_ppTPE) kept.push_back(*e);
    sprite->m_ppTPE.clear();
    sprite->InitTexture();
    sprite->InitLocalTPE();
    for (size_t i = 0; i < kept.size() && i < sprite->m_ppTPE.size(); ++i) {
      const QJTPageEntry& source = kept[i];
      // E.g. a source entry cropped 64 wide from a 32-wide source gives k = 2; the 32-pixel
      // bitmap's local entry then gets CropWidth 64, and OW and OH follow the scaled crop.
      const int k = PageEntryReduction(source);
      QJTPageEntry* e = sprite->m_ppTPE[i];
      e->CropWidth = static_cast<int16_t>(e->CropWidth * k);
      e->CropHeight = static_cast<int16_t>(e->CropHeight * k);
      e->OW = e->CropWidth;
      e->OH = e->CropHeight;
    }
  }
  NameSprite(copy);
  return copy;
}

bool Sprite_Assign(int destination, int source) {
  // The source must hold a sprite, but the destination only has to lie inside the table.
  if (!Sprite_Exists(source) || destination < 0 || destination >= g_NumberOfSprites) return false;
  if (g_SpriteItems.items[destination] == nullptr) g_SpriteItems.items[destination] = new CSprite();
  g_SpriteItems.items[destination]->Assign(g_SpriteItems.items[source]);
  NameSprite(destination);
  return true;
}

bool Sprite_Delete(int index) {
  if (!Sprite_Exists(index)) return false;
  // The slot stays in the table with a null sprite, so later indices keep their numbers and the
  // count is unchanged.
  delete g_SpriteItems.items[index];
  g_SpriteItems.items[index] = nullptr;
  if (g_SpriteNames[index] != nullptr) {
    // The map's entry keyed by this very name goes with it: another sprite of the same name keeps its own.
    Sprite_Lookup().DeleteInserted(g_SpriteNames[index]);
    MemoryManager::Free(g_SpriteNames[index]);
    g_SpriteNames[index] = nullptr;
  }
  return true;
}

void MarkInstancesAsDirty(int index) {
  // Without a running room there are no instances to mark.
  if (Run_Room == nullptr) return;
  for (CInstanceList* list : {&Run_Room->m_Active, &Run_Room->m_Deactive}) {
    for (CInstance* inst = list->m_pFirst; inst != nullptr; inst = inst->m_pNext) {
      // Instances in both the active and the deactivated lists are matched by sprite index.
      if (inst->i_spriteindex != index) continue;
      inst->m_InstFlags |= INSTANCE_FLAG_BBOX_DIRTY;
      CollisionMarkDirty(inst);
    }
  }
}

int ASYNCFunc_SpriteAdd(HTTP_REQ_CONTEXT* request, void* record, int* map) {
  const auto* download = static_cast<const SpriteDownload*>(record);
  // Status 0 in the event map means bytes arrived, whatever the HTTP status.
  const bool arrived = request->m_pBuffer != nullptr && request->m_received > 0;
  *map = CreateDsMap(4, "filename", 0.0, request->m_pURL != nullptr ? request->m_pURL : "", "id",
                     static_cast<double>(download->index), nullptr, "http_status",
                     static_cast<double>(request->m_httpStatus), nullptr, "status", arrived ? 0.0 : -1.0, nullptr);
  // The event map is built first so the event is raised on every outcome; a failed request, or a
  // slot deleted while downloading, leaves the sprite untouched.
  if (request->m_httpStatus != 200 || !arrived || !Sprite_Exists(download->index)) return kSpriteAddEvent;
  CSprite* sprite = g_SpriteItems.items[download->index];
  const uint8_t* data = request->m_pBuffer;
  const int length = request->m_received;
  const bool precise = (download->flags & 1) != 0, transparent = (download->flags & 2) != 0,
             smooth = (download->flags & 4) != 0;
  bool loaded = false;
  // The format comes from the leading bytes, JPEG, GIF then PNG; any other data leaves loaded
  // false and gives the console message.
  if (length >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
    loaded = sprite->LoadFromJPEGData(data, length, download->frames, precise, transparent, smooth,
                                      download->xorig, download->yorig, !transparent);
  else if (length >= 4 && std::memcmp(data, "GIF8", 4) == 0)
    loaded = sprite->LoadFromGIFData(data, length, download->frames, precise, transparent, smooth,
                                     download->xorig, download->yorig, !transparent);
  else if (length >= 4 && std::memcmp(data, "\x89PNG", 4) == 0)
    loaded = sprite->LoadFromPNGData(data, length, download->frames, precise, transparent, smooth,
                                     download->xorig, download->yorig, !transparent);
  if (!loaded)
    dbg_csol->Output("Failed to decode data in Sprite_Add %s\n", request->m_pURL != nullptr ? request->m_pURL : "");
  // Naming and marking happen even after a decode failure.
  NameSprite(download->index);
  MarkInstancesAsDirty(download->index);
  return kSpriteAddEvent;
}

void ASYNCFunc_SpriteCleanup(HTTP_REQ_CONTEXT* request) {
  // The user data is the SpriteDownload record that StartDownload handed to HTTP_Get.
  delete static_cast<SpriteDownload*>(request->m_pUserData);
  request->m_pUserData = nullptr;
}

void FINALIZE_Sprite_Main() { Sprite_Init(); }

int CountSprites() {
  int count = 0;
  // Slots emptied by Sprite_Delete still count in g_NumberOfSprites, so only slots with a sprite
  // are counted here.
  for (int i = 0; i < g_NumberOfSprites; ++i) count += Sprite_Exists(i) ? 1 : 0;
  return count;
}
