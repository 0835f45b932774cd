/*
 * Converts between UTF-8 and UTF-16 and reads UTF-8 one code point at a time, all through
 * JS_DecodeUTF8. A C_UTF16String is built in two passes over the text: one counts units to size
 * the block, the other writes them. JS_AppendUnitsUTF8 joins surrogate pairs back into code points
 * for JS_AppendUTF8, which ToUTF8 uses to make a new string value. UTF8_get_U16_at_pos finds one
 * unit without building a copy.
 */
#include "script/utf16_string.h"

#include <cstring>

#include "core/memory_manager.h"

uint32_t JS_DecodeUTF8(char const* p, int* length) {
  auto const* b = reinterpret_cast<uint8_t const*>(p);
  uint32_t c = b[0];
  if ((c & 0x80) == 0) {
    *length = 1;
    return c;
  }
  // Continuation bytes are read only up to a terminator, so a truncated character never reads past it.
  int n = (c & 0x10) ? 4 : (c & 0x20) ? 3 : 2;
  // The lead byte keeps 3, 4 or 5 payload bits for a four-, three- or two-byte character.
  uint32_t value = n == 4 ? (c & 0x07) : n == 3 ? (c & 0x0F) : (c & 0x1F);
  int i = 1;
  // *length counts only the bytes read, so a character cut short by a NUL moves the caller to that
  // NUL, where its own loop ends.
  for (; i < n && b[i] != 0; ++i) value = (value << 6) | (b[i] & 0x3F);
  *length = i;
  return value;
}

C_UTF16String::C_UTF16String(char const* utf8) {
  if (utf8 == nullptr) utf8 = "";
  // The first pass only counts units (two for code points above U+FFFF), so the block fits exactly
  // one unit more than the text needs.
  int units = 0;
  for (char const* p = utf8; *p != '\0';) {
    int len = 0;
    units += JS_DecodeUTF8(p, &len) > 0xFFFF ? 2 : 1;
    p += len;
  }
  m_pBuffer = static_cast<uint16_t*>(MemoryManager::Alloc(sizeof(uint16_t) * (units + 1), MX_TAG, true));
  if (m_pBuffer == nullptr) return;  // refused and reported: an empty copy that says so (refused())
  m_count = units;
  int at = 0;
  for (char const* p = utf8; *p != '\0';) {
    int len = 0;
    uint32_t c = JS_DecodeUTF8(p, &len);
    p += len;
    if (c > 0xFFFF) {
      // Above U+FFFF the code point minus 0x10000 is split into two 10-bit halves, e.g. U+1F600
      // gives 0xF600, hence 0xD83D and 0xDE00.
      m_pBuffer[at++] = static_cast<uint16_t>(0xD800 | (((c - 0x10000) >> 10) & 0x3FF));
      m_pBuffer[at++] = static_cast<uint16_t>(0xDC00 | (c & 0x3FF));
    } else {
      m_pBuffer[at++] = static_cast<uint16_t>(c);
    }
  }
}

C_UTF16String::~C_UTF16String() { MemoryManager::Free(m_pBuffer); }

CCodepointIterator_UTF8::CCodepointIterator_UTF8(char const* text)
    : m_pStart(text), m_pCurrent(text), m_length(text != nullptr ? static_cast<int32_t>(strlen(text)) : 0) {}

uint32_t CCodepointIterator_UTF8::GetNext() {
  // A null text or the end of the text gives 0 without moving, so repeated calls keep giving 0.
  if (m_pCurrent == nullptr || *m_pCurrent == '\0') return 0;
  int len = 0;
  uint32_t c = JS_DecodeUTF8(m_pCurrent, &len);
  m_pCurrent += len;
  return c;
}

void JS_AppendUTF8(std::string& out, uint32_t cp) {
  // Each range takes one more byte; e.g. U+00E9 gives 0xC0|3 = 0xC3 and then 0x80|0x29 = 0xA9.
  if (cp <= 0x7F) {
    out.push_back(static_cast<char>(cp));
  } else if (cp <= 0x7FF) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp <= 0xFFFF) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp <= 0x10FFFF) {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

void JS_AppendUnitsUTF8(std::string& out, uint16_t const* units, int count) {
  for (int i = 0; i < count; ++i) {
    uint32_t u = units[i];
    if (u == 0) return;
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count) {
      uint32_t next = units[i + 1];
      if (next >= 0xDC00 && next <= 0xDFFF) {
        // 0xD83D, 0xDE00 gives 0x3D * 1024 + 0x200 + 0x10000 = U+1F600.
        JS_AppendUTF8(out, (u - 0xD800) * 1024 + (next - 0xDC00) + 0x10000);
        ++i;
      }
      // Otherwise the high surrogate is dropped and the next unit is read afresh.
      continue;
    }
    JS_AppendUTF8(out, u);
  }
}

void C_UTF16String::ToUTF8(RValue* out, int start, int count) const {
  std::string text;
  // A range that is empty or not wholly inside the copy gives an empty string rather than an
  // error.
  if (start >= 0 && count > 0 && start + count <= m_count) JS_AppendUnitsUTF8(text, m_pBuffer + start, count);
  // The old contents of out are released before the new string is stored in it.
  FREE_RValue(out);
  QJCreateString(out, text.c_str());
}

uint16_t UTF8_get_U16_at_pos(char const* text, double pos) {
  // The negated test also rejects NaN; a pos with a fraction never equals a unit index and falls
  // through to 0.
  if (text == nullptr || !(pos >= 0)) return 0;
  double at = 0;
  for (char const* p = text; *p != '\0';) {
    int len = 0;
    uint32_t c = JS_DecodeUTF8(p, &len);
    p += len;
    // Pairs count as two positions, e.g. in "a" followed by U+1F600, pos 1 gives 0xD83D and pos 2
    // gives 0xDE00.
    if (c > 0xFFFF) {
      if (pos == at) return static_cast<uint16_t>(0xD800 | (((c - 0x10000) >> 10) & 0x3FF));
      if (pos == at + 1) return static_cast<uint16_t>(0xDC00 | (c & 0x3FF));
      at += 2;
    } else {
      if (pos == at) return static_cast<uint16_t>(c);
      at += 1;
    }
  }
  return 0;
}
