/*
 * Keeps a growable array of formatted tag texts, each copied into memory-manager storage, that the
 * debugger reads with Debug_GetTagCount and Debug_GetTag and then drops with Debug_ClearTags.
 * Debug_AddTag appends until DEBUG_TAG_LIMIT, doubling the array as it fills, and Debug_ClearTags
 * frees every text, the array and the overflow flag together.
 */
#include "net/debug_tags.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/memory_manager.h"

bool g_bDebugTagsOverflowWarned = false;

namespace {

constexpr int kDefaultCapacity = 64;

DebugTag* g_tags = nullptr;
int g_tagCount = 0;
int g_tagCapacity = 0;

}  // namespace

void Debug_AddTag(int type, const char* format, ...) {
  // The limit is checked before formatting, and the flag is set again on every dropped tag until
  // Debug_ClearTags resets it.
  if (g_tagCount >= DEBUG_TAG_LIMIT) {
    g_bDebugTagsOverflowWarned = true;
    return;
  }
  char text[DEBUG_TAG_TEXT_MAX + 1];
  va_list ap;
  va_start(ap, format);
  vsnprintf(text, sizeof text, format != nullptr ? format : "", ap);
  va_end(ap);
  if (g_tagCount == g_tagCapacity) {
    // Capacity grows 64, 128, 256 and so on; the 4096 limit is reached at a capacity of 4096.
    const int capacity = g_tagCapacity == 0 ? kDefaultCapacity : g_tagCapacity * 2;
    g_tags = static_cast<DebugTag*>(
        MemoryManager::ReAlloc(g_tags, sizeof(DebugTag) * static_cast<size_t>(capacity), MX_TAG, false));
    g_tagCapacity = capacity;
  }
  const size_t length = strlen(text);
  // Only the formatted length plus terminator is kept, not the full 512-byte buffer.
  char* copy = static_cast<char*>(MemoryManager::Alloc(length + 1, MX_TAG, false));
  memcpy(copy, text, length + 1);
  g_tags[g_tagCount++] = DebugTag{type, copy};
}

int Debug_GetTagCount() { return g_tagCount; }

const DebugTag* Debug_GetTag(int index) {
  // Any index outside 0 to count-1 gives null.
  return index >= 0 && index < g_tagCount ? &g_tags[index] : nullptr;
}

void Debug_ClearTags() {
  for (int i = 0; i < g_tagCount; ++i) MemoryManager::Free(g_tags[i].text);
  MemoryManager::Free(g_tags);
  g_tags = nullptr;
  g_tagCount = 0;
  g_tagCapacity = 0;
  g_bDebugTagsOverflowWarned = false;
}
