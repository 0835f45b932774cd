// The hex text form of CStream: two uppercase digits a byte, no separators, NUL-terminated.
#include <algorithm>
#include <cstring>

#include "core/memory_manager.h"
#include "core/stream.h"

char IntToHex(int value) { return "0123456789ABCDEF"[value & 0x0F]; }

int Hex2Int(char c) { return (c & 0x40) != 0 ? (c & 0x0F) + 9 : c & 0x0F; }

bool isHexdigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

void CStream::ConvertToString(char const*& out) {
  // The first `position` bytes, never more than the buffer holds.
  int64_t count = std::min(m_Position, m_pData != nullptr ? m_Size : 0);
  if (m_Position < 1 || count < 1) {
    out = nullptr;
    return;
  }
  char* text = static_cast<char*>(MemoryManager::Alloc(static_cast<size_t>(count) * 2 + 1, MX_TAG, false));
  if (text == nullptr) {
    out = nullptr;
    return;
  }
  const uint8_t* bytes = static_cast<const uint8_t*>(m_pData);
  for (int64_t i = 0; i < count; ++i) {
    text[2 * i] = IntToHex(bytes[i] >> 4);
    text[2 * i + 1] = IntToHex(bytes[i]);
  }
  text[2 * count] = '\0';
  out = text;
}

void CStream::ConvertFromString(char const* text) {
  if (text == nullptr || text[0] == '\0') return;
  // Whole pairs of hex digits from the start; the first bad character or a lone last one ends the text.
  size_t pairs = 0;
  while (isHexdigit(text[2 * pairs]) && isHexdigit(text[2 * pairs + 1])) ++pairs;
  if (pairs > INT32_MAX) pairs = INT32_MAX;
  Clear();
  m_ReadOnly = false;
  m_pData = nullptr;
  m_Size = 0;
  m_Position = 0;
  if (pairs == 0) return;
  uint8_t* bytes = static_cast<uint8_t*>(MemoryManager::Alloc(pairs, MX_TAG, false));
  if (bytes == nullptr) return;
  for (size_t i = 0; i < pairs; ++i) {
    bytes[i] = static_cast<uint8_t>(Hex2Int(text[2 * i]) << 4 | Hex2Int(text[2 * i + 1]));
  }
  m_pData = bytes;
  m_Size = static_cast<int64_t>(pairs);
}
