/*
 * Copies exactly n bytes into a new terminated block without looking for a NUL inside text.
 */
#include "core/text_block.h"

#include <cstring>

#include "core/memory_manager.h"

char* NewTextBlock(char const* text, size_t n) {
  char* block = static_cast<char*>(MemoryManager::Alloc(n + 1, MX_TAG, false));
  if (block == nullptr) return nullptr;
  if (n > 0) std::memcpy(block, text, n);
  block[n] = '\0';
  return block;
}
