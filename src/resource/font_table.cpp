// The font table: one font pointer and one owned name per slot. The data file's fonts fill it at load;
// run-time and sprite fonts are appended at run time as "__newfont<index>". Slots never move and deleted slots stay
// empty.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/console.h"
#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "core/utf8.h"
#include "resource/font.h"
#include "resource/font_freetype.h"
#include "resource/resource_lifecycle.h"
#include "resource/resource_load.h"
#include "resource/sprite.h"
#include "runner/load/game_data.h"
#include "runner/load/load_error.h"

int32_t g_nFontTextureSize = 1024;

namespace {
// The table's state: items and names are parallel arrays indexed by slot, number counts the slots
// handed out (deleted ones included) and capacity counts the slots allocated.
struct FontMain {
  CFontTW** items = nullptr;
  char** names = nullptr;
  int32_t number = 0;
  int32_t capacity = 0;
};
FontMain s_fonts;

// Resizes both arrays to `capacity` slots and nulls every slot from the old capacity up, so new
// slots read as empty.
void Grow(int capacity) {
  MemoryManager_SetLength(&s_fonts.items, static_cast<size_t>(capacity) * sizeof(CFontTW*), MX_TAG);
  MemoryManager_SetLength(&s_fonts.names, static_cast<size_t>(capacity) * sizeof(char*), MX_TAG);
  for (int i = s_fonts.capacity; i < capacity; ++i) {
    s_fonts.items[i] = nullptr;
    s_fonts.names[i] = nullptr;
  }
  s_fonts.capacity = capacity;
}

int Append(CFontTW* font) {
  // Grows five slots at a time when full: starting from capacity 0, the first append allocates 5
  // slots and the sixth grows to 10.
  if (s_fonts.number == s_fonts.capacity) Grow(s_fonts.number + 5);
  const int index = s_fonts.number++;
  s_fonts.items[index] = font;
  char name[32];
  // The name comes from the slot index, e.g. index 7 gives "__newfont7"; 32 bytes hold any int
  // index.
  std::snprintf(name, sizeof name, "__newfont%d", index);
  // Releases any name the slot still holds before storing the new copy.
  MemoryManager::Free(s_fonts.names[index]);
  s_fonts.names[index] = QJStrDup(name);
  return index;
}

// The map first, first + 1, ..., one character per frame of the sprite, as UTF-8.
std::string SequenceMap(int sprite, int first) {
  const CSprite* s = Sprite_Data(sprite);
  const int frames = s != nullptr ? s->m_numb : 0;
  std::string map;
  for (int i = 0; i < frames; ++i) {
    char bytes[4] = {};
    char* cursor = bytes;
    utf8_add_char(&cursor, static_cast<unsigned>(first + i));
    map.append(bytes, static_cast<size_t>(cursor - bytes));
  }
  return map;
}

// Takes ownership of `font` in every case: an out-of-range index deletes it and returns false,
// otherwise the old font (null for a deleted slot) is deleted and replaced. The name is left as it
// is, so a deleted slot refilled here keeps a null name, reads "<undefined>" and is never found by
// name.
bool Replace(int index, CFontTW* font) {
  if (index < 0 || index >= s_fonts.number) {
    delete font;
    return false;
  }
  delete s_fonts.items[index];
  s_fonts.items[index] = font;
  return true;
}
}  // namespace

// Opens FreeType on every call and only reports a failure, then deletes every allocated slot's
// font and name and resets the table to empty.
void Font_Init() {
  if (const int error = FreeType_Open(); error != 0)
    dbg_csol->Output("Error while initialising FreeType %d\n", error);
  for (int i = 0; i < s_fonts.capacity; ++i) {
    delete s_fonts.items[i];
    MemoryManager::Free(s_fonts.names[i]);
  }
  MemoryManager::Free(s_fonts.items);
  MemoryManager::Free(s_fonts.names);
  s_fonts = FontMain{};
}

bool Font_Load(const uint8_t* body, int64_t size, const uint8_t* image) {
  const int64_t at = body - image;
  uint32_t count = 0;
  // The count is read before anything is touched, so a bad count leaves the old table in place.
  if (!ReadTableCount("FONT", body, size, at, 4, &count)) return false;
  Font_Init();
  Grow(static_cast<int>(count));
  // Every slot counts as handed out at once; slots whose offset is 0 stay empty, keeping file
  // indices equal to slot indices.
  s_fonts.number = static_cast<int32_t>(count);
  for (uint32_t i = 0; i < count; ++i) {
    // The offsets follow the count word, e.g. slot 2's offset is at the chunk offset plus 12.
    const int64_t slotAt = at + 4 + 4 * int64_t{i};
    const uint32_t record = ImageRead<uint32_t>(image, slotAt);
    if (record == 0) continue;
    if (record >= g_nWADSize) return LoadError("FONT", slotAt);
    auto* font = new CFontTW();
    // Starts at the record's offset and is handed to the font loader so the reported error can
    // name a position.
    int64_t badAt = record;
    if (!font->LoadFromChunk(FontRecordSource{image, g_nWADSize, record}, &badAt)) {
      delete font;
      return LoadError("FONT", badAt);
    }
    // The record's first word is the offset of its name text; a name that cannot be read is stored
    // as "".
    const char* name = ImageTextAt(image, g_nWADSize, ImageRead<uint32_t>(image, record));
    s_fonts.items[i] = font;
    s_fonts.names[i] = QJStrDup(name != nullptr ? name : "");
  }
  return true;
}

int Font_Number() { return s_fonts.number; }
bool Font_Exists(int index) { return index >= 0 && index < s_fonts.number && s_fonts.items[index] != nullptr; }
CFontTW* Font_Data(int index) { return index >= 0 && index < s_fonts.number ? s_fonts.items[index] : nullptr; }
const char* Font_Name(int index) {
  // Out-of-range, deleted and unnamed slots all read as "<undefined>".
  if (!Font_Exists(index) || s_fonts.names[index] == nullptr) return "<undefined>";
  return s_fonts.names[index];
}
// The first live slot whose name matches exactly (case-sensitive); deleted slots never match, and
// null or unknown names give -1.
int Font_Find(char const* name) {
  if (name == nullptr) return -1;
  for (int i = 0; i < s_fonts.number; ++i)
    if (s_fonts.items[i] != nullptr && s_fonts.names[i] != nullptr && std::strcmp(s_fonts.names[i], name) == 0)
      return i;
  return -1;
}
// Counts live fonts, not slots: 6 slots with 2 deleted give 4.
int CountFonts() {
  int n = 0;
  for (int i = 0; i < s_fonts.number; ++i) n += s_fonts.items[i] != nullptr ? 1 : 0;
  return n;
}

int Font_AddSprite(int sprite, int first, bool proportional, int separation) {
  return Append(new CFontTW(sprite, SequenceMap(sprite, first).c_str(), proportional, separation));
}
int Font_AddSpriteExt(int sprite, char const* map, bool proportional, int separation) {
  return Append(new CFontTW(sprite, map, proportional, separation));
}
int Font_Add(char const* file, float size, bool bold, bool italic, int first, int last) {
  return Append(new CFontTW(file, size, bold, italic, first, last));
}
bool Font_Replace(int index, char const* file, float size, bool bold, bool italic, int first, int last) {
  // The index is checked before the font is built, so a bad index constructs nothing.
  if (index < 0 || index >= s_fonts.number) return false;
  return Replace(index, new CFontTW(file, size, bold, italic, first, last));
}
bool Font_ReplaceSprite(int index, int sprite, int first, bool proportional, int separation) {
  if (index < 0 || index >= s_fonts.number) return false;
  return Replace(index, new CFontTW(sprite, SequenceMap(sprite, first).c_str(), proportional, separation));
}
bool Font_ReplaceSpriteExt(int index, int sprite, char const* map, bool proportional, int separation) {
  if (index < 0 || index >= s_fonts.number) return false;
  return Replace(index, new CFontTW(sprite, map, proportional, separation));
}

// The slot stays handed out and empty; its index is never reused by Append.
bool Font_Delete(int index) {
  if (!Font_Exists(index)) return false;
  delete s_fonts.items[index];
  s_fonts.items[index] = nullptr;
  MemoryManager::Free(s_fonts.names[index]);
  s_fonts.names[index] = nullptr;
  return true;
}

void Font_InitTextures() {
  for (int i = 0; i < s_fonts.number; ++i)
    if (s_fonts.items[i] != nullptr) s_fonts.items[i]->InitTexture();
}
// Returns the slot count, empty slots included.
int Font_FreeTextures() {
  for (int i = 0; i < s_fonts.number; ++i)
    if (s_fonts.items[i] != nullptr) s_fonts.items[i]->FreeTexture();
  return s_fonts.number;
}

// Textures are freed while the fonts still exist; Font_Init then deletes them.
void FINALIZE_Font_Main() {
  Font_FreeTextures();
  Font_Init();
}
