/*
 * Converts between byte texts and 16-bit unit texts: each direction counts the input, takes one
 * memory-manager block sized for the result plus its terminator, and fills it in order, returning
 * null before writing anything when the block is refused.
 */
#include "core/text_widen.h"

#include <cstring>

#include "core/memory_manager.h"

uint16_t* ASCIIToUnicode(const char* text) {
  const size_t length = text != nullptr ? strlen(text) : 0;
  auto* units = static_cast<uint16_t*>(MemoryManager::Alloc((length + 1) * sizeof(uint16_t), MX_TAG, false));
  if (units == nullptr) return nullptr;
  for (size_t i = 0; i < length; ++i) {
    units[i] = static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(text[i])));
  }
  units[length] = 0;
  return units;
}

char* UnicodeToASCII(const char* units) {
  // The units may lie at any byte address, so they are read bytewise.
  auto unitAt = [units](size_t i) {
    uint16_t u;
    memcpy(&u, units + 2 * i, sizeof u);
    return u;
  };
  size_t length = 0;
  if (units != nullptr) {
    while (unitAt(length) != 0) ++length;
  }
  auto* text = static_cast<char*>(MemoryManager::Alloc(length + 1, MX_TAG, false));
  if (text == nullptr) return nullptr;
  // Masking keeps only the low byte, so unit 0x00E9 becomes byte 0xE9 and unit 0x0141 becomes byte
  // 0x41.
  for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>(unitAt(i) & 0xFF);
  text[length] = '\0';
  return text;
}
