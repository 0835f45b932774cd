// The handle tables of the script file functions.
#include "data/file_slots.h"

#include <string>

#include "code/error.h"
#include "core/memory_manager.h"
#include "core/text_block.h"
#include "data/file_open.h"
#include "data/load_save.h"

BinFileSlot g_BinFiles[FILE_SLOTS];
TextFileSlot g_TextFiles[FILE_SLOTS];
FILE* g_LegacyFile = nullptr;

namespace {

// Scans from 1, so slot 0 is never returned; with slots 1 and 2 busy and 3 free the result is 3,
// and with all 31 busy it is -1.
template <typename Slot>
int FindFree(Slot (&slots)[FILE_SLOTS]) {
  for (int i = 1; i < FILE_SLOTS; ++i) {
    if (slots[i].status == 0) return i;
  }
  Error_Show_Action("Cannot open another file (maximum exceeded).", false);
  return -1;
}

}  // namespace

void InitBinFiles() {
  for (BinFileSlot& slot : g_BinFiles) slot = BinFileSlot{};
}

void InitTextFiles() {
  for (TextFileSlot& slot : g_TextFiles) slot = TextFileSlot{};
  // The legacy stream pointer is only nulled here, never closed.
  g_LegacyFile = nullptr;
}

int FindFreeBinSlot() { return FindFree(g_BinFiles); }
int FindFreeTextSlot() { return FindFree(g_TextFiles); }

// The save area is checked first, so a save copy shadows the bundle file of the same name.
std::string MapExistingFile(const char* name, bool fallBackToSave) {
  if (LoadSave::SaveFileExists(name)) return LoadSave::_GetSaveFileName(name);
  if (LoadSave::BundleFileExists(name)) return LoadSave::_GetBundleFileName(name);
  return fallBackToSave ? LoadSave::_GetSaveFileName(name) : std::string();
}

// The old block is freed before the copy is made, so the slot never owns two blocks.
void ReplaceName(char*& slot, const std::string& text) {
  if (slot != nullptr) MemoryManager::Free(slot);
  slot = NewTextBlock(text.c_str(), text.size());
}
