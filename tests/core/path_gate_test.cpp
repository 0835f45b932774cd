// The path gate and the whitelists it reads: an entry keeps the place it had when it was added, a file entry
// holds its own path byte for byte, and path text that is not well-formed UTF-8 is refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/load_save_whitelist.h"
#include "core/path_gate.h"
#include "core/utf8.h"
#include "support/file_areas.h"

namespace {

TEST(Utf8WellFormed, AcceptsShortestFormsOnly) {
  const struct {
    const char* label;
    const char* text;
    bool wellFormed;
  } cases[] = {
      {"empty", "", true},
      {"ASCII", "save/a.txt", true},
      {"two bytes", "caf\xC3\xA9", true},
      {"three bytes", "\xE2\x82\xAC", true},
      {"four bytes", "\xF0\x9F\x98\x80", true},
      {"the highest code", "\xF4\x8F\xBF\xBF", true},
      {"overlong slash", "a\xC0\xAF" "b", false},
      {"overlong dot", "\xC0\xAE", false},
      {"overlong NUL", "a\xC0\x80", false},
      {"overlong letter with lead C1", "d\xC1\xAF", false},
      {"three-byte overlong", "\xE0\x80\xAF", false},
      {"four-byte overlong", "\xF0\x80\x80\xAF", false},
      {"continuation byte without its top bit", "\xC1\x2F", false},
      {"a continuation byte alone", "a\x80", false},
      {"cut off by the end", "a\xE2\x82", false},
      {"a surrogate half", "\xED\xA0\x80", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"a five-byte lead", "\xF8\x88\x80\x80\x80", false},
      {"byte FE", "\xFE", false},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8_is_well_formed(c.text), c.wellFormed) << c.label;
  EXPECT_FALSE(utf8_is_well_formed(nullptr));
}

TEST(PathGate, WhitelistEntriesKeepTheirPlaceAndHoldTheirOwnBytesOnly) {
  FileAreas areas;
  const std::string save = areas.save();
  const std::string out = areas.root() + "/outside";
  const std::string chosen = areas.root() + "/chosen";
  const std::string item = areas.root() + "/item";
  FileAreas::Write(out + "/secret.txt", "secret");
  FileAreas::Write(chosen + "/docs/chosen.txt", "chosen");
  FileAreas::Write(item + "/level.txt", "level");
  areas.WriteSave("plain.txt", "plain");
  // A folder of the save area (an asynchronous save's temporary folder), replaced by a link leading out after
  // it was whitelisted.
  AddToWhiteList(&g_pSaveWhitelist, (save + "tmp").c_str(), true);
  ASSERT_EQ(symlink(out.c_str(), (save + "tmp").c_str()), 0);
  // One that led out already when it was whitelisted: it holds nothing.
  ASSERT_EQ(symlink(out.c_str(), (save + "early").c_str()), 0);
  AddToWhiteList(&g_pSaveWhitelist, (save + "early").c_str(), true);
  // A folder outside the areas (an installed item), replaced by a link after it was whitelisted.
  AddToWhiteList(&g_pSaveWhitelist, item.c_str(), true);
  ASSERT_EQ(std::rename(item.c_str(), (item + ".old").c_str()), 0);
  ASSERT_EQ(symlink(out.c_str(), item.c_str()), 0);
  // A file chosen in a dialog, for saving and for loading.
  AddToWhiteList(&g_pSaveWhitelist, (chosen + "/docs/chosen.txt").c_str(), false);
  AddToWhiteList(&g_pLoadWhitelist, (chosen + "/docs/read.txt").c_str(), false);

  const struct {
    const char* label;
    std::string path;
    bool mayWrite;
    bool mayRead;
  } cases[] = {
      {"through a save folder that became a link", save + "tmp/secret.txt", false, false},
      {"a new file through it", save + "tmp/new.txt", false, false},
      {"through a save folder that led out when it was whitelisted", save + "early/secret.txt", false, false},
      {"through an outside folder that became a link", item + "/secret.txt", false, false},
      {"the chosen file", chosen + "/docs/chosen.txt", true, true},
      {"the chosen file in capitals", chosen + "/docs/CHOSEN.TXT", false, false},
      {"the chosen file's folder in capitals", chosen + "/DOCS/chosen.txt", false, false},
      {"an overlong slash", chosen + "/docs\xC0\xAF" "chosen.txt", false, false},
      {"an overlong NUL after the name", chosen + "/docs/chosen.txt\xC0\x80", false, false},
      {"C1 2F read as the letter o", chosen + "/d\xC1\x2F" "cs/chosen.txt", false, false},
      {"a three-byte overlong letter", chosen + "/docs/chosen.tx\xE0\x81\xB4", false, false},
      {"the file chosen for loading", chosen + "/docs/read.txt", false, true},
      {"it in capitals", chosen + "/docs/READ.TXT", false, false},
      {"an overlong dot-dot in the save area", save + "\xC0\xAE\xC0\xAE/x", false, false},
      {"a save file", save + "plain.txt", true, true},
      {"a new save file", save + "sub/new.txt", true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PathGate_MayWrite(c.path), c.mayWrite) << c.label;
    EXPECT_EQ(PathGate_MayRead(c.path), c.mayRead) << c.label;
  }
  // The lexical test of the mapping compares file entries byte for byte too.
  EXPECT_TRUE(IsFilenameInWhiteList(g_pSaveWhitelist, (chosen + "/docs/chosen.txt").c_str()));
  EXPECT_FALSE(IsFilenameInWhiteList(g_pSaveWhitelist, (chosen + "/DOCS/CHOSEN.TXT").c_str()));
  EXPECT_FALSE(IsFilenameInWhiteList(g_pSaveWhitelist, (chosen + "/docs\xC0\xAF" "chosen.txt").c_str()));
  EXPECT_FALSE(IsFilenameInWhiteList(g_pSaveWhitelist, (chosen + "/docs/chosen.txt\xC0\x80").c_str()));
}

}  // namespace
