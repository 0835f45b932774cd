// The background table: slots of backgrounds with their owned names, the BGND reader, the operations that add,
// replace, copy and delete backgrounds, and the completion of a background download.
#include <cstdio>
#include <cstring>

#include "core/console.h"
#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "data/ds_native.h"
#include "data/load_save.h"
#include "resource/background.h"
#include "resource/resource_lifecycle.h"
#include "runner/async/async_request.h"
#include "runner/load/game_data.h"
#include "runner/load/load_error.h"

// Items and names are parallel arrays of count slots; each present background's m_pName points at
// the string owned by names, so names are freed through that array, not through the background.
BackgroundTable g_Backgrounds;

namespace {

// The asynchronous event a finished background download raises.
constexpr int kBackgroundAddEvent = 60;
// The request kind of a background download.
constexpr int kBackgroundDownloadKind = 7;

// Index 3 gives "__newbackground3"; the 40-byte buffer in Fill holds the prefix plus any int
// value.
void NameOf(int index, char* name, size_t size) { std::snprintf(name, size, "__newbackground%d", index); }

// Grows the table to `count` slots; the new ones are empty.
void Grow(int32_t count) {
  MemoryManager_SetLength(&g_Backgrounds.items, count * sizeof(CBackground*), MX_TAG);
  MemoryManager_SetLength(&g_Backgrounds.names, count * sizeof(char*), MX_TAG);
  // Only the slots beyond the old count are nulled, so existing slots keep their backgrounds and
  // names.
  for (int32_t i = g_Backgrounds.count; i < count; ++i) {
    g_Backgrounds.items[i] = nullptr;
    g_Backgrounds.names[i] = nullptr;
  }
  g_Backgrounds.count = count;
}

// Gives an empty slot a background, and a slot without a name its "__newbackground<index>".
CBackground* Fill(int index) {
  // An existing name is kept, so refilling a slot during replace or assign preserves the name that
  // slot already had.
  if (g_Backgrounds.names[index] == nullptr) {
    char name[40];
    NameOf(index, name, sizeof name);
    g_Backgrounds.names[index] = QJStrDup(name);
  }
  // A background already in the slot is reused rather than recreated; either way its m_pName is
  // pointed back at the slot's owned name.
  if (g_Backgrounds.items[index] == nullptr) g_Backgrounds.items[index] = new CBackground();
  g_Backgrounds.items[index]->m_pName = g_Backgrounds.names[index];
  return g_Backgrounds.items[index];
}

// Appends one slot with a new empty background; its index.
int AppendSlot() {
  // The new index is always the old count, so a deleted slot is not reused here and indices handed
  // out earlier keep their meaning.
  const int index = g_Backgrounds.count;
  Grow(index + 1);
  Fill(index);
  return index;
}

// A path counts as present if it exists in the save area or in the bundle.
bool FileExists(const char* path) { return LoadSave::SaveFileExists(path) || LoadSave::BundleFileExists(path); }

// Starts the download of an address into the slot; the completion fills the slot's background.
void StartDownload(int index, const char* address, bool transparent, bool smooth, bool preload) {
  // Packs the options into bits 1, 2 and 4; transparent with preload gives 5.
  // ASYNCFunc_BackgroundAdd unpacks the same bits.
  const int flags = (transparent ? 1 : 0) | (smooth ? 2 : 0) | (preload ? 4 : 0);
  // ASYNCFunc_BackgroundCleanup deletes the request's user data as a BackgroundDownload.
  auto* record = new BackgroundDownload{index, flags};
  LoadSave::HTTP_Get(address, kBackgroundDownloadKind, ASYNCFunc_BackgroundAdd, ASYNCFunc_BackgroundCleanup, record);
}

}  // namespace

// Deletes every background and frees every name, then both arrays, and resets the table to its
// default; the names array may be null for a table built without it.
void Background_Init() {
  for (int32_t i = 0; i < g_Backgrounds.count; ++i) {
    delete g_Backgrounds.items[i];
    if (g_Backgrounds.names != nullptr) MemoryManager::Free(g_Backgrounds.names[i]);
  }
  MemoryManager::Free(g_Backgrounds.items);
  MemoryManager::Free(g_Backgrounds.names);
  g_Backgrounds = BackgroundTable{};
}

// Reads the BGND chunk: a count, then one 4-byte absolute image offset per slot.
bool Background_Load(const uint8_t* body, int64_t size, const uint8_t* constImage) {
  auto* image = const_cast<uint8_t*>(constImage);
  // at is the chunk body's offset in the image; each record offset must fall in [at, at + size).
  const int64_t at = body - image;
  uint32_t count = 0;
  if (!ReadTableCount("BGND", body, size, at, 4, &count)) return false;
  // The table is cleared only after the count reads correctly, so a chunk that fails
  // ReadTableCount leaves the old table in place.
  Background_Init();
  Grow(static_cast<int32_t>(count));
  for (uint32_t i = 0; i < count; ++i) {
    const int64_t slotAt = at + 4 + 4 * int64_t{i};
    const uint32_t record = ImageRead<uint32_t>(image, slotAt);
    // Offset 0 leaves the slot empty, with a null item and a null name.
    if (record == 0) continue;
    // With at 100 and size 50, a record at 150 or below 100 is rejected, and the slot's own offset
    // is the reported error position.
    if (record < at || record >= at + size) return LoadError("BGND", slotAt);
    auto* background = new CBackground();
    int64_t badAt = record;
    // badAt starts at the record offset; LoadFromChunk may move it to where the data went wrong,
    // and that position is reported.
    if (!background->LoadFromChunk(image, record, at + size, &badAt)) {
      delete background;
      return LoadError("BGND", badAt);
    }
    // The name is copied into table-owned memory and the background is repointed at the copy,
    // keeping the ownership rule Fill follows.
    g_Backgrounds.names[i] = QJStrDup(background->m_pName);
    background->m_pName = g_Backgrounds.names[i];
    g_Backgrounds.items[i] = background;
  }
  return true;
}

// After loading, each present background gets InitTexture and then InitLocalTPE; empty slots are
// skipped.
void Background_InitTextures() {
  for (int32_t i = 0; i < g_Backgrounds.count; ++i) {
    CBackground* background = g_Backgrounds.items[i];
    if (background == nullptr) continue;
    background->InitTexture();
    background->InitLocalTPE();
  }
}

int Background_Number() { return g_Backgrounds.count; }

// A slot exists only when it is in range and non-null, so every check through here treats deleted
// slots as missing.
bool Background_Exists(int index) {
  return index >= 0 && index < g_Backgrounds.count && g_Backgrounds.items[index] != nullptr;
}

CBackground* Background_Data(int index) { return Background_Exists(index) ? g_Backgrounds.items[index] : nullptr; }

// The name text of a slot holding a background, or null; a table filled without its name array (tests build
// one by hand) names each background by its own name pointer.
static char const* NameAt(int index) {
  return g_Backgrounds.names != nullptr ? g_Backgrounds.names[index] : g_Backgrounds.items[index]->m_pName;
}

char const* Background_Name(int index) {
  const char* name = Background_Exists(index) ? NameAt(index) : nullptr;
  // "<undefined>" also covers a present background whose name is null.
  return name != nullptr ? name : "<undefined>";
}

// A linear, case-sensitive exact match in which the first slot wins when names repeat; a null name
// gives -1.
int Background_Find(char const* name) {
  if (name == nullptr) return -1;
  for (int32_t i = 0; i < g_Backgrounds.count; ++i)
    if (g_Backgrounds.items[i] != nullptr && NameAt(i) != nullptr && std::strcmp(NameAt(i), name) == 0)
      return i;
  return -1;
}

int Background_AddEmpty() { return AppendSlot(); }

// An address appends a slot at once and returns its index while the download fills it; a local
// path must exist first, so a missing file appends nothing.
int Background_Add(const char* path, bool transparent, bool smooth, bool preload) {
  if (path == nullptr) return -1;
  if (HTTP_IsAddress(path)) {
    const int index = AppendSlot();
    StartDownload(index, path, transparent, smooth, preload);
    return index;
  }
  if (!FileExists(path)) return -1;
  const int index = AppendSlot();
  g_Backgrounds.items[index]->LoadFromFile(path, transparent, smooth, preload, !transparent);
  return index;
}

bool Background_Replace(int index, const char* path, bool transparent, bool smooth, bool preload) {
  // This accepts an in-range but emptied slot, unlike Background_Exists, and Fill recreates the
  // background there.
  if (index < 0 || index >= g_Backgrounds.count || path == nullptr) return false;
  if (HTTP_IsAddress(path)) {
    Fill(index);
    StartDownload(index, path, transparent, smooth, preload);
    // The slot is prepared but false is returned for a download; only a local load reports true.
    return false;
  }
  if (!FileExists(path)) return false;
  Fill(index)->LoadFromFile(path, transparent, smooth, preload, !transparent);
  return true;
}

int Background_Duplicate(int index) {
  if (!Background_Exists(index)) return -1;
  const int copy = AppendSlot();
  CBackground* background = g_Backgrounds.items[copy];
  background->Assign(g_Backgrounds.items[index]);
  // A copy that came out without a bitmap gets one from GenerateBitmapData.
  if (background->m_pBitmap == nullptr) background->GenerateBitmapData();
  return copy;
}

bool Background_Assign(int destination, int source) {
  if (!Background_Exists(source) || destination < 0 || destination >= g_Backgrounds.count) return false;
  // Fill keeps the destination's existing name and creates a background first if the slot was
  // emptied.
  Fill(destination)->Assign(g_Backgrounds.items[source]);
  return true;
}

bool Background_Delete(int index) {
  if (!Background_Exists(index)) return false;
  // The slot stays in the table, empty, and count does not change, so later indices keep their
  // meaning.
  delete g_Backgrounds.items[index];
  g_Backgrounds.items[index] = nullptr;
  MemoryManager::Free(g_Backgrounds.names[index]);
  g_Backgrounds.names[index] = nullptr;
  return true;
}

// Runs when the download finishes. It fills the async map with filename, id, http_status and
// status (0 when data arrived, -1 otherwise) before any check, and returns the event code whether
// or not the image loads.
int ASYNCFunc_BackgroundAdd(HTTP_REQ_CONTEXT* request, void* record, int* map) {
  const auto* download = static_cast<const BackgroundDownload*>(record);
  const bool arrived = request->m_pBuffer != nullptr && request->m_received > 0;
  const char* address = request->m_pURL != nullptr ? request->m_pURL : "";
  *map = CreateDsMap(4, "filename", 0.0, address, "id", static_cast<double>(download->index), nullptr,
                     "http_status", static_cast<double>(request->m_httpStatus), nullptr, "status",
                     arrived ? 0.0 : -1.0, nullptr);
  // The image is decoded only on HTTP 200 with data and while the slot still exists; a background
  // deleted during the download is skipped.
  if (request->m_httpStatus != 200 || !arrived || !Background_Exists(download->index)) return kBackgroundAddEvent;
  // These masks are the ones StartDownload packed: 1 transparent, 2 smooth, 4 preload.
  const bool transparent = (download->flags & 1) != 0, smooth = (download->flags & 2) != 0,
             preload = (download->flags & 4) != 0;
  const bool loaded = g_Backgrounds.items[download->index]->LoadFromImageData(
      request->m_pBuffer, request->m_received, transparent, smooth, preload, !transparent);
  if (!loaded) dbg_csol->Output("Failed to decode data in Sprite_Add %s\n", address);
  return kBackgroundAddEvent;
}

void ASYNCFunc_BackgroundCleanup(HTTP_REQ_CONTEXT* request) {
  delete static_cast<BackgroundDownload*>(request->m_pUserData);
  request->m_pUserData = nullptr;
}

// Releases the whole table the same way Background_Init does.
void FINALIZE_Background() { Background_Init(); }
