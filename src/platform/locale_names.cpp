/*
 * Derives the language and region codes once per process from the locale environment variables.
 * Both are cached in fixed 16-byte buffers until ResetLocaleNames clears the read flag.
 */
#include "platform/locale_names.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {
constexpr int kNameSize = 16;

bool s_read = false;
char s_language[kNameSize];
char s_region[kNameSize];

// Copies text[0..length) into out (cut to fit, always terminated).
void CopyPart(char const* text, size_t length, char* out, int size) {
  size_t const n = length < static_cast<size_t>(size - 1) ? length : static_cast<size_t>(size - 1);
  std::memcpy(out, text, n);
  out[n] = '\0';
}

// The locale name the environment chooses for messages; null when none is set.
char const* ChosenLocale() {
  char const* language = std::getenv("LANGUAGE");
  // A LANGUAGE value that is empty or begins with a colon is skipped, and the search falls through
  // to LC_ALL, LC_MESSAGES and LANG.
  if (language != nullptr && language[0] != '\0' && language[0] != ':') return language;
  for (char const* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    char const* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') return value;
  }
  return nullptr;
}

void ReadOnce() {
  if (s_read) return;
  ParseLocaleName(ChosenLocale(), s_language, kNameSize, s_region, kNameSize);
  s_read = true;
}
}  // namespace

void ParseLocaleName(char const* name, char* language, int languageSize, char* region, int regionSize) {
  language[0] = '\0';
  region[0] = '\0';
  // Only the first entry of a colon-separated list counts.
  size_t const entry = name != nullptr ? std::strcspn(name, ":") : 0;
  size_t const codeset = name != nullptr ? std::strcspn(name, ".@") : 0;
  // end stops at the first ':', '.' or '@'. For "pt_BR.UTF-8:en", end is 5 and languageEnd is 2,
  // giving language "pt" and region "BR" from the two characters after the underscore.
  size_t const end = entry < codeset ? entry : codeset;
  size_t const languageEnd = name != nullptr ? std::strcspn(name, "_-.@:") : 0;
  bool const neutral =
      end == 0 || (end == 1 && name[0] == 'C') || (end == 5 && std::strncmp(name, "POSIX", 5) == 0);
  if (neutral) {
    CopyPart("en", 2, language, languageSize);
    return;
  }
  CopyPart(name, languageEnd, language, languageSize);
  if (languageEnd < end && (name[languageEnd] == '_' || name[languageEnd] == '-'))
    CopyPart(name + languageEnd + 1, end - languageEnd - 1, region, regionSize);
}

char const* GetLanguageString() {
  ReadOnce();
  return s_language;
}

char const* GetRegionString() {
  ReadOnce();
  return s_region;
}

void ResetLocaleNames() { s_read = false; }
