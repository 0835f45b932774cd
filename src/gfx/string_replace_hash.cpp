#include "gfx/string_replace_hash.h"

#include <cstring>

#include "core/utf8.h"
#include "runner/load/game_flags.h"

int String_Replace_Hash(char* text) {
  if (text == nullptr) return 0;
  if (g_isVorn) return utf8_strlen(text);

  const char* read = text;
  char* write = text;
  char* backslash = nullptr;  // where the last written character, a plain backslash, starts
  int count = 0;
  while (*read != 0) {
    const char* start = read;
    unsigned code = utf8_extract_char(&read);
    int consumed = static_cast<int>(read - start);
    if (code == '#' && backslash != nullptr) {
      *backslash = '#';  // the escape takes the backslash's place; no new character
      backslash = nullptr;
      continue;
    }
    char* at = write;
    if (code == '#') {
      *write++ = '\n';
    } else if (utf8_char_size(code) > consumed) {
      // A lead byte cut off by the terminator: its encoding would outgrow the bytes it came from, so its
      // bytes are kept as they were.
      memmove(write, start, static_cast<size_t>(consumed));
      write += consumed;
    } else {
      utf8_add_char(&write, code);
    }
    backslash = code == '\\' ? at : nullptr;
    ++count;
  }
  *write = 0;
  return count;
}
