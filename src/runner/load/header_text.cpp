/*
 * Replaces a header text slot with a fresh copy of the text at an image offset, once the text is
 * found to end inside the image.
 */
#include "runner/load/header_text.h"

#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "runner/load/game_data.h"
#include "runner/load/load_error.h"

bool Header_CopyText(char const** slot, uint32_t offset, const char* chunk, int64_t field) {
  MemoryManager::Free(const_cast<char*>(*slot));
  *slot = nullptr;
  if (offset == 0) return true;
  const char* text = ImageTextAt(g_pWADBaseAddress, g_nWADSize, offset);
  // The old copy was already freed, so on failure the slot stays null.
  if (text == nullptr) return LoadError(chunk, field);
  *slot = QJStrDup(text);
  return true;
}
