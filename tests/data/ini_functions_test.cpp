// The ini_* built-ins on the one open document.
#include "data/ini_functions.h"

#include <gtest/gtest.h>

#include <string>

#include "data/buffer_test_support.h"
#include "data/ini_file.h"
#include "support/file_areas.h"

namespace {

class IniFunctions : public testing::Test {
 protected:
  void TearDown() override { FINALIZE_IniFunctions(); }

  // Calls a routine on the arguments and returns the result (released by the caller through Text/Real).
  static RValue Call(BuiltinRoutine routine, std::initializer_list<RValue> values) {
    ArgList args(values);
    return CallBuiltin(routine, args);
  }
  static std::string Text(BuiltinRoutine routine, std::initializer_list<RValue> values) {
    RValue r = Call(routine, values);
    std::string s = TextOf(r);
    FREE_RValue(&r);
    return s;
  }
  static double Real(BuiltinRoutine routine, std::initializer_list<RValue> values) {
    RValue r = Call(routine, values);
    const double v = KindOf(&r) == VALUE_REAL ? r.val : -999;
    FREE_RValue(&r);
    return v;
  }
  static RValue S(const char* text) { return MakeString(text); }

  FileAreas areas;
};

}  // namespace

TEST_F(IniFunctions, ReadWriteAndClose) {
  areas.WriteBundle("game.ini", "[player]\nname = Ann\nlives=3\n");
  Call(F_IniOpen, {S("game.ini")});
  EXPECT_EQ(Text(F_IniReadString, {S("player"), S("name"), S("?")}), "Ann");
  EXPECT_EQ(Text(F_IniReadString, {S("player"), S("none"), MakeReal(2.5)}), "2.50");  // the default's text form
  EXPECT_EQ(Real(F_IniReadReal, {S("player"), S("lives"), MakeReal(0)}), 3);
  EXPECT_EQ(Real(F_IniReadReal, {S("player"), S("name"), MakeReal(9)}), 0);  // not a number
  EXPECT_EQ(Real(F_IniReadReal, {S("player"), S("none"), MakeReal(9)}), 9);
  EXPECT_EQ(Real(F_IniKeyExists, {S("player"), S("lives")}), 1);
  EXPECT_EQ(Real(F_IniSectionExists, {S("Player")}), 0);

  Call(F_IniWriteReal, {S("player"), S("speed"), MakeReal(1.5)});
  Call(F_IniWriteString, {S("player"), S("name"), S("Bo")});
  Call(F_IniKeyDelete, {S("player"), S("lives")});
  EXPECT_FALSE(areas.SaveHas("game.ini"));  // nothing is written before the close
  EXPECT_EQ(Text(F_IniClose, {}), "[player]\r\nspeed=\"1.500000\"\r\nname=\"Bo\"\r\n");
  EXPECT_EQ(areas.ReadSave("game.ini"), "[player]\r\nspeed=\"1.500000\"\r\nname=\"Bo\"\r\n");
  EXPECT_EQ(g_IniFile, nullptr);
  EXPECT_EQ(Text(F_IniClose, {}), "");
}

TEST_F(IniFunctions, UnchangedDocumentsAreNotWrittenAndChangedOnesAre) {
  areas.WriteSave("a.ini", "[s]\nk=v\n");
  Call(F_IniOpen, {S("a.ini")});
  Call(F_IniOpen, {S("b.ini")});  // a.ini was only read
  EXPECT_EQ(areas.ReadSave("a.ini"), "[s]\nk=v\n");
  Call(F_IniWriteString, {S("s"), S("k"), S("v")});
  Call(F_IniOpen, {MakeReal(4)});  // not a name: b.ini stays open
  ASSERT_NE(g_IniFile, nullptr);
  EXPECT_STREQ(g_IniFile->FileName(), "b.ini");
  Call(F_IniOpen, {S("a.ini")});  // opening another writes the changed one first
  EXPECT_EQ(areas.ReadSave("b.ini"), "[s]\r\nk=\"v\"\r\n");

  Call(F_IniWriteString, {S("s"), S("k"), S("v")});  // the value it already has
  Text(F_IniClose, {});
  EXPECT_EQ(areas.ReadSave("a.ini"), "[s]\r\nk=\"v\"\r\n");

  Call(F_IniOpen, {S("c.ini")});
  Call(F_IniWriteString, {S("SYSTEM_COMMAND"), S("INI_FILE_FLUSH"), S("NOW")});
  EXPECT_TRUE(areas.SaveHas("c.ini"));
  EXPECT_EQ(areas.ReadSave("c.ini"), "");
  EXPECT_EQ(Real(F_IniSectionExists, {S("SYSTEM_COMMAND")}), 0);
}

TEST_F(IniFunctions, DocumentsFromStrings) {
  Call(F_IniOpenFromString, {S("[s]\nk=v\n")});
  EXPECT_EQ(Text(F_IniReadString, {S("s"), S("k"), S("")}), "v");
  Call(F_IniWriteString, {S("s"), S("k"), S("w")});
  EXPECT_EQ(Text(F_IniClose, {}), "[s]\r\nk=\"w\"\r\n");  // no file name: nothing written
  Call(F_IniOpenFromString, {MakeReal(3)});
  EXPECT_EQ(Text(F_IniClose, {}), "");

  QJZSL_ini_open_from_string(nullptr);
  QJZSL_ini_write_real("n", "x", -0.25);
  EXPECT_EQ(QJZSL_ini_read_real("n", "x", 0), -0.25);
  RValue r = MakeUndefined();
  QJZSL_ini_close(&r);
  EXPECT_EQ(TextOf(r), "[n]\r\nx=\"-0.250000\"\r\n");
  FREE_RValue(&r);
}

TEST_F(IniFunctions, CallsWithoutADocumentReport) {
  CapturingConsole console(&rel_csol);
  const std::string read = Displayed("Trying to read from undefined INI file");
  const std::string change = Displayed("Trying to change undefined INI file");
  RValue r = Call(F_IniReadString, {S("s"), S("k"), S("d")});
  EXPECT_EQ(KindOf(&r), VALUE_UNDEFINED);
  EXPECT_EQ(Real(F_IniReadReal, {S("s"), S("k"), MakeReal(7)}), 7);
  Call(F_IniWriteString, {S("s"), S("k"), S("v")});
  Call(F_IniWriteReal, {S("s"), S("k"), MakeReal(1)});
  r = Call(F_IniKeyExists, {S("s"), S("k")});
  EXPECT_EQ(KindOf(&r), VALUE_UNDEFINED);
  Call(F_IniSectionExists, {S("s")});
  Call(F_IniKeyDelete, {S("s"), S("k")});
  Call(F_IniSectionDelete, {S("s")});
  EXPECT_EQ(console.text, read + read + read + read + read + read + change + change);
}
