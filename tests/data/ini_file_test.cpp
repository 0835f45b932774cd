// Ini documents: parsing, the lists, and the write format.
#include "data/ini_file.h"

#include <gtest/gtest.h>

#include <string>

#include "core/memory_manager.h"
#include "support/file_areas.h"

namespace {

// The document's text as WriteIniFile makes it.
std::string Written(IniFile& ini) {
  char* text = ini.WriteIniFile();
  std::string s = text;
  EXPECT_EQ(static_cast<int>(s.size()), ini.CalcFileSize());
  MemoryManager::Free(text);
  return s;
}

std::string Parsed(const char* source) {
  IniFile ini;
  ini.SetText(source);
  return Written(ini);
}

}  // namespace

TEST(IniFile, ParsesKeysValuesAndComments) {
  struct Case {
    const char* source;
    const char* written;  // the document written back
  };
  const Case cases[] = {
      {"[s]\nk = value ; comment\n", "[s]\r\nk=\"value\"\r\n"},
      {"[s]\nk=\"a ; b\" trailing\n", "[s]\r\nk=\"a ; b\"\r\n"},
      {"[s]\nk='quoted' # c\n", "[s]\r\nk=\"quoted\"\r\n"},
      {"[s]\nk=\"open\nnext=1\n", "[s]\r\nnext=\"1\"\r\nk=\"open\"\r\n"},
      {"[s]\nempty=\nk=v\n", "[s]\r\nk=\"v\"\r\n"},             // key= at a line end is dropped
      {"[s]\nc= ; only a comment\nk=v", "[s]\r\nk=\"v\"\r\n"},  // so is one with only a comment
      {"[s]\nq=\"\"\n", "[s]\r\nq=\"\"\r\n"},                   // key="" is stored empty
      {"[s]\nlast=", "[s]\r\nlast=\"\"\r\n"},                   // key= as the very last text
      {"[s]\nk=v \t\r\n", "[s]\r\nk=\"v\"\r\n"},
      {"k=before\n; c\n[s]\nk=v\n", "[s]\r\nk=\"v\"\r\n"},      // before the first section: ignored
      {"[s]\n; a comment\nname=v\n", "[s]\r\nname=\"v\"\r\n"},  // the key's name stays whole
      {"[s]\n# a comment\r\nname = v\r\n", "[s]\r\nname=\"v\"\r\n"},
      {"\xEF\xBB\xBF[s]\nk=v\n", "[s]\r\nk=\"v\"\r\n"},      // byte-order mark
      {"[two\nlines]\nk=v", "[two\nlines]\r\nk=\"v\"\r\n"},  // section names are not trimmed
      {"[s]\nk ; # =v\n", "[s]\r\nk=\"v\"\r\n"},             // trailing blanks, ";" and "#" of names
      {"no sections at all\nk=v\n", ""},
      {"[unclosed\nk=v\n", ""},
      {"[a]\nk=1\n[b\n", "[a]\r\nk=\"1\"\r\n"},  // an incomplete header ends the parse
      {"[s]\nnoequals\n[t]\nk=v\n", "[s]\r\nnoequals\n[t]\nk=\"v\"\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Parsed(c.source), c.written) << c.source;
}

TEST(IniFile, WritingReversesSectionsAndKeys) {
  EXPECT_EQ(Parsed("[a]\nx=1\ny=2\n[b]\nz=3\n"), "[b]\r\nz=\"3\"\r\n[a]\r\ny=\"2\"\r\nx=\"1\"\r\n");
  // Twice reversed is the original order again.
  EXPECT_EQ(Parsed(Parsed("[a]\nx=1\ny=2\n[b]\nz=3\n").c_str()),
            "[a]\r\nx=\"1\"\r\ny=\"2\"\r\n[b]\r\nz=\"3\"\r\n");
}

TEST(IniFile, ReadingTheLists) {
  IniFile ini;
  ini.SetText("[S]\nint=42abc\nreal=2.5\ntext=hello\n");
  EXPECT_EQ(ini.ReadInt("S", "int", -1), 42);
  EXPECT_EQ(ini.ReadInt("s", "int", -1), -1);  // names compare case-sensitively
  EXPECT_EQ(ini.ReadFloat("S", "real", 0), 2.5f);
  EXPECT_EQ(ini.ReadFloat("S", "none", 7.5f), 7.5f);
  const char* fallback = "fallback";
  EXPECT_STREQ(ini.ReadString("S", "text", fallback), "hello");
  EXPECT_EQ(ini.ReadString("S", "TEXT", fallback), fallback);
  EXPECT_EQ(ini.GetKey(nullptr, "text"), nullptr);
  EXPECT_FALSE(ini.IsDirty());
}

TEST(IniFile, SettingAndDeleting) {
  IniFile ini;
  EXPECT_TRUE(ini.SetKey("s", "k", "v"));
  EXPECT_EQ(Written(ini), "[s]\r\nk=\"v\"\r\n");
  EXPECT_FALSE(ini.IsDirty());
  EXPECT_TRUE(ini.SetKey("s", "k", "v"));  // the same value still counts as a change
  EXPECT_TRUE(ini.IsDirty());
  EXPECT_TRUE(ini.SetKey("s", "j", nullptr));
  EXPECT_TRUE(ini.SetKey("t", "k", "say \"hi\""));  // written unchanged
  EXPECT_FALSE(ini.SetKey(nullptr, "k", "v"));
  EXPECT_FALSE(ini.SetKey("s", nullptr, "v"));
  const std::string text = Written(ini);
  EXPECT_EQ(text, "[t]\r\nk=\"say \"hi\"\"\r\n[s]\r\nj=\"\"\r\nk=\"v\"\r\n");
  EXPECT_EQ(Parsed(text.c_str()), "[s]\r\nk=\"v\"\r\nj=\"\"\r\n[t]\r\nk=\"say \"\r\n");  // cut at the quote

  EXPECT_FALSE(ini.DeleteKey("s", "none"));
  EXPECT_FALSE(ini.DeleteSection("none"));
  EXPECT_FALSE(ini.IsDirty());
  EXPECT_TRUE(ini.DeleteKey("s", "k"));
  EXPECT_TRUE(ini.IsDirty());
  EXPECT_TRUE(ini.DeleteSection("t"));
  EXPECT_EQ(Written(ini), "[s]\r\nj=\"\"\r\n");
}

TEST(IniFile, FilesAreReadFromBothAreasAndWrittenToTheSaveArea) {
  FileAreas areas;
  areas.WriteBundle("config/settings.ini", "[a]\nk=bundle\n");
  {
    IniFile ini("Config/Settings.ini", true);
    EXPECT_STREQ(ini.ReadString("a", "k", ""), "bundle");
    MemoryManager::Free(ini.WriteIniFile());  // unchanged: nothing written
    EXPECT_FALSE(areas.SaveHas("Config/Settings.ini"));
    ini.SetKey("a", "k", "saved");
    MemoryManager::Free(ini.WriteIniFile());
  }
  EXPECT_EQ(areas.ReadSave("Config/Settings.ini"), "[a]\r\nk=\"saved\"\r\n");
  IniFile again("Config/Settings.ini", false);  // the save area's copy comes first
  EXPECT_STREQ(again.ReadString("a", "k", ""), "saved");

  IniFile fresh("new.ini", true);  // no file: an empty document
  EXPECT_EQ(fresh.Sections(), nullptr);
  // The command section stores nothing; its flush writes the file.
  EXPECT_FALSE(fresh.SetKey("SYSTEM_COMMAND", "OTHER", "NOW"));
  EXPECT_FALSE(areas.SaveHas("new.ini"));
  fresh.SetKey("x", "y", "z");
  EXPECT_FALSE(fresh.SetKey("SYSTEM_COMMAND", "INI_FILE_FLUSH", "NOW"));
  EXPECT_EQ(fresh.GetSection("SYSTEM_COMMAND"), nullptr);
  EXPECT_EQ(areas.ReadSave("new.ini"), "[x]\r\ny=\"z\"\r\n");
}
