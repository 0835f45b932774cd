// The ini_* built-ins on the one open document.
#include "data/ini_functions.h"

#include <gtest/gtest.h>

#include <string>

#include "data/buffer_test_support.h"
#include "data/builtin_results.h"
#include "data/ini_file.h"
#include "support/file_areas.h"

namespace {

class IniFunctions : public testing::Test {
 protected:
  // FINALIZE_IniFunctions drops the open document held in g_IniFile, so it cannot carry into the
  // next test.
  void TearDown() override { FINALIZE_IniFunctions(); }

  static RValue S(const char* text) { return MakeString(text); }

  FileAreas areas;
};

}  // namespace

TEST_F(IniFunctions, ReadWriteAndClose) {
  areas.WriteBundle("game.ini", "[player]\nname = Ann\nlives=3\n");
  CallWith(F_IniOpen, {S("game.ini")});
  // The blanks around "Ann" are trimmed from the stored value.
  EXPECT_EQ(TextResult(F_IniReadString, {S("player"), S("name"), S("?")}), "Ann");
  // A real default comes back as text with two decimals.
  EXPECT_EQ(TextResult(F_IniReadString, {S("player"), S("none"), MakeReal(2.5)}),
            "2.50");  // the default's text form
  EXPECT_EQ(RealResult(F_IniReadReal, {S("player"), S("lives"), MakeReal(0)}), 3);
  // A key whose text is not a number reads as 0. Only a missing key gives the default.
  EXPECT_EQ(RealResult(F_IniReadReal, {S("player"), S("name"), MakeReal(9)}), 0);  // not a number
  EXPECT_EQ(RealResult(F_IniReadReal, {S("player"), S("none"), MakeReal(9)}), 9);
  EXPECT_EQ(RealResult(F_IniKeyExists, {S("player"), S("lives")}), 1);
  // Section names compare case-sensitively, so "Player" is not found.
  EXPECT_EQ(RealResult(F_IniSectionExists, {S("Player")}), 0);

  // Reals are stored with six decimals, as the close text shows.
  CallWith(F_IniWriteReal, {S("player"), S("speed"), MakeReal(1.5)});
  CallWith(F_IniWriteString, {S("player"), S("name"), S("Bo")});
  CallWith(F_IniKeyDelete, {S("player"), S("lives")});
  EXPECT_FALSE(areas.SaveHas("game.ini"));  // nothing is written before the close
  // Close writes the changed document to the save area even though it was read from the bundle,
  // returns that text and clears g_IniFile. Keys come out in reverse of their stored order, so the
  // new "speed" comes before "name".
  EXPECT_EQ(TextResult(F_IniClose, {}), "[player]\r\nspeed=\"1.500000\"\r\nname=\"Bo\"\r\n");
  EXPECT_EQ(areas.ReadSave("game.ini"), "[player]\r\nspeed=\"1.500000\"\r\nname=\"Bo\"\r\n");
  EXPECT_EQ(g_IniFile, nullptr);
  // A close with no open document gives empty text.
  EXPECT_EQ(TextResult(F_IniClose, {}), "");
}

TEST_F(IniFunctions, UnchangedDocumentsAreNotWrittenAndChangedOnesAre) {
  areas.WriteSave("a.ini", "[s]\nk=v\n");
  CallWith(F_IniOpen, {S("a.ini")});
  // Opening b.ini closes a.ini without rewriting it, because a.ini was unchanged; b.ini need not
  // exist yet.
  CallWith(F_IniOpen, {S("b.ini")});  // a.ini was only read
  EXPECT_EQ(areas.ReadSave("a.ini"), "[s]\nk=v\n");
  CallWith(F_IniWriteString, {S("s"), S("k"), S("v")});
  // A non-string argument opens nothing and leaves b.ini as the open document.
  CallWith(F_IniOpen, {MakeReal(4)});  // not a name: b.ini stays open
  ASSERT_NE(g_IniFile, nullptr);
  EXPECT_STREQ(g_IniFile->FileName(), "b.ini");
  CallWith(F_IniOpen, {S("a.ini")});  // opening another writes the changed one first
  EXPECT_EQ(areas.ReadSave("b.ini"), "[s]\r\nk=\"v\"\r\n");

  // Writing the value a key already has still marks the document changed, so the close rewrites
  // a.ini in the write format.
  CallWith(F_IniWriteString, {S("s"), S("k"), S("v")});  // the value it already has
  TextResult(F_IniClose, {});
  EXPECT_EQ(areas.ReadSave("a.ini"), "[s]\r\nk=\"v\"\r\n");

  CallWith(F_IniOpen, {S("c.ini")});
  // The flush command writes the file at once without storing a key. c.ini has no keys, so the
  // file is empty.
  CallWith(F_IniWriteString, {S("SYSTEM_COMMAND"), S("INI_FILE_FLUSH"), S("NOW")});
  EXPECT_TRUE(areas.SaveHas("c.ini"));
  EXPECT_EQ(areas.ReadSave("c.ini"), "");
  EXPECT_EQ(RealResult(F_IniSectionExists, {S("SYSTEM_COMMAND")}), 0);
}

TEST_F(IniFunctions, DocumentsFromStrings) {
  CallWith(F_IniOpenFromString, {S("[s]\nk=v\n")});
  EXPECT_EQ(TextResult(F_IniReadString, {S("s"), S("k"), S("")}), "v");
  CallWith(F_IniWriteString, {S("s"), S("k"), S("w")});
  // A document opened from a string has no file name, so close only returns the text.
  EXPECT_EQ(TextResult(F_IniClose, {}), "[s]\r\nk=\"w\"\r\n");  // no file name: nothing written
  CallWith(F_IniOpenFromString, {MakeReal(3)});
  EXPECT_EQ(TextResult(F_IniClose, {}), "");

  // The QJZSL_ entry points act on the same single document. After a null string, a document is
  // open for the write that follows.
  QJZSL_ini_open_from_string(nullptr);
  QJZSL_ini_write_real("n", "x", -0.25);
  EXPECT_EQ(QJZSL_ini_read_real("n", "x", 0), -0.25);
  RValue r = MakeUndefined();
  QJZSL_ini_close(&r);
  // Writing -0.25 also gives six decimals.
  EXPECT_EQ(TextOf(r), "[n]\r\nx=\"-0.250000\"\r\n");
  FREE_RValue(&r);
}

TEST_F(IniFunctions, CallsWithoutADocumentReport) {
  // With no document open, these eight calls print six read reports followed by two change
  // reports; ReadString and KeyExists give undefined, and ReadReal gives its default.
  CapturingConsole console(&rel_csol);
  const std::string read = Displayed("Trying to read from undefined INI file");
  const std::string change = Displayed("Trying to change undefined INI file");
  RValue r = CallWith(F_IniReadString, {S("s"), S("k"), S("d")});
  EXPECT_EQ(KindOf(&r), VALUE_UNDEFINED);
  EXPECT_EQ(RealResult(F_IniReadReal, {S("s"), S("k"), MakeReal(7)}), 7);
  CallWith(F_IniWriteString, {S("s"), S("k"), S("v")});
  CallWith(F_IniWriteReal, {S("s"), S("k"), MakeReal(1)});
  r = CallWith(F_IniKeyExists, {S("s"), S("k")});
  EXPECT_EQ(KindOf(&r), VALUE_UNDEFINED);
  CallWith(F_IniSectionExists, {S("s")});
  CallWith(F_IniKeyDelete, {S("s"), S("k")});
  CallWith(F_IniSectionDelete, {S("s")});
  EXPECT_EQ(console.text, read + read + read + read + read + read + change + change);
}
