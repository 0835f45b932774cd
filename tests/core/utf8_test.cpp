/*
 * Checks the UTF-8 routines by their results. Decoding takes the sequence length from the lead
 * byte alone, keeps codes to 16 bits, and never steps past a terminator, even inside a cut-off
 * sequence. Encoding writes one to three bytes. Length, compare and search work on decoded
 * characters. Cut-off texts are copied into heap blocks of exact size, so AddressSanitizer catches
 * any read past them.
 */
#include "core/utf8.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include "core/memory_manager.h"

namespace {

// Decodes every character of text through utf8_extract_char, collecting codes and the bytes each took.
std::vector<std::pair<unsigned, int>> walk(const char* text) {
  std::vector<std::pair<unsigned, int>> out;
  const char* p = text;
  while (*p) {
    const char* before = p;
    // utf8_extract_char advances p past the character; the pair records the code and the bytes it
    // consumed.
    unsigned code = utf8_extract_char(&p);
    out.push_back({code, static_cast<int>(p - before)});
  }
  return out;
}

}  // namespace

TEST(Utf8, DecodesByLeadByte) {
  struct Case {
    const char* text;
    std::vector<std::pair<unsigned, int>> chars;
  } cases[] = {
      {"A", {{'A', 1}}},
      {"\xC3\xA9", {{0xE9, 2}}},
      {"\xE2\x82\xAC", {{0x20AC, 3}}},
      // A four-byte lead is read as a three-byte lead (code kept to 16 bits); the fourth byte is a new lead.
      {"\xF0\x9F\x98\x80z", {{0x07D8, 3}, {((0x80 & 0x1F) << 6) | ('z' & 0x3F), 2}}},
      // Following bytes are taken without validation.
      {"\xC3" "A", {{0xC1, 2}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(walk(c.text), c.chars) << c.text;
    // utf8_get_char decodes the first character without a pointer to advance and must agree with
    // the first extract.
    EXPECT_EQ(utf8_get_char(reinterpret_cast<const unsigned char*>(c.text)), c.chars[0].first);
  }
}

TEST(Utf8, CutOffLeadStopsAtTerminator) {
  // Each text sits in a heap block of exactly its size, so AddressSanitizer reports any read past it.
  for (const char* literal : {"\xC3", "\xE2", "\xE2\x82", "ab\xE2\x82", "\xF0\x9F"}) {
    // The copy holds exactly the literal and its terminator, with nothing after.
    std::vector<char> block(literal, literal + strlen(literal) + 1);
    const char* t = block.data();
    const char* end = t + block.size() - 1;
    const char* p = t;
    while (*p) utf8_extract_char(&p);
    EXPECT_EQ(p, end) << "never steps over the terminator";
    // At the terminator, extract returns 0 and leaves p in place.
    EXPECT_EQ(utf8_extract_char(&p), 0u);
    EXPECT_EQ(p, end) << "the terminator does not advance";
    // These results are not checked; the calls run so that a read past the block would be
    // reported.
    utf8_strlen(t);
    utf8_strcmp(t, t);
    utf8_stricmp(t, t);
    utf8_strncmp(t, t, 9);
    utf8_strstr(t, t);
    utf8_strrchr(t, '/', '\\');
    MemoryManager::Free(UTF8ToASCII(t));
  }
  // A cut-off lead still counts as one character: "ab" plus a lone lead byte is three.
  EXPECT_EQ(utf8_strlen("\xE2\x82"), 1);
  EXPECT_EQ(utf8_strlen("ab\xC3"), 3);
  EXPECT_EQ(utf8_strcmp("\xE2\x82", "\xE2\x82"), 0);
  const char* cut = "a\xE2";
  // Search matches a cut-off lead at the text's last byte.
  EXPECT_EQ(utf8_strstr(cut, "\xE2"), cut + 1);
}

TEST(Utf8, EncodesAndSizes) {
  struct Case {
    unsigned code;
    const char* bytes;
  } cases[] = {{0x41, "A"}, {0x7F, "\x7F"}, {0x80, "\xC2\x80"}, {0xE9, "\xC3\xA9"},
               {0x7FF, "\xDF\xBF"}, {0x800, "\xE0\xA0\x80"}, {0xFFFF, "\xEF\xBF\xBF"},
               {0x1E9, "\xC7\xA9"}, {0x10041, "\xE0\x81\x81"}};
  for (const Case& c : cases) {
    char buf[8] = {};
    char* p = buf;
    // Codes up to 0x7F take one byte, up to 0x7FF two, and anything higher three. A code above
    // 0xFFFF is written from its low 16 bits, so 0x10041 reads back as 0x41.
    utf8_add_char(&p, c.code);
    EXPECT_STREQ(buf, c.bytes) << std::hex << c.code;
    EXPECT_EQ(p - buf, static_cast<long>(strlen(c.bytes)));
    EXPECT_EQ(utf8_char_size(c.code), static_cast<int>(strlen(c.bytes)));
    // Every 16-bit code survives the round trip.
    const char* r = buf;
    EXPECT_EQ(utf8_extract_char(&r), c.code & 0xFFFF);
  }
}

TEST(Utf8, LengthCopyCompare) {
  EXPECT_EQ(utf8_strlen(""), 0);
  EXPECT_EQ(utf8_strlen("h\xC3\xA9llo"), 5);
  char dst[16];
  utf8_strcpy(dst, "h\xC3\xA9llo");
  EXPECT_STREQ(dst, "h\xC3\xA9llo");

  EXPECT_EQ(utf8_strcmp("abc", "abc"), 0);
  // The result is the difference of the first differing codes: 'd' - 'c' = 1. A shorter text
  // offers its terminator, giving 0 - 'c'. Multibyte characters compare by decoded code, so 0xE9 -
  // 'e'.
  EXPECT_EQ(utf8_strcmp("abd", "abc"), 1);
  EXPECT_EQ(utf8_strcmp("ab", "abc"), -'c');
  EXPECT_EQ(utf8_strcmp("\xC3\xA9", "e"), 0xE9 - 'e');
  EXPECT_EQ(utf8_strncmp("abcX", "abcY", 3), 0);
  EXPECT_EQ(utf8_strncmp("abcX", "abcY", 4), 'X' - 'Y');
  // A count of zero or less compares nothing and answers 0.
  EXPECT_EQ(utf8_strncmp("a", "b", 0), 0);
  EXPECT_EQ(utf8_strncmp("a", "b", -5), 0);
}

TEST(Utf8, StricmpFoldsOnlyAsciiInCLocale) {
  // The expected values hold only while the process is still in the "C" locale.
  ASSERT_STREQ(setlocale(LC_ALL, nullptr), "C");
  EXPECT_EQ(utf8_stricmp("HeLLo", "hello"), 0);
  // '[' and '{' are 32 apart like a letter pair, but only letters fold.
  EXPECT_EQ(utf8_stricmp("[", "{"), '[' - '{');
  // The difference is that of the unmapped codes.
  EXPECT_EQ(utf8_stricmp("A", "b"), 'A' - 'b');
  // É and é do not fold in the "C" locale.
  EXPECT_EQ(utf8_stricmp("\xC3\x89", "\xC3\xA9"), 0xC9 - 0xE9);
}

TEST(Utf8, Strstr) {
  const char* text = "h\xC3\xA9llo";
  EXPECT_EQ(utf8_strstr(text, "llo"), text + 3);
  EXPECT_EQ(utf8_strstr(text, "\xC3\xA9l"), text + 1);
  EXPECT_EQ(utf8_strstr(text, "lox"), nullptr);
  EXPECT_EQ(utf8_strstr(text, ""), text) << "an empty sub matches at the start";
  EXPECT_EQ(utf8_strstr("", ""), nullptr) << "an empty text holds nothing";
  EXPECT_EQ(utf8_strstr("", "a"), nullptr);
}

TEST(Utf8, Strrchr) {
  const char* path = "a/b\\c\xC3\xA9/d";
  // Positions are byte pointers, and the last of either code wins: the final '/' sits at byte 7,
  // after the two-byte character.
  EXPECT_EQ(utf8_strrchr(path, '/', '\\'), path + 7);
  EXPECT_EQ(utf8_strrchr(path, '\\', '\\'), path + 3);
  // The search matches by decoded code, so 0xE9 is found at the lead byte, byte 5.
  EXPECT_EQ(utf8_strrchr(path, 0xE9, 0xE9), path + 5);
  EXPECT_EQ(utf8_strrchr("abc", '/', '\\'), nullptr);
  // The terminator is a position too.
  const char* t = "abc";
  EXPECT_EQ(utf8_strrchr(t, 0, '/'), t + 3);
}

TEST(Utf8, ToAsciiKeepsCodesBelow0x80) {
  // Null and empty input both give nullptr; a text with no ASCII characters gives an empty block
  // that must still be freed.
  EXPECT_EQ(UTF8ToASCII(nullptr), nullptr);
  EXPECT_EQ(UTF8ToASCII(""), nullptr);
  char* a = UTF8ToASCII("h\xC3\xA9llo\xE2\x82\xAC!");
  EXPECT_STREQ(a, "hllo!");
  MemoryManager::Free(a);
  char* b = UTF8ToASCII("\xC3\xA9");
  EXPECT_STREQ(b, "");
  MemoryManager::Free(b);
}
