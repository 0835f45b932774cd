/*
 * Checks the string routines that callers use on memory-manager blocks, and QJStrBuilder's growth.
 * Positions and counts are in UTF-8 characters, not bytes. StringPos counts from 0 and Delete
 * counts from 1. Each test frees what it allocated.
 */
#include "core/string_support.h"

#include <gtest/gtest.h>

#include "core/memory_manager.h"
#include "core/qj_str_builder.h"

namespace {

// A memory-manager copy of a literal, as the routines' callers hold them.
char* dup(const char* text) {
  // String_Add on a null target yields a fresh block, which the caller later frees with
  // MemoryManager::Free.
  char* out = nullptr;
  String_Add(out, text);
  return out;
}

}  // namespace

TEST(StringSupport, StringPos) {
  // The substring comes first and the text second; the answer is a 0-based character index, so
  // "lo" in "hello" is at 3.
  EXPECT_EQ(StringPos("lo", "hello"), 3);
  // The two-byte sequence counts as one character, so the 'l' at byte 3 is reported at index 2.
  EXPECT_EQ(StringPos("l", "h\xC3\xA9llo"), 2) << "positions count characters";
  EXPECT_EQ(StringPos("x", "hello"), -1);
  EXPECT_EQ(StringPos("", "hello"), -1);
  EXPECT_EQ(StringPos("a", ""), -1);
  EXPECT_EQ(StringPos(nullptr, "a"), -1);
  EXPECT_EQ(StringPos("a", nullptr), -1);
}

TEST(StringSupport, DeleteInPlace) {
  // Delete takes a 1-based character index: index 2 count 2 removes "el" from "hello"; index 0 or
  // past the end changes nothing; an overlong count stops at the end; a two-byte character goes as
  // one.
  struct Case {
    const char* text;
    int index, count;
    const char* result;
  } cases[] = {{"hello", 0, 1, "hello"},  {"hello", 5, 9, "hell"}, {"hello", 2, 2, "hlo"},
               {"hello", 6, 1, "hello"},  {"hello", 1, 0, "hello"}, {"h\xC3\xA9llo", 2, 1, "hllo"},
               {"h\xC3\xA9llo", 1, 2, "llo"}, {"", 1, 1, ""}};
  for (const Case& c : cases) {
    char* t = dup(c.text);
    Delete(t, c.index, c.count);
    EXPECT_STREQ(t, c.result) << c.text << " " << c.index << " " << c.count;
    MemoryManager::Free(t);
  }
}

TEST(StringSupport, CopyAddReplace) {
  char* out = dup("old");
  // String_Copy replaces out with count characters from a 0-based index: index 1 count 3 takes the
  // two-byte character and "ll".
  String_Copy(out, "h\xC3\xA9llo", 1, 3);
  EXPECT_STREQ(out, "\xC3\xA9ll");
  String_Copy(out, "hello", 5, 1);
  EXPECT_STREQ(out, "");
  // The count of 9 runs past the end and is cut there, like the decoded 0.
  String_Copy(out, "ab\xC0\x80" "cd", 0, 9);
  EXPECT_STREQ(out, "ab") << "a decoded 0 ends the text";
  String_Add(out, "xy");
  String_Add(out, "\xC3\xA9");
  EXPECT_STREQ(out, "abxy\xC3\xA9");

  struct Case {
    const char *text, *sub, *repl;
    bool all;
    const char* result;
  } cases[] = {{"aaa", "a", "aa", true, "aaaaaa"}, {"abab", "b", "", false, "aab"},
               {"abab", "b", "", true, "aa"},      {"abc", "", "x", true, "abc"},
               {"", "a", "x", true, ""},           {"h\xC3\xA9h\xC3\xA9", "\xC3\xA9", "e", true, "hehe"},
               {"abc", "c", nullptr, true, "ab"}};
  // out is reused across cases and overwritten each time. "aaa" becoming "aaaaaa" shows that
  // inserted text is not searched again. all=false replaces only the first match, and a null
  // replacement removes the match.
  for (const Case& c : cases) {
    StringReplace(out, c.text, c.sub, c.repl, c.all);
    EXPECT_STREQ(out, c.result) << c.text << "/" << c.sub;
  }
  MemoryManager::Free(out);
}

TEST(QJStrBuilder, GrowsByHalf) {
  // Capacity is 1.5 x the bytes needed including the terminator: 10 + 1 = 11, and 11 * 3 / 2 = 16.
  QJStrBuilder b;
  b << "0123456789";
  EXPECT_EQ(b.capacity, 16);
  EXPECT_EQ(b.length, 10);
  EXPECT_STREQ(b.buffer, "0123456789");
  // An int appends its decimal text; a null pointer and an empty string append nothing.
  b << -42 << nullptr << "";
  EXPECT_EQ(b.length, 13);
  EXPECT_STREQ(b.buffer, "0123456789-42");
  EXPECT_EQ(b.capacity, 16) << "room was left";
  // 13 + 3 + 1 = 17 exceeds 16, so the capacity grows to 16 * 3 / 2 = 24.
  b << "abc";
  EXPECT_EQ(b.capacity, 24) << "1.5 x the old capacity";
  EXPECT_EQ(b.length, 16);
  // An append that 1.5 x the capacity cannot hold grows to 1.5 x what it must hold.
  std::string big(100, 'x');
  // 16 + 100 + 1 = 117 is more than 1.5 x 24 = 36, so the capacity becomes 117 * 3 / 2 = 175.
  b << big.c_str();
  EXPECT_EQ(b.capacity, (16 + 101) * 3 / 2);
  EXPECT_EQ(b.length, 116);
  QJFree(b.buffer);
}
