// Seeds of the script object model's text readers.
#include <cstring>

#include "seeds.h"

void ScriptDateSeeds(SeedSink& out) {
  for (const char* text : {"2000-01-01", "2000-01-01T10:00:00:000+01:00", "2000-01-01T10:00:00+01:00",
                           "2000-01-01T10:00:00:000-01:30", "1969-12-31T23:59:59:999", "9999-12-31T23:59:59:999+23:59",
                           "0000-01-01", "2000-13-45T99:99:99:999-99:99", "2000", "garbage", "",
                           "+275760-09-13T00:00:00.000Z", "-000001-12-31T23:59:59.999Z", "2000-01-01T10:00Z",
                           "+010000-01-01T00:00:00.000-23:59"})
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

// Seeds of the text-to-number target: the mode byte is parseInt's radix (0: none).
void ScriptNumberSeeds(SeedSink& out) {
  out.Add(0, "  42  ");
  out.Add(0, "-0x1F");
  out.Add(16, "0xff");
  out.Add(2, "1011xyz");
  out.Add(36, "zz");
  out.Add(10, "1e308");
  out.Add(0, "  -.5e-3 ");
  out.Add(0, "Infinity");
  out.Add(0, "-Infinity rest");
  out.Add(37, "12");
  out.Add(0, "\xc2\xa0\xe2\x80\x8b 7");
  out.Add(0, "123456789012345678901234567890");
  out.Add(8, "0o17");
  out.Add(0, "0b101");
}

// Seeds of the UTF-8 target: the control byte gives a position and a count; the first line is the pattern.
void Utf8Seeds(SeedSink& out) {
  out.Add(0x35, "b\nabcabc");
  out.Add(0x23, "\xc3\xa9\ncaf\xc3\xa9 au lait");
  out.Add(0x41, "\xe2\x82\xac\nprice \xe2\x82\xac 5 \xe2\x82\xac");
  out.Add(0x00, "\nno pattern");
  // Lead bytes whose following bytes are missing or wrong.
  out.Add(0x17, "\xe2\n\xe2\x82");
  out.Add(0x52, "x\n\xc3");
  out.Add(0x99, "\xff\xfe\n\x80\x80\xc0\xaf\xed\xa0\x80");
  out.Add(0xf0, "\xf0\x9f\x98\x80\n#x#\xf0\x9f\x98\x80");
}
