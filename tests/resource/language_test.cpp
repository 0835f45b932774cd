// The languages chunk read through the chunk walk from files made by the data-file writer, choosing and
// asking the active language, and damaged chunks.
#include "resource/language.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/rvalue.h"
#include "datafile/options.h"
#include "runner/load/chunk_iterator.h"
#include "runner/load_fixture.h"

using namespace datafile;

namespace {

class LanguageLoad : public LoaderTest {
 protected:
  // Builds a data-file image from a header and a LANG chunk. Every language gives one text per id,
  // in the order of `ids`.
  static std::vector<uint8_t> File(const std::vector<std::string>& ids,
                                   const std::vector<LanguageDesc>& languages) {
    Writer w;
    WriteHeader(w, Header());
    WriteLanguages(w, ids, languages);
    return w.Finish();
  }
  // Languages of one string each, named and placed in a region.
  bool LoadLanguages(const std::vector<std::pair<std::string, std::string>>& names) {
    std::vector<LanguageDesc> languages;
    // Each language's only text is "name-region", so "en" with "US" gives "en-US".
    for (const auto& [name, region] : names) languages.push_back({name, region, {name + "-" + region}});
    // Clears the loader state so the table from the previous load does not carry over.
    ResetLoaderWorld();
    return Load(File({"greeting"}, languages));
  }

  static std::pair<std::string, std::string> Active() {
    char* name = nullptr;
    char* region = nullptr;
    CLangMan::GetActiveLanguage(&name, &region);
    // A null name or region becomes "(null)" so that an empty table can still be compared as a
    // pair.
    std::pair<std::string, std::string> both{name != nullptr ? name : "(null)",
                                             region != nullptr ? region : "(null)"};
    QJStrFree(name);
    QJStrFree(region);
    return both;
  }

  // This is the state an empty table must be in: both counts 0, both pointers null and no active
  // language (-1).
  static void ExpectEmpty() {
    EXPECT_EQ(CLangMan::m_NumLanguages, 0);
    EXPECT_EQ(CLangMan::m_NumStrings, 0);
    EXPECT_EQ(CLangMan::m_pLanguages, nullptr);
    EXPECT_EQ(CLangMan::m_StringIDs, nullptr);
    EXPECT_EQ(CLangMan::m_nActiveLanguage, -1);
  }
};

TEST_F(LanguageLoad, TheTableKeepsEveryTextInPlaceAndLanguageZeroIsActive) {
  ASSERT_TRUE(Load(
      File({"hello", "bye"}, {{"en", "GB", {"Hello", "Goodbye"}}, {"fr", "FR", {"Bonjour", "Au revoir"}}})));
  ASSERT_EQ(CLangMan::m_NumLanguages, 2);
  ASSERT_EQ(CLangMan::m_NumStrings, 2);
  EXPECT_STREQ(CLangMan::m_StringIDs[0], "hello");
  EXPECT_STREQ(CLangMan::m_StringIDs[1], "bye");
  const CLangMan::Language& fr = CLangMan::m_pLanguages[1];
  EXPECT_STREQ(fr.name, "fr");
  EXPECT_STREQ(fr.region, "FR");
  EXPECT_STREQ(fr.strings[0], "Bonjour");
  EXPECT_STREQ(fr.strings[1], "Au revoir");
  EXPECT_STREQ(CLangMan::m_pLanguages[0].strings[1], "Goodbye");
  // The texts are used where the file image holds them.
  EXPECT_TRUE(MemoryInWad(fr.strings[1]));
  // After a successful load, language 0 is the active one.
  EXPECT_EQ(CLangMan::m_nActiveLanguage, 0);

  // Copies of the active name and region, not the image's texts.
  char* name = nullptr;
  char* region = nullptr;
  CLangMan::GetActiveLanguage(&name, &region);
  EXPECT_STREQ(name, "en");
  EXPECT_STREQ(region, "GB");
  // The returned name is a separate copy with a different address from the table's own text, so
  // the caller must free it.
  EXPECT_NE(name, CLangMan::m_pLanguages[0].name);
  QJStrFree(name);
  QJStrFree(region);
}

TEST_F(LanguageLoad, ChoosingALanguage) {
  using Names = std::vector<std::pair<std::string, std::string>>;
  const Names three = {{"en", "US"}, {"en", ""}, {"fr", "FR"}};
  const Names two = {{"en", "US"}, {"en", "CA"}};
  const struct {
    Names languages;
    const char* name;
    const char* region;
    int chosen;
  } cases[] = {
      {three, "en", "GB", 1},  // no region match: a later language with no region wins
      {two, "en", "GB", 0},    // no region match and none empty: the first of the name
      {two, "en", "CA", 1},    // name and region match
      {three, "fr", "BE", 2}, {three, "EN", "US", 0},  // names are case-sensitive: no language has the name
      {three, "de", "DE", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.region);
    ASSERT_TRUE(LoadLanguages(c.languages));
    // Setting the active index to 1 before each case shows that an unknown name such as "EN" or
    // "de" resets the choice to 0 rather than leaving it at 1.
    CLangMan::m_nActiveLanguage = 1;
    CLangMan::SetActiveLanguage(c.name, c.region);
    EXPECT_EQ(CLangMan::m_nActiveLanguage, c.chosen);
  }
  // Null texts change nothing.
  ASSERT_TRUE(LoadLanguages(three));
  CLangMan::SetActiveLanguage("fr", "FR");
  // A null name or a null region is ignored, so "fr"/"FR" stays active.
  CLangMan::SetActiveLanguage(nullptr, "US");
  CLangMan::SetActiveLanguage("en", nullptr);
  EXPECT_EQ(Active(), (std::pair<std::string, std::string>{"fr", "FR"}));
}

TEST_F(LanguageLoad, NoLanguagesOrNoStringsLeaveAnEmptyTable) {
  const struct {
    const char* what;
    std::vector<std::string> ids;
    std::vector<LanguageDesc> languages;
  } cases[] = {
      {"no languages", {"hello"}, {}},
      {"no strings", {}, {{"en", "GB", {}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A table loaded before is emptied.
    ASSERT_TRUE(LoadLanguages({{"en", "GB"}}));
    ASSERT_TRUE(Load(File(c.ids, c.languages)));
    ExpectEmpty();
    EXPECT_EQ(Active(), (std::pair<std::string, std::string>{"(null)", "(null)"}));
    CLangMan::SetActiveLanguage("en", "GB");
    // With no languages, choosing one leaves the active index at -1.
    EXPECT_EQ(CLangMan::m_nActiveLanguage, -1);
  }
}

TEST_F(LanguageLoad, DamagedChunksAreLoadErrorsThatLeaveNoTable) {
  const std::vector<uint8_t> file = File({"hello"}, {{"en", "GB", {"Hello"}}, {"fr", "FR", {"Bonjour"}}});
  // Finds the offset of the LANG chunk's body so each case can overwrite one 32-bit word inside
  // it.
  int64_t body = 0;
  {
    ChunkIterator walk(file.data(), static_cast<int64_t>(file.size()));
    ChunkInfo c;
    while (walk.Next(&c))
      if (std::strcmp(c.name, "LANG") == 0) body = c.body;
  }
  // Returns a damaged copy of the file with `v` written at offset `at` in native byte order; the
  // original file is left untouched.
  auto put = [&](int64_t at, uint32_t v) {
    std::vector<uint8_t> bytes = file;
    std::memcpy(&bytes[static_cast<size_t>(at)], &v, 4);
    return bytes;
  };
  // The file's size is the first offset past its end.
  const uint32_t past = static_cast<uint32_t>(file.size());
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
      {"language records past the chunk", put(body + 4, 1000)},
      {"language records past the file", put(body + 4, 0x7FFFFFFF)},
      {"strings past the chunk", put(body + 8, 0x40000000)},
      {"a string id outside the file", put(body + 12, past)},
      {"a region outside the file", put(body + 20, 0xFFFFFFF0u)},
      {"the last translation outside the file", put(body + 36, past + 100)},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    ResetLoaderWorld();
    // Each damaged field must fail the load, set g_bLoadFailed and leave no partial table behind.
    EXPECT_FALSE(Load(bytes));
    EXPECT_TRUE(g_bLoadFailed);
    ExpectEmpty();
  }
  // Too short for its counts.
  Writer w;
  WriteHeader(w, Header());
  // The body is 8 bytes: word 0 is 0 and word 1 is 1. That claims one language, but there is no
  // room for its record.
  WriteRaw(w, "LANG", {0, 0, 0, 0, 1, 0, 0, 0});
  ResetLoaderWorld();
  EXPECT_FALSE(Load(w.Finish()));
  // With errors reported to stderr, a load called with `false` ends the process. The message names
  // the chunk and the offset of the bad word, here body + 4.
  EXPECT_DEATH(
      {
        ReportToStderr();
        ResetLoaderWorld();
        Load(put(body + 4, 1000), false);
      },
      "Error on load\nLANG at offset " + std::to_string(body + 4) + "\n");
}

}  // namespace
