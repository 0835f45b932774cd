// CSV parsing into a ds_grid. Lines end at any run of CR and LF (empty lines give no row); fields are split
// at commas outside quoted fields. A field starting with a double quote is quoted up to a quote followed by a
// comma or the line end; every other quote is taken in pairs across the line, the first of a pair dropped and
// the second kept. Bytes are taken as they are: no character-set conversion, no byte-order mark removed.
#include "data/csv_loader.h"

#include <cstring>

#include "core/memory_manager.h"
#include "data/ds_grid.h"
#include "data/ds_grid_functions.h"
#include "data/ds_handles.h"
#include "data/load_save.h"

namespace {

// Calls emit(index, text) for each field of the line, the text unescaped into `scratch` (at least the line's
// length + 1 bytes). Returns the number of fields.
template <typename Emit>
int ForEachField(const char* line, char* scratch, Emit emit) {
  const char* p = line;
  bool pairOpen = false;
  int index = 0;
  for (;;) {
    char* out = scratch;
    bool quoted = *p == '"';
    if (quoted) ++p;
    while (*p != '\0') {
      char c = *p++;
      if (c == '"' && quoted && (*p == ',' || *p == '\0')) {
        quoted = false;
      } else if (c == '"') {
        if (pairOpen) *out++ = '"';
        pairOpen = !pairOpen;
      } else if (c == ',' && !quoted) {
        --p;
        break;
      } else {
        *out++ = c;
      }
    }
    *out = '\0';
    emit(index++, static_cast<const char*>(scratch));
    if (*p != ',') return index;
    ++p;
  }
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

int LoadCSV_FromText(const char* text, int length) {
  if (text == nullptr || length <= 0) return -1;
  // A copy whose line ends become 0 bytes; lines point into it.
  auto* copy = static_cast<char*>(MemoryManager::Alloc(static_cast<size_t>(length) + 1, MX_TAG, true));
  auto* scratch = static_cast<char*>(MemoryManager::Alloc(static_cast<size_t>(length) + 1, MX_TAG, false));
  if (copy == nullptr || scratch == nullptr) {  // refused and reported (errors suppressed): no grid
    MemoryManager::Free(copy);
    MemoryManager::Free(scratch);
    return -1;
  }
  std::memcpy(copy, text, static_cast<size_t>(length));
  char** lines = nullptr;
  int count = 0;
  int capacity = 0;
  bool refused = false;
  for (int i = 0; i < length;) {
    while (i < length && IsLineEnd(copy[i])) copy[i++] = '\0';
    if (i >= length) break;
    if (count == capacity) {
      const int64_t grown = capacity < 16 ? 16 : int64_t{capacity} * 2;
      void* block = MemoryManager::ReAlloc(lines, sizeof(char*) * static_cast<size_t>(grown), MX_TAG, true);
      if (block == nullptr) {  // refused (reported): no grid
        refused = true;
        break;
      }
      lines = static_cast<char**>(block);
      capacity = static_cast<int>(grown);
    }
    lines[count++] = &copy[i];
    while (i < length && !IsLineEnd(copy[i])) ++i;
  }
  int width = count > 0 ? ForEachField(lines[0], scratch, [](int, const char*) {}) : 0;
  int handle = refused ? -1 : QJZSL_ds_grid_create(width, count);
  // A grid whose handle could not be had (refused and reported) gives -1.
  CDS_Grid* grid = handle >= 0 ? Function_Data_Structures::thegrids.m_pSlots[handle] : nullptr;
  for (int y = 0; grid != nullptr && y < count && grid->InBounds(0, y); ++y) {
    ForEachField(lines[y], scratch, [&](int x, const char* field) {
      if (x >= width) return;
      RValue value{};
      QJSetString(&value, field);
      grid->Set(x, y, &value);
      FREE_RValue(&value);
    });
  }
  MemoryManager::Free(lines);
  MemoryManager::Free(scratch);
  MemoryManager::Free(copy);
  return handle;
}

int LoadCSV(const char* name) {
  if (name == nullptr) return -1;
  int length = 0;
  char* text = LoadSave::SaveFileExists(name) ? LoadSave::ReadSaveFile(name, &length)
                                              : LoadSave::ReadBundleFile(name, &length);
  int handle = text != nullptr ? LoadCSV_FromText(text, length) : -1;
  MemoryManager::Free(text);
  return handle;
}
