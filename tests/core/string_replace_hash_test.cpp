/*
 * Tests String_Replace_Hash, which rewrites text in place. An unescaped '#' becomes a newline, a
 * backslash directly before '#' yields a literal '#', and any other backslash stays. In every case
 * the returned count equals the number of UTF-8 characters in the result, with a cut-off sequence
 * counting as one.
 */
#include "gfx/string_replace_hash.h"

#include <gtest/gtest.h>

#include <string>

#include "runner/load/game_flags.h"

TEST(StringReplaceHash, RewritesHashes) {
  struct Case {
    const char* text;
    const char* result;
    int count;
  } cases[] = {
      {"a#b", "a\nb", 3},         {"a\\#b", "a#b", 3},         {"#", "\n", 1},
      {"\\##", "#\n", 2},         {"\\\\#", "\\#", 2},         {"h\xC3\xA9#", "h\xC3\xA9\n", 3},
      {"", "", 0},                {"a\\b", "a\\b", 3},
      // A lead byte cut off by the terminator keeps its bytes and nothing is written past the text.
      {"#\xE2", "\n\xE2", 2},     {"x\xE2\x82", "x\xE2\x82", 2},
  };
  // g_isVorn is global, so each test sets it; while it is false the rewrite applies.
  g_isVorn = false;
  for (const Case& c : cases) {
    std::string buf(c.text);
    EXPECT_EQ(String_Replace_Hash(buf.data()), c.count) << c.text;
    EXPECT_STREQ(buf.c_str(), c.result) << c.text;
  }
  EXPECT_EQ(String_Replace_Hash(nullptr), 0);
}

TEST(StringReplaceHash, NewerDataFilesKeepText) {
  // With g_isVorn set the text is left as it is, yet the count of 3 characters is still returned.
  g_isVorn = true;
  std::string buf("a#\xC3\xA9");
  EXPECT_EQ(String_Replace_Hash(buf.data()), 3);
  EXPECT_EQ(buf, "a#\xC3\xA9");
  // Restored so that later tests see the default.
  g_isVorn = false;
}
