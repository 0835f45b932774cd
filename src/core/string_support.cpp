/*
 * Maps character positions onto UTF-8 bytes with the utf8 helpers and builds each new text in a
 * QJStrBuilder, whose buffer take hands to the caller.
 */
#include "core/string_support.h"

#include <cstring>

#include "core/memory_manager.h"
#include "core/qj_str_builder.h"
#include "core/utf8.h"

namespace {

const char* or_empty(const char* text) { return text != nullptr ? text : ""; }

// Hands a builder's text over as a memory-manager block ("" when the builder never allocated).
char* take(QJStrBuilder& builder) {
  builder.ensureSpace(1);
  return builder.buffer;
}

}  // namespace

int StringPos(const char* sub, const char* text) {
  if (sub == nullptr || text == nullptr || *sub == 0 || *text == 0) return -1;
  const char* hit = utf8_strstr(text, sub);
  if (hit == nullptr) return -1;
  int n = 0;
  // Counts characters, not bytes, up to the hit: in "héllo" the hit for "llo" is byte 3, giving 2.
  for (const char* p = text; p < hit; p += utf8_char_length(p)) ++n;
  return n;
}

void Delete(char*& text, int index, int count) {
  if (text == nullptr || count < 1 || index < 1) return;
  int length = utf8_strlen(text);
  if (index > length) return;
  // Clips to the characters left: "abcde", index 2, count 10 gives k = 4 and leaves "a".
  int k = count < length - index + 1 ? count : length - index + 1;
  char* from = const_cast<char*>(utf8_skip(text, index - 1));
  const char* to = utf8_skip(from, k);
  // memmove because source and destination overlap; strlen + 1 moves the terminator too.
  memmove(from, to, strlen(to) + 1);
}

void String_Copy(char*& out, const char* text, int start, int count) {
  MemoryManager::Free(out);
  text = or_empty(text);
  const char* first = utf8_skip(text, start);
  const char* last = first;
  for (int taken = 0; taken < count && *last; ++taken) {
    const char* next = last;
    if (utf8_extract_char(&next) == 0) break;
    last = next;
  }
  QJStrBuilder builder;
  builder.append(first, static_cast<int>(last - first));
  out = take(builder);
}

void String_Add(char*& out, const char* text) {
  QJStrBuilder builder;
  // out is read into the builder before it is freed below, so these two steps cannot be swapped.
  builder << out << text;
  MemoryManager::Free(out);
  out = take(builder);
}

void StringReplace(char*& out, const char* text, const char* sub, const char* newText, bool all) {
  MemoryManager::Free(out);
  text = or_empty(text);
  QJStrBuilder builder;
  if (sub != nullptr && *sub != 0) {
    int subLength = utf8_strlen(sub);
    const char* hit;
    while (*text != 0 && (hit = utf8_strstr(text, sub)) != nullptr) {
      builder.append(text, static_cast<int>(hit - text));
      builder << newText;
      // Resumes past the matched characters, so "aaa" with sub "aa" and all gives newText followed
      // by "a".
      text = utf8_skip(hit, subLength);
      if (!all) break;
    }
  }
  builder << text;
  out = take(builder);
}
