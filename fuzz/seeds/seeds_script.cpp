// Seeds of the script object model's text readers.
#include <cstring>

#include "seeds.h"

void ScriptDateSeeds(SeedSink& out) {
  for (const char* text : {"2000-01-01", "2000-01-01T10:00:00:000+01:00", "2000-01-01T10:00:00+01:00",
                           "2000-01-01T10:00:00:000-01:30", "1969-12-31T23:59:59:999", "9999-12-31T23:59:59:999+23:59",
                           "0000-01-01", "2000-13-45T99:99:99:999-99:99", "2000", "garbage", ""})
    out.Add(std::string(text));
}

void ScriptRegExpSeeds(SeedSink& out) {
  struct {
    uint8_t flags;  // bits: g, i, m, a stray letter
    const char* pattern;
    const char* replacement;
    const char* subject;
  } const seeds[] = {{0, "a(b)?c", "[$&]", "xac"},          {1, "(\\d)", "$1$1$0", "a1b2c"},
                     {1, "(?:)", "-", "ab"},               {3, "X", "$`$'", "aXbX"},
                     {0, "(", "", "abc"},                  {9, "a", "", "a"},
                     {1, "(a+)+$", "$$", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa!"},
                     {4, "^b", "$11", "a\nb"},             {0, "!", "$2", "\xC3\xA9!"},
                     {0, ",", "", "a,b,,c"},               {0, "", "", "\xF0\x9F\x98\x80"}};
  for (const auto& s : seeds) {
    std::vector<uint8_t> bytes{s.flags, static_cast<uint8_t>(strlen(s.pattern))};
    bytes.insert(bytes.end(), s.pattern, s.pattern + strlen(s.pattern));
    bytes.push_back(static_cast<uint8_t>(strlen(s.replacement)));
    bytes.insert(bytes.end(), s.replacement, s.replacement + strlen(s.replacement));
    bytes.insert(bytes.end(), s.subject, s.subject + strlen(s.subject));
    out.Add(bytes);
  }
}
