/*
 * Small text helpers: 32-bit truncation, 1-based substring search, and trimming into a new text
 * block.
 */
#include "code/text_functions.h"

#include <cstring>

#include "core/float_to_int.h"
#include "core/memory_manager.h"
#include "core/text_block.h"

int Trunc(double value) { return DoubleToInt32(value); }

int Pos(char const* pattern, char const* text) {
  if (pattern == nullptr || text == nullptr) return 0;
  char const* found = std::strstr(text, pattern);
  // Byte offset plus one, so a match at the start of text gives 1.
  return found != nullptr ? static_cast<int>(found - text) + 1 : 0;
}

namespace {
bool IsTrimmed(char c) { return static_cast<signed char>(c) < 33; }
}  // namespace

void Trim(char const*& out, char const* text) {
  // out must hold null or a memory-manager block, since any earlier text there is freed first.
  if (out != nullptr) MemoryManager::Free(const_cast<char*>(out));
  out = nullptr;
  if (text == nullptr) return;
  size_t begin = 0, end = std::strlen(text);
  while (begin < end && IsTrimmed(text[begin])) ++begin;
  while (end > begin && IsTrimmed(text[end - 1])) --end;
  out = NewTextBlock(text + begin, end - begin);
}
