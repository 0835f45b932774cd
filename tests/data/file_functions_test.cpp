// The binary, text and oldest-family file built-ins, their registration and shutdown.
#include "data/file_functions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/function_table.h"
#include "data/buffer_test_support.h"
#include "data/file_slots.h"
#include "support/file_areas.h"

namespace {

class FileFunctions : public testing::Test {
 protected:
  void SetUp() override { InitFileFunctions(); }
  void TearDown() override {
    FINALIZE_Function_File();
    FINALIZE_Code_Function();
  }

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
  // The real result, or -999 when the call set none.
  static double Real(BuiltinRoutine routine, std::initializer_list<RValue> values) {
    RValue r = Call(routine, values);
    const double v = KindOf(&r) == VALUE_REAL ? r.val : -999;
    FREE_RValue(&r);
    return v;
  }
  static RValue S(const char* text) { return MakeString(text); }
  static RValue R(double v) { return MakeReal(v); }

  FileAreas areas;
};

}  // namespace

TEST_F(FileFunctions, RegistrationOrderAndCounts) {
  const std::vector<std::pair<std::string, int>> expected = {
      {"file_bin_open", 2}, {"file_bin_rewrite", 1}, {"file_bin_close", 1}, {"file_bin_position", 1},
      {"file_bin_size", 1}, {"file_bin_seek", 2}, {"file_bin_read_byte", 1}, {"file_bin_write_byte", 2},
      {"file_text_open_from_string", 1}, {"file_text_open_read", 1}, {"file_text_open_write", 1},
      {"file_text_open_append", 1}, {"file_text_close", 1}, {"file_text_read_string", 1},
      {"file_text_read_real", 1}, {"file_text_readln", 1}, {"file_text_eof", 1}, {"file_text_eoln", 1},
      {"file_text_write_string", 2}, {"file_text_write_real", 2}, {"file_text_writeln", 1},
      {"file_open_read", 1}, {"file_open_write", 1}, {"file_open_append", 1}, {"file_close", 0},
      {"file_read_string", 0}, {"file_read_real", 0}, {"file_readln", 0}, {"file_eof", 0},
      {"file_write_string", 1}, {"file_write_real", 1}, {"file_writeln", 0},
      {"ini_open_from_string", 1}, {"ini_open", 1}, {"ini_close", 0}, {"ini_read_string", 3},
      {"ini_read_real", 3}, {"ini_write_string", 3}, {"ini_write_real", 3}, {"ini_key_exists", 2},
      {"ini_section_exists", 1}, {"ini_key_delete", 2}, {"ini_section_delete", 1}};
  ASSERT_EQ(the_numb, static_cast<int>(expected.size()));
  for (int i = 0; i < the_numb; ++i) {
    EXPECT_EQ(the_functions[i].name, expected[i].first);
    EXPECT_EQ(the_functions[i].argc, expected[i].second) << expected[i].first;
    EXPECT_EQ(the_functions[i].flag, 0);
  }
}

TEST_F(FileFunctions, SlotsRunOutAfterThirtyOne) {
  CapturingConsole console(&rel_csol);
  for (int i = 1; i <= 31; ++i) {
    EXPECT_EQ(Real(F_FileBinOpen, {S(("b" + std::to_string(i)).c_str()), R(1)}), i);
    EXPECT_EQ(Real(F_FileTextOpenWrite, {S(("t" + std::to_string(i)).c_str())}), i);
  }
  EXPECT_EQ(Real(F_FileBinOpen, {S("one more"), R(1)}), -1);
  EXPECT_EQ(Real(F_FileTextSet, {S("one more")}), -1);
  const std::string full = Displayed("Cannot open another file (maximum exceeded).");
  EXPECT_EQ(console.text, full + full);
  Call(F_FileBinClose, {R(7)});
  EXPECT_EQ(Real(F_FileBinOpen, {S("again"), R(1)}), 7);  // the lowest free slot
}

TEST_F(FileFunctions, BinaryFiles) {
  CapturingConsole console(&rel_csol);
  areas.WriteBundle("data.bin", std::string("\x01\x02\xFF", 3));
  const double f = Real(F_FileBinOpen, {S("Data.bin"), R(0)});
  ASSERT_EQ(f, 1);
  EXPECT_EQ(std::string(g_BinFiles[1].path), areas.bundle() + "data.bin");
  EXPECT_EQ(Real(F_FileBinSize, {R(f)}), 3);
  EXPECT_EQ(Real(F_FileBinReadByte, {R(f)}), 1);
  EXPECT_EQ(Real(F_FileBinPosition, {R(f)}), 1);
  Call(F_FileBinWriteByte, {R(f), R(9)});  // mode 0: nothing happens, nothing is reported
  Call(F_FileBinSeek, {R(f), R(2)});
  EXPECT_EQ(Real(F_FileBinReadByte, {R(f)}), 255);
  EXPECT_EQ(console.text, "");
  EXPECT_EQ(Real(F_FileBinReadByte, {R(f)}), 0);
  EXPECT_EQ(console.text, Displayed("Error reading byte."));
  Call(F_FileBinClose, {R(f)});
  EXPECT_FALSE(areas.SaveHas("Data.bin"));  // read-only: nothing written

  // Mode 2 reads the bundle's copy and writes it back to the save area.
  console.text.clear();
  const double rw = Real(F_FileBinOpen, {S("data.bin"), R(2)});
  Call(F_FileBinSeek, {R(rw), R(3)});
  Call(F_FileBinWriteByte, {R(rw), R(0x141)});  // the low 8 bits
  EXPECT_EQ(Real(F_FileBinSize, {R(rw)}), 4);
  EXPECT_EQ(Real(F_FileBinPosition, {R(rw)}), 4);  // the size leaves the position
  Call(F_FileBinClose, {R(rw)});
  EXPECT_EQ(areas.ReadSave("data.bin"), std::string("\x01\x02\xFF\x41", 4));

  // Rewrite empties the file and makes it write-only.
  const double w = Real(F_FileBinOpen, {S("data.bin"), R(2)});  // the save area's copy now
  EXPECT_EQ(std::string(g_BinFiles[static_cast<int>(w)].path), areas.save() + "data.bin");
  Call(F_FileBinRewrite, {R(w)});
  EXPECT_EQ(Real(F_FileBinSize, {R(w)}), 0);
  EXPECT_EQ(Real(F_FileBinReadByte, {R(w)}), 0);
  EXPECT_EQ(console.text, Displayed("Error reading byte."));
  Call(F_FileBinWriteByte, {R(w), R(7)});
  Call(F_FileBinClose, {R(w)});
  EXPECT_EQ(areas.ReadSave("data.bin"), "\x07");
}

TEST_F(FileFunctions, BinaryMisuseReports) {
  CapturingConsole console(&rel_csol);
  CapturingConsole debug(&dbg_csol);
  EXPECT_EQ(Real(F_FileBinOpen, {S("missing.bin"), R(0)}), -1);
  EXPECT_NE(debug.text.find("Error opening binary file missing.bin\n"), std::string::npos);
  EXPECT_EQ(Real(F_FileBinOpen, {S("../outside.bin"), R(1)}), -1);  // refused names open nothing
  for (double handle : {0.0, 1.0, 32.0, -1.0}) {
    EXPECT_EQ(Real(F_FileBinPosition, {R(handle)}), -999);
    Call(F_FileBinSize, {R(handle)});
    Call(F_FileBinSeek, {R(handle), R(0)});
    Call(F_FileBinReadByte, {R(handle)});
    Call(F_FileBinWriteByte, {R(handle), R(0)});
    Call(F_FileBinRewrite, {R(handle)});
    Call(F_FileBinClose, {R(handle)});
  }
  const std::string closed = Displayed("File is not opened.");
  const std::string once = closed + closed + closed + closed + closed + Displayed("Trying to rewrite unopened file.") +
                           Displayed("Trying to close unopened file.");
  EXPECT_EQ(console.text, once + once + once + once);
}

TEST_F(FileFunctions, TextFilesReadLinesAndNumbers) {
  areas.WriteBundle("lines.txt", "first line\r\n  2.5x\r\nlast");
  const double f = Real(F_FileTextOpenRead, {S("Lines.TXT")});
  ASSERT_EQ(f, 1);
  EXPECT_EQ(Real(F_FileTextEoln, {R(f)}), 0);
  EXPECT_EQ(Text(F_FileTextReadString, {R(f)}), "first line");
  EXPECT_EQ(Real(F_FileTextEoln, {R(f)}), 1);
  EXPECT_EQ(Text(F_FileTextReadLn, {R(f)}), "\r\n");
  EXPECT_EQ(Real(F_FileTextReadReal, {R(f)}), 2.5);
  EXPECT_EQ(Text(F_FileTextReadLn, {R(f)}), "x\r\n");
  EXPECT_EQ(Real(F_FileTextReadReal, {R(f)}), 0);  // no number
  EXPECT_EQ(Real(F_FileTextEof, {R(f)}), 0);
  EXPECT_EQ(Text(F_FileTextReadString, {R(f)}), "last");
  EXPECT_EQ(Real(F_FileTextEof, {R(f)}), 1);
  EXPECT_EQ(Text(F_FileTextReadString, {R(f)}), "");
  EXPECT_EQ(Text(F_FileTextReadLn, {R(f)}), "");
  Call(F_FileTextClose, {R(f)});
  EXPECT_EQ(g_TextFiles[1].status, 0);

  // A 0xFF byte ends a read like the end of the file; a byte-order mark is skipped.
  areas.WriteSave("ff.txt", "\xEF\xBB\xBF" "ab\xFF" "cd");
  const double g = Real(F_FileTextOpenRead, {S("ff.txt")});
  EXPECT_EQ(Text(F_FileTextReadString, {R(g)}), "ab");
  EXPECT_EQ(Text(F_FileTextReadLn, {R(g)}), "cd");
  Call(F_FileTextClose, {R(g)});
}

TEST_F(FileFunctions, TextFilesPreferTheSaveAreaAndCopyForAppending) {
  areas.WriteBundle("log.txt", "bundle\r\n");
  areas.WriteBundle("both.txt", "bundle");
  areas.WriteSave("both.txt", "save");
  const double f = Real(F_FileTextOpenRead, {S("both.txt")});
  EXPECT_EQ(Text(F_FileTextReadString, {R(f)}), "save");
  Call(F_FileTextClose, {R(f)});

  const double a = Real(F_FileTextOpenAppend, {S("log.txt")});
  ASSERT_GE(a, 1);
  EXPECT_EQ(g_TextFiles[static_cast<int>(a)].status, 2);
  Call(F_FileTextWriteString, {R(a), S("more\n")});
  Call(F_FileTextClose, {R(a)});
  EXPECT_EQ(areas.ReadSave("log.txt"), "bundle\r\nmore\r\n");
  EXPECT_EQ(ReadFileBytes(areas.bundle() + "log.txt"), "bundle\r\n");
}

TEST_F(FileFunctions, TextFilesWrite) {
  const double f = Real(F_FileTextOpenWrite, {S("Out Dir/Result.txt")});
  Call(F_FileTextWriteReal, {R(f), R(0.5)});
  Call(F_FileTextWriteReal, {R(f), R(1234567)});
  Call(F_FileTextWriteLn, {R(f)});
  Call(F_FileTextWriteString, {R(f), S("a\nb")});
  EXPECT_FALSE(areas.SaveHas("Out Dir/Result.txt"));
  Call(F_FileTextClose, {R(f)});
  EXPECT_EQ(areas.ReadSave("Out Dir/Result.txt"), "0.5 1.23457e+06 \r\na\r\nb");

  // "w" starts empty.
  const double again = Real(F_FileTextOpenWrite, {S("Out Dir/Result.txt")});
  Call(F_FileTextClose, {R(again)});
  EXPECT_EQ(areas.ReadSave("Out Dir/Result.txt"), "");
}

TEST_F(FileFunctions, TextFromStringAndMisuse) {
  CapturingConsole console(&rel_csol);
  CapturingConsole debug(&dbg_csol);
  const double f = Real(F_FileTextSet, {S("one\ntwo")});
  ASSERT_EQ(f, 1);
  EXPECT_STREQ(g_TextFiles[1].name, "FileFromString");
  EXPECT_EQ(Text(F_FileTextReadString, {R(f)}), "one");
  Call(F_FileTextWriteString, {R(f), S("x")});
  EXPECT_EQ(console.text, Displayed("File not opened for writing."));
  console.text.clear();

  EXPECT_EQ(Real(F_FileTextSet, {R(5)}), -1);
  EXPECT_EQ(Real(F_FileTextOpenRead, {S("absent.txt")}), -1);
  EXPECT_EQ(debug.text, "ERROR!!! :: wrong type for filename\nERROR!!! :: Failed to open file: absent.txt\n");

  const double w = Real(F_FileTextOpenWrite, {S("w.txt")});
  for (double handle : {w, 0.0, 31.0}) {
    Call(F_FileTextEof, {R(handle)});
    Call(F_FileTextEoln, {R(handle)});
    Call(F_FileTextReadString, {R(handle)});
    Call(F_FileTextReadReal, {R(handle)});
    Call(F_FileTextReadLn, {R(handle)});
  }
  const std::string reading = Displayed("File is not opened for reading.");
  std::string expected;
  for (int i = 0; i < 15; ++i) expected += reading;
  EXPECT_EQ(console.text, expected);
  console.text.clear();
  Call(F_FileTextWriteLn, {R(f)});
  Call(F_FileTextClose, {R(0)});
  Call(F_FileTextClose, {R(32)});
  Call(F_FileTextClose, {R(30)});  // a free slot in range: nothing to report
  EXPECT_EQ(console.text, Displayed("File not opened for writing.") +
                              Displayed("Trying to close text file that has not been opened.") +
                              Displayed("Trying to close text file that has not been opened."));
}

TEST_F(FileFunctions, OldestFamilyUsesNamesUnchanged) {
  CapturingConsole console(&rel_csol);
  FileAreas::ChangeDirectory(areas.save());
  Call(F_FileOpenWrite, {S("legacy.txt")});
  Call(F_FileWriteString, {S("word")});
  Call(F_FileWriteReal, {R(0.5)});
  Call(F_FileWriteLn, {});
  Call(F_FileWriteString, {S("12.25 rest\nline two\n")});
  Call(F_FileClose, {});
  EXPECT_EQ(areas.ReadSave("legacy.txt"), "word    0.5000\n12.25 rest\nline two\n");

  Call(F_FileOpenAppend, {S("legacy.txt")});
  Call(F_FileWriteString, {S("tail")});
  Call(F_FileClose, {});

  Call(F_FileOpenRead, {S("legacy.txt")});  // found in the save area, opened unchanged
  EXPECT_EQ(Text(F_FileReadString, {}), "word    0.5000");
  EXPECT_EQ(Real(F_FileReadReal, {}), 12.25);
  EXPECT_EQ(Text(F_FileReadLn, {}), " rest\n");
  EXPECT_EQ(Real(F_FileReadReal, {}), -999);  // no number: no result
  EXPECT_EQ(Text(F_FileReadLn, {}), "line two\n");
  EXPECT_EQ(Real(F_FileEof, {}), 0);
  EXPECT_EQ(Text(F_FileReadString, {}), "tail");
  EXPECT_EQ(Real(F_FileEof, {}), 1);
  Call(F_FileWriteString, {S("x")});
  Call(F_FileClose, {});
  EXPECT_EQ(console.text, Displayed("File not opened for writing."));
  console.text.clear();

  Call(F_FileOpenRead, {S("nowhere.txt")});
  EXPECT_EQ(g_TextFiles[0].status, 0);
  Call(F_FileEof, {});
  Call(F_FileReadString, {});
  Call(F_FileReadReal, {});
  Call(F_FileReadLn, {});
  Call(F_FileWriteReal, {R(1)});
  Call(F_FileWriteLn, {});
  Call(F_FileOpenWrite, {R(3)});
  Call(F_FileOpenAppend, {R(3)});
  const std::string notReading = Displayed("File not opened for reading.");
  const std::string notWriting = Displayed("File not opened for writing.");
  EXPECT_EQ(console.text, Displayed("File is not opened for reading.") + notReading + notReading + notReading +
                              notWriting + notWriting + Displayed("Error opening file for writing.") +
                              Displayed("Error opening file for appending."));
}

TEST_F(FileFunctions, ShutdownWritesBinaryFilesBackButNotTextFiles) {
  const double b = Real(F_FileBinOpen, {S("left open.bin"), R(1)});
  Call(F_FileBinWriteByte, {R(b), R(65)});
  const double t = Real(F_FileTextOpenWrite, {S("left open.txt")});
  Call(F_FileTextWriteString, {R(t), S("lost")});
  FINALIZE_Function_File();
  EXPECT_EQ(areas.ReadSave("left open.bin"), "A");
  EXPECT_FALSE(areas.SaveHas("left open.txt"));
  EXPECT_EQ(g_BinFiles[1].status, 0);
  EXPECT_EQ(g_TextFiles[1].status, 0);
}
