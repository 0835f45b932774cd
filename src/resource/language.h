#pragma once
// The game's translated strings: the "LANG" chunk's table of languages, kept for choosing and asking the
// active language. The texts stay in the file image; only the tables are owned.
//
// Chunk body (u32 little-endian; text offsets from the start of the file image, 0 for no text): a word not
// read, the language count, the string count, one id text per string, then per language its name, its
// region and one translation per string (8 + 4 x strings bytes). Everything lies inside the chunk and every
// text inside the image, or the chunk is the loader's error and the table stays as it was.
#include <cstdint>

class CLangMan {
 public:
  struct Language {
    const char* name;
    const char* region;
    const char** strings;  // m_NumStrings translations, in string-id order
  };

  static int32_t m_NumLanguages;
  static int32_t m_NumStrings;
  static const char** m_StringIDs;
  static Language* m_pLanguages;
  // The active language's index; -1 while the table is empty.
  static int32_t m_nActiveLanguage;

  // The chunk reader. No languages or no strings leave the table empty; otherwise language 0 becomes active.
  static bool Language_Load(const uint8_t* body, int64_t size, const uint8_t* image);
  // Chooses the language named `name` (case-sensitive): the one with `region` too, else the first of that
  // name unless a later one of that name has an empty region; language 0 when none has the name. Null texts
  // or an empty table change nothing.
  static void SetActiveLanguage(const char* name, const char* region);
  // New memory-manager copies of the active language's name and region (the caller frees them), or two
  // nulls when no language is active.
  static void GetActiveLanguage(char** name, char** region);
  // Empties the table.
  static void Language_Quit();
};
