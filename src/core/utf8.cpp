#include "core/utf8.h"

#include <cstring>
#include <cwctype>

#include "core/memory_manager.h"

namespace {

// Length the lead byte announces.
int lead_length(unsigned char b0) {
  if (b0 < 0x80) return 1;
  return (b0 & 0x20) ? 3 : 2;
}

// Decodes the character at p; *length receives the bytes it occupies before any terminator cuts it.
uint16_t decode(const unsigned char* p, int* length) {
  unsigned b0 = p[0];
  int want = lead_length(static_cast<unsigned char>(b0));
  if (want == 1) {
    *length = b0 ? 1 : 0;
    return static_cast<uint16_t>(b0);
  }
  unsigned b1 = p[1];
  if (b1 == 0) {
    *length = 1;
    return static_cast<uint16_t>(want == 2 ? (b0 & 0x1F) << 6 : b0 << 12);
  }
  if (want == 2) {
    *length = 2;
    return static_cast<uint16_t>(((b0 & 0x1F) << 6) | (b1 & 0x3F));
  }
  unsigned b2 = p[2];
  *length = b2 ? 3 : 2;
  return static_cast<uint16_t>((b0 << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F));
}

}  // namespace

bool utf8_is_well_formed(const char* text) {
  if (text == nullptr) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p != 0) {
    const unsigned b0 = *p;
    if (b0 < 0x80) {
      ++p;
      continue;
    }
    int more;
    unsigned code;
    unsigned least;  // the smallest code the length may carry (shorter forms are overlong)
    if ((b0 & 0xE0) == 0xC0) {
      more = 1;
      code = b0 & 0x1F;
      least = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
      more = 2;
      code = b0 & 0x0F;
      least = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
      more = 3;
      code = b0 & 0x07;
      least = 0x10000;
    } else {
      return false;  // a continuation byte without a lead, or a lead of five bytes or more
    }
    ++p;
    for (int i = 0; i < more; ++i, ++p) {
      if ((*p & 0xC0) != 0x80) return false;  // the terminator included: the character is cut off
      code = (code << 6) | (*p & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
  }
  return true;
}

int utf8_char_length(const char* p) {
  int length;
  decode(reinterpret_cast<const unsigned char*>(p), &length);
  return length;
}

const char* utf8_skip(const char* text, int n) {
  while (n-- > 0 && *text) text += utf8_char_length(text);
  return text;
}

uint16_t utf8_extract_char(const char** cursor) {
  int length;
  uint16_t code = decode(reinterpret_cast<const unsigned char*>(*cursor), &length);
  *cursor += length;
  return code;
}

uint16_t utf8_extract_char(char** cursor) {
  return utf8_extract_char(const_cast<const char**>(cursor));
}

uint16_t utf8_get_char(const unsigned char* p) {
  int length;
  return decode(p, &length);
}

int utf8_char_size(unsigned code) {
  if (code < 0x80) return 1;
  if (code < 0x800) return 2;
  return 3;
}

void utf8_add_char(char** cursor, unsigned code) {
  unsigned char* out = reinterpret_cast<unsigned char*>(*cursor);
  if (code < 0x80) {
    *out++ = static_cast<unsigned char>(code);
  } else if (code < 0x800) {
    *out++ = static_cast<unsigned char>(0xC0 | ((code >> 6) & 0x1F));
    *out++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
  } else {
    *out++ = static_cast<unsigned char>(0xE0 | ((code >> 12) & 0x0F));
    *out++ = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
    *out++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
  }
  *cursor = reinterpret_cast<char*>(out);
}

int utf8_strlen(const char* text) {
  int n = 0;
  while (*text) {
    text += utf8_char_length(text);
    ++n;
  }
  return n;
}

void utf8_strcpy(char* dst, const char* src) { std::memcpy(dst, src, std::strlen(src) + 1); }

namespace {

// Shared walk of the comparisons: at most limit characters (negative: no limit), codes compared after
// fold; returns the difference of the unfolded codes at the first mismatch.
template <typename Fold>
int compare(const char* p, const char* q, long limit, Fold fold) {
  for (; limit != 0; --limit) {
    uint16_t a = utf8_extract_char(&p);
    uint16_t b = utf8_extract_char(&q);
    if (fold(a) != fold(b)) return static_cast<int>(a) - static_cast<int>(b);
    if (a == 0) return 0;
  }
  return 0;
}

unsigned same(unsigned c) { return c; }
unsigned lower(unsigned c) { return static_cast<unsigned>(std::towlower(static_cast<wint_t>(c))); }

}  // namespace

int utf8_strcmp(const char* p, const char* q) { return compare(p, q, -1, same); }

int utf8_stricmp(const char* p, const char* q) { return compare(p, q, -1, lower); }

int utf8_strncmp(const char* p, const char* q, int n) {
  if (n <= 0) return 0;
  return compare(p, q, n, same);
}

char* utf8_strstr(const char* text, const char* sub) {
  int n = utf8_strlen(sub);
  for (const char* p = text; *p; p += utf8_char_length(p)) {
    if (utf8_strncmp(p, sub, n) == 0) return const_cast<char*>(p);
  }
  return nullptr;
}

char* utf8_strrchr(const char* text, unsigned c1, unsigned c2) {
  // Walking forwards keeps the lead-byte rule's character boundaries; the last hit is the one a backward
  // scan from the terminator would meet first.
  const char* found = nullptr;
  const char* p = text;
  for (;;) {
    int length;
    unsigned code = decode(reinterpret_cast<const unsigned char*>(p), &length);
    if (code == c1 || code == c2) found = p;
    if (length == 0) break;
    p += length;
  }
  return const_cast<char*>(found);
}

char* UTF8ToASCII(const char* text) {
  if (text == nullptr || *text == 0) return nullptr;
  char* out = static_cast<char*>(MemoryManager::Alloc(std::strlen(text) + 1, MX_TAG, false));
  if (out == nullptr) return nullptr;  // refused (reported by the memory manager)
  char* w = out;
  while (*text) {
    uint16_t code = utf8_extract_char(&text);
    if (code < 0x80) *w++ = static_cast<char>(code);
  }
  *w = 0;
  return out;
}
