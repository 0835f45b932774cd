// Base64 and the MD5 / SHA-1 built-ins over texts and files, and the analytics and extension stand-ins.
#include <string>
#include <vector>

#include "core/argument_getters.h"
#include "platform/analytics_functions.h"
#include "platform/text_digest.h"
#include "platform_fixture.h"
#include "support/file_areas.h"
#include "support/memory_refusal.h"

namespace {

// Fixture for the encoding built-ins; Text calls one with a single argument and returns its string
// answer or a marker text.
class Encoding : public PlatformFunctions {
 protected:
  std::string Text(char const* name, RValue argument) {
    ArgList args{argument};
    Cell result(Call(name, args));
    return KindOf(&result.v) == VALUE_STRING ? QJGetString(&result.v, 0) : "<not a string>";
  }
  // Wraps a std::string as a string value, so the test tables can hold plain text.
  std::string Text(char const* name, std::string const& argument) {
    return Text(name, Str(argument.c_str()));
  }
};

// The padding follows the length modulo 3: one byte gives two '=', two bytes give one, three bytes
// give none. Decoding stops at a zero byte, so "YQBi" gives only "a", and input with no Base64
// characters gives the empty text. A 1000-byte text must also survive a round trip.
TEST_F(Encoding, Base64RoundTripsAndStopsAtAZeroByte) {
  struct Case {
    char const* text;
    char const* encoded;
  } const cases[] = {
      {"a", "YQ=="},
      {"", ""},
      {"ab", "YWI="},
      {"abc", "YWJj"},
      {"h\xC3\xA9llo w\xE2\x82\xACrld", "aMOpbGxvIHfigqxybGQ="},
  };
  for (Case const& c : cases) {
    EXPECT_EQ(Text("base64_encode", c.text), c.encoded) << c.text;
    EXPECT_EQ(Text("base64_decode", c.encoded), c.text) << c.encoded;
  }
  std::string const longText(1000, 'x');
  EXPECT_EQ(Text("base64_decode", Text("base64_encode", longText)), longText);
  EXPECT_EQ(Text("base64_decode", "YQBi"), "a") << "a\\0b is cut at its zero byte";
  EXPECT_EQ(Text("base64_decode", "@@@@"), "") << "no Base64 characters";
}

// 6000 bytes encode to 6000 / 3 * 4 = 8000 characters. Both arguments are built before
// MemoryRefusal takes effect, so only the built-in's own block is refused; each refusal must give
// the empty text and exactly one report.
TEST_F(Encoding, Base64OfATextWhoseBlockIsRefusedIsEmpty) {
  const std::string text(6000, 'x');
  const std::string encoded = Text("base64_encode", text);
  ASSERT_EQ(encoded.size(), 8000u);
  struct Row {
    char const* name;
    RValue argument;  // made before the limit is set
  } rows[] = {{"base64_encode", Str(text.c_str())}, {"base64_decode", Str(encoded.c_str())}};
  for (Row& r : rows) {
    SCOPED_TRACE(r.name);
    MemoryRefusal refusal(4096);
    EXPECT_EQ(Text(r.name, r.argument), "");
    EXPECT_EQ(MemoryRefusal::Reports().size(), 1u);
  }
}

// The utf8 built-ins digest the bytes as they are. The unicode built-ins digest one 16-bit unit
// per character, low byte first, so the same text gives different digests in the two forms.
TEST_F(Encoding, TextDigestsOfBytesAndOfSixteenBitUnits) {
  struct Case {
    char const* name;
    char const* text;
    char const* digest;
  } const cases[] = {
      {"md5_string_utf8", "abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"md5_string_utf8", "", "d41d8cd98f00b204e9800998ecf8427e"},
      {"sha1_string_utf8", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      // Each character as two bytes, low byte first ("a\0b\0c\0").
      {"md5_string_unicode", "abc", "ce1473cf80c6b3fda8e3dfc006adc315"},
      {"sha1_string_unicode", "abc", "9f04f41a848514162050e3d68c1a7abb441dc2b5"},
      // Two- and three-byte characters give one unit each.
      {"md5_string_utf8",
       "\xC3\xA9\xE2\x82\xAC"
       "a",
       "af778029026274389a923ebe849ccc33"},
      {"md5_string_unicode",
       "\xC3\xA9\xE2\x82\xAC"
       "a",
       "76700ef1f2bf8b888b6c97267f980297"},
      {"sha1_string_unicode",
       "\xC3\xA9\xE2\x82\xAC"
       "a",
       "506377672b95c75b0abf90e1c9ad35954d3e2f36"},
  };
  for (Case const& c : cases) EXPECT_EQ(Text(c.name, c.text), c.digest) << c.name << " " << c.text;
  EXPECT_NE(Text("md5_string_utf8", "abc"), Text("md5_string_unicode", "abc"));
  // A lead byte whose following bytes are missing ends at the terminator.
  EXPECT_EQ(Text("md5_string_unicode", "\xE2"), DigestUnicode(DigestKind::MD5, "\xE2"));
  EXPECT_EQ(Text("sha1_string_unicode", "\xE2").size(), 40u);
  // No text (an argument that was no string) digests as the empty text; no file name names no file.
  EXPECT_EQ(DigestUtf8(DigestKind::MD5, nullptr), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(DigestUnicode(DigestKind::MD5, nullptr), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(DigestFile(DigestKind::SHA1, nullptr), "");
}

// Each expected digest is the text digest of the file's contents, so md5_file and sha1_file must
// read the whole file, even one bigger than a single read block. A missing file gives the empty
// text.
TEST_F(Encoding, FileDigestsPreferTheSaveArea) {
  FileAreas areas;
  std::string const big(5000, 'q');  // more than one read block
  areas.WriteSave("both.dat", "from the save area");
  areas.WriteBundle("both.dat", "from the bundle");
  areas.WriteBundle("bundled.dat", "only bundled");
  areas.WriteSave("big.dat", big);
  areas.WriteSave("empty.dat", "");
  struct Case {
    char const* name;
    char const* content;  // null: no digest
  } const cases[] = {
      {"both.dat", "from the save area"}, {"bundled.dat", "only bundled"},
      {"big.dat", big.c_str()},           {"empty.dat", ""},
      {"missing.dat", nullptr},
  };
  for (Case const& c : cases) {
    std::string const md5 = c.content ? DigestUtf8(DigestKind::MD5, c.content) : "";
    std::string const sha1 = c.content ? DigestUtf8(DigestKind::SHA1, c.content) : "";
    EXPECT_EQ(Text("md5_file", c.name), md5) << c.name;
    EXPECT_EQ(Text("sha1_file", c.name), sha1) << c.name;
  }
  areas.WriteSave("folder/inner.dat", "x");
  EXPECT_EQ(Text("md5_file", "folder"), "") << "a folder is not a file";
}

// Records what the analytics hooks receive: how many plain and extended calls came, the last event
// name, and every key and value pair in order.
struct AnalyticsRecord {
  int plain = 0;
  int extended = 0;
  std::string name;
  std::vector<std::pair<std::string, double>> pairs;
};
// The hooks are lambdas without captures, so they write to this global rather than to the fixture.
AnalyticsRecord g_record;

class Analytics : public Encoding {
 protected:
  // The record is cleared and the hooks installed for each test; the hooks returned are kept so
  // TearDown can restore them.
  void SetUp() override {
    Encoding::SetUp();
    g_record = {};
    saved_ = Wexo_SetAnalyticsHooks({[](char const* name) {
                                       ++g_record.plain;
                                       g_record.name = name;
                                     },
                                     [](char const* name, int count, SKeyValueNumber const* pairs) {
                                       ++g_record.extended;
                                       g_record.name = name;
                                       for (int i = 0; i < count; ++i)
                                         g_record.pairs.emplace_back(pairs[i].key, pairs[i].value);
                                     }});
  }
  void TearDown() override {
    Wexo_SetAnalyticsHooks(saved_);
    Encoding::TearDown();
  }
  // Calls analytics_event_ext with the given list and drops the answer.
  void Event(ArgList& args) { Cell result(Call("analytics_event_ext", args)); }
  AnalyticsHooks saved_{};
};

// A name followed by string and real pairs goes to the extended hook. A name alone goes to the
// plain hook, and so does a name with one unpaired argument. analytics_event with one name also
// goes to the plain hook.
TEST_F(Analytics, ExtendedEventsTakeStringRealPairs) {
  ArgList one{Str("level"), Str("score"), Real(12.5)};
  Event(one);
  EXPECT_EQ(g_record.extended, 1);
  EXPECT_EQ(g_record.name, "level");
  ASSERT_EQ(g_record.pairs.size(), 1u);
  EXPECT_EQ(g_record.pairs[0].first, "score");
  EXPECT_EQ(g_record.pairs[0].second, 12.5);

  g_record = {};
  ArgList alone{Str("start")};
  Event(alone);
  EXPECT_EQ(g_record.plain, 1) << "a name alone goes to the plain hook";
  ArgList trailing{Str("start"), Str("dangling")};
  Event(trailing);
  EXPECT_EQ(g_record.plain, 2) << "an unpaired last argument is ignored";
  ArgList single{Str("boot")};
  Cell r(Call("analytics_event", single));
  EXPECT_EQ(g_record.plain, 3);
  EXPECT_EQ(g_record.name, "boot");
  EXPECT_EQ(Reports(), 0);
}

// A real given as a value, a real given as a key, or one bad pair after a good one each sends
// nothing and adds one report, which gives three in all.
TEST_F(Analytics, MalformedPairsSendNothing) {
  ArgList stringValue{Str("level"), Str("score"), Str("12")};
  ArgList realKey{Str("level"), Real(1), Real(2)};
  ArgList mixed{Str("level"), Str("ok"), Real(1), Str("bad"), Int32(2)};
  for (ArgList* args : {&stringValue, &realKey, &mixed}) Event(*args);
  EXPECT_EQ(g_record.plain + g_record.extended, 0);
  EXPECT_EQ(Reports(), 3);
  EXPECT_NE(consoles.release.All().find("malformed analytics parameter must be string, number pair"),
            std::string::npos);
}

// The real function answers the real 0. The string function answers a string value that holds a
// text, and that text is empty.
TEST_F(Encoding, ExtensionStubsAnswerZeroAndAnEmptyString) {
  ArgList none;
  Cell real(Call("extension_stubfunc_real", none));
  EXPECT_EQ(KindOf(&real.v), VALUE_REAL);
  EXPECT_EQ(real.v.val, 0.0);
  Cell text(Call("extension_stubfunc_string", none));
  ASSERT_EQ(KindOf(&text.v), VALUE_STRING);
  ASSERT_NE(text.v.pRefString, nullptr);
  ASSERT_NE(text.v.pRefString->get(), nullptr) << "a string value always holds a text";
  EXPECT_STREQ(text.v.pRefString->get(), "");
}

}  // namespace
