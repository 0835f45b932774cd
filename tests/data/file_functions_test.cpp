// The binary, text and oldest-family file built-ins, their registration and shutdown.
#include "data/file_functions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/function_table.h"
#include "data/buffer_test_support.h"
#include "data/builtin_results.h"
#include "data/file_slots.h"
#include "support/file_areas.h"

namespace {

// InitFileFunctions registers the built-ins for each test, and TearDown clears the file slots
// before the function table, so each test starts from empty slots; areas holds the bundle and save
// areas that the tests fill and read back.
class FileFunctions : public testing::Test {
 protected:
  void SetUp() override { InitFileFunctions(); }
  void TearDown() override {
    FINALIZE_Function_File();
    FINALIZE_Code_Function();
  }

  static RValue S(const char* text) { return MakeString(text); }
  static RValue R(double v) { return MakeReal(v); }

  FileAreas areas;
};

}  // namespace

TEST_F(FileFunctions, RegistrationOrderAndCounts) {
  // Compared entry by entry with the registered table, so order matters as well as names and
  // argument counts.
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
      {"file_exists", 1}, {"file_delete", 1}, {"file_rename", 2}, {"file_copy", 2}, {"directory_exists", 1},
      {"directory_create", 1}, {"directory_destroy", 1}, {"file_find_first", 2}, {"file_find_next", 0},
      {"file_find_close", 0}, {"file_attributes", 2},
      {"filename_name", 1}, {"filename_path", 1}, {"filename_dir", 1}, {"filename_drive", 1},
      {"filename_ext", 1}, {"filename_change_ext", 2}, {"execute_program", 3}, {"execute_shell", 2},
      {"parameter_count", 0}, {"parameter_string", 1}, {"environment_get_variable", 1},
      {"ini_open_from_string", 1}, {"ini_open", 1}, {"ini_close", 0}, {"ini_read_string", 3},
      {"ini_read_real", 3}, {"ini_write_string", 3}, {"ini_write_real", 3}, {"ini_key_exists", 2},
      {"ini_section_exists", 1}, {"ini_key_delete", 2}, {"ini_section_delete", 1},
      {"http_post_string", 2}, {"http_get", 1}, {"http_get_file", 2}, {"http_request", 4},
      {"http_get_request_crossorigin", 0}, {"http_set_request_crossorigin", 1},
      {"json_encode", 1}, {"json_decode", 1}, {"zip_unzip", 2}, {"load_csv", 1}};
  ASSERT_EQ(expected.size(), 75u);
  // the_numb must equal 75, so a registration added or dropped anywhere fails here before the loop
  // walks both lists.
  ASSERT_EQ(the_numb, static_cast<int>(expected.size()));
  for (int i = 0; i < the_numb; ++i) {
    EXPECT_EQ(the_functions[i].name, expected[i].first);
    EXPECT_EQ(the_functions[i].argc, expected[i].second) << expected[i].first;
    // Only load_csv is registered with the flag set.
    EXPECT_EQ(the_functions[i].flag, expected[i].first == "load_csv" ? 1 : 0) << expected[i].first;
  }
}

TEST_F(FileFunctions, HttpEntriesGiveMinusOneUntilNetworkingReplacesThem) {
  int index = -1;
  // Looked up by name, so the test runs whichever routine is registered for http_get, not an F_
  // routine directly.
  ASSERT_TRUE(Code_Function_Find("http_get", &index));
  EXPECT_EQ(RealResult(the_functions[index].routine, {S("http://localhost/")}), -1);
}

TEST_F(FileFunctions, SlotsRunOutAfterThirtyOne) {
  // Binary and text handles come from separate tables, each giving out 1 to 31; text slot 0 serves
  // the oldest family, as OldestFamilyMapsNamesIntoTheAreas shows.
  CapturingConsole console(&rel_csol);
  for (int i = 1; i <= 31; ++i) {
    EXPECT_EQ(RealResult(F_FileBinOpen, {S(("b" + std::to_string(i)).c_str()), R(1)}), i);
    EXPECT_EQ(RealResult(F_FileTextOpenWrite, {S(("t" + std::to_string(i)).c_str())}), i);
  }
  EXPECT_EQ(RealResult(F_FileBinOpen, {S("one more"), R(1)}), -1);
  EXPECT_EQ(RealResult(F_FileTextSet, {S("one more")}), -1);
  // The binary open and F_FileTextSet report the same message when their table is full, hence it
  // appears twice.
  const std::string full = Displayed("Cannot open another file (maximum exceeded).");
  EXPECT_EQ(console.text, full + full);
  CallWith(F_FileBinClose, {R(7)});
  EXPECT_EQ(RealResult(F_FileBinOpen, {S("again"), R(1)}), 7);  // the lowest free slot
}

TEST_F(FileFunctions, BinaryFiles) {
  CapturingConsole console(&rel_csol);
  areas.WriteBundle("data.bin", std::string("\x01\x02\xFF", 3));
  // The mixed-case name still finds the bundle's data.bin, and the stored path uses the bundle's
  // own spelling.
  const double f = RealResult(F_FileBinOpen, {S("Data.bin"), R(0)});
  ASSERT_EQ(f, 1);
  EXPECT_EQ(std::string(g_BinFiles[1].path), areas.bundle() + "data.bin");
  EXPECT_EQ(RealResult(F_FileBinSize, {R(f)}), 3);
  EXPECT_EQ(RealResult(F_FileBinReadByte, {R(f)}), 1);
  EXPECT_EQ(RealResult(F_FileBinPosition, {R(f)}), 1);
  CallWith(F_FileBinWriteByte, {R(f), R(9)});  // mode 0: nothing happens, nothing is reported
  CallWith(F_FileBinSeek, {R(f), R(2)});
  EXPECT_EQ(RealResult(F_FileBinReadByte, {R(f)}), 255);
  EXPECT_EQ(console.text, "");
  // At the end of the 3-byte file the read gives 0 and reports once; the earlier reads at
  // positions 0 and 2 reported nothing.
  EXPECT_EQ(RealResult(F_FileBinReadByte, {R(f)}), 0);
  EXPECT_EQ(console.text, Displayed("Error reading byte."));
  CallWith(F_FileBinClose, {R(f)});
  EXPECT_FALSE(areas.SaveHas("Data.bin"));  // read-only: nothing written

  // Mode 2 reads the bundle's copy and writes it back to the save area.
  console.text.clear();
  // Mode 2 on a name found only in the bundle reads the bundle's bytes, and closing writes them,
  // with the change, to the save area.
  const double rw = RealResult(F_FileBinOpen, {S("data.bin"), R(2)});
  CallWith(F_FileBinSeek, {R(rw), R(3)});
  CallWith(F_FileBinWriteByte, {R(rw), R(0x141)});  // the low 8 bits
  EXPECT_EQ(RealResult(F_FileBinSize, {R(rw)}), 4);
  EXPECT_EQ(RealResult(F_FileBinPosition, {R(rw)}), 4);  // the size leaves the position
  CallWith(F_FileBinClose, {R(rw)});
  // 0x141 & 0xFF = 0x41, so the byte written at position 3 is \x41, growing the file from 3 to 4
  // bytes.
  EXPECT_EQ(areas.ReadSave("data.bin"), std::string("\x01\x02\xFF\x41", 4));

  // Rewrite empties the file and makes it write-only.
  const double w = RealResult(F_FileBinOpen, {S("data.bin"), R(2)});  // the save area's copy now
  EXPECT_EQ(std::string(g_BinFiles[static_cast<int>(w)].path), areas.save() + "data.bin");
  CallWith(F_FileBinRewrite, {R(w)});
  // After the rewrite the size is 0, a read reports the same error as reading past the end, and
  // the one byte written becomes the whole file.
  EXPECT_EQ(RealResult(F_FileBinSize, {R(w)}), 0);
  EXPECT_EQ(RealResult(F_FileBinReadByte, {R(w)}), 0);
  EXPECT_EQ(console.text, Displayed("Error reading byte."));
  CallWith(F_FileBinWriteByte, {R(w), R(7)});
  CallWith(F_FileBinClose, {R(w)});
  EXPECT_EQ(areas.ReadSave("data.bin"), "\x07");

  // Any other mode opens for reading and writing, and works as mode 2.
  const double other = RealResult(F_FileBinOpen, {S("data.bin"), R(5)});
  // Mode 5 is stored as 2; the read consumes byte 7, so the write of 8 lands at position 1 and the
  // file becomes two bytes.
  EXPECT_EQ(g_BinFiles[static_cast<int>(other)].mode, 2);
  EXPECT_EQ(RealResult(F_FileBinReadByte, {R(other)}), 7);
  CallWith(F_FileBinWriteByte, {R(other), R(8)});
  CallWith(F_FileBinClose, {R(other)});
  EXPECT_EQ(areas.ReadSave("data.bin"), "\x07\x08");
}

TEST_F(FileFunctions, BinaryMisuseReports) {
  CapturingConsole console(&rel_csol);
  CapturingConsole debug(&dbg_csol);
  EXPECT_EQ(RealResult(F_FileBinOpen, {S("missing.bin"), R(0)}), -1);
  // An open failure is logged on the debug console; the release console's expected text below
  // holds no open message.
  EXPECT_NE(debug.text.find("Error opening binary file missing.bin\n"), std::string::npos);
  EXPECT_EQ(RealResult(F_FileBinOpen, {S("../outside.bin"), R(1)}), -1);  // refused names open nothing
  // Handle 0, the never-opened 1, the out-of-range 32 and -1 are all handled alike: position
  // answers -999, and each of the seven calls reports once.
  for (double handle : {0.0, 1.0, 32.0, -1.0}) {
    EXPECT_EQ(RealResult(F_FileBinPosition, {R(handle)}), -999);
    CallWith(F_FileBinSize, {R(handle)});
    CallWith(F_FileBinSeek, {R(handle), R(0)});
    CallWith(F_FileBinReadByte, {R(handle)});
    CallWith(F_FileBinWriteByte, {R(handle), R(0)});
    CallWith(F_FileBinRewrite, {R(handle)});
    CallWith(F_FileBinClose, {R(handle)});
  }
  const std::string closed = Displayed("File is not opened.");
  // Per handle: five "File is not opened." lines (position, size, seek, read byte, write byte),
  // then the rewrite and close messages; four handles repeat the block.
  const std::string once = closed + closed + closed + closed + closed +
                           Displayed("Trying to rewrite unopened file.") +
                           Displayed("Trying to close unopened file.");
  EXPECT_EQ(console.text, once + once + once + once);
}

TEST_F(FileFunctions, TextFilesReadLinesAndNumbers) {
  areas.WriteBundle("lines.txt", "first line\r\n  2.5x\r\nlast");
  const double f = RealResult(F_FileTextOpenRead, {S("Lines.TXT")});
  ASSERT_EQ(f, 1);
  EXPECT_EQ(RealResult(F_FileTextEoln, {R(f)}), 0);
  // The string read stops before the line end, so eoln turns 1 only after it; readln then returns
  // the rest of the line with its \r\n.
  EXPECT_EQ(TextResult(F_FileTextReadString, {R(f)}), "first line");
  EXPECT_EQ(RealResult(F_FileTextEoln, {R(f)}), 1);
  EXPECT_EQ(TextResult(F_FileTextReadLn, {R(f)}), "\r\n");
  // The real read skips the two leading spaces and stops at the x, which the next readln returns
  // with the line end.
  EXPECT_EQ(RealResult(F_FileTextReadReal, {R(f)}), 2.5);
  EXPECT_EQ(TextResult(F_FileTextReadLn, {R(f)}), "x\r\n");
  // "last" holds no number, so the result is 0 and nothing is consumed: the next string read still
  // returns "last".
  EXPECT_EQ(RealResult(F_FileTextReadReal, {R(f)}), 0);  // no number
  EXPECT_EQ(RealResult(F_FileTextEof, {R(f)}), 0);
  EXPECT_EQ(TextResult(F_FileTextReadString, {R(f)}), "last");
  EXPECT_EQ(RealResult(F_FileTextEof, {R(f)}), 1);
  EXPECT_EQ(TextResult(F_FileTextReadString, {R(f)}), "");
  EXPECT_EQ(TextResult(F_FileTextReadLn, {R(f)}), "");
  CallWith(F_FileTextClose, {R(f)});
  // Closing frees the slot by setting its status to 0.
  EXPECT_EQ(g_TextFiles[1].status, 0);

  // A 0xFF byte ends a read like the end of the file; a byte-order mark is skipped.
  areas.WriteSave("ff.txt",
                  "\xEF\xBB\xBF"
                  "ab\xFF"
                  "cd");
  const double g = RealResult(F_FileTextOpenRead, {S("ff.txt")});
  // The byte-order mark is not returned, the string read ends at 0xFF, and the line read then
  // returns the bytes after it.
  EXPECT_EQ(TextResult(F_FileTextReadString, {R(g)}), "ab");
  EXPECT_EQ(TextResult(F_FileTextReadLn, {R(g)}), "cd");
  CallWith(F_FileTextClose, {R(g)});
}

TEST_F(FileFunctions, TextFilesPreferTheSaveAreaAndCopyForAppending) {
  areas.WriteBundle("log.txt", "bundle\r\n");
  areas.WriteBundle("both.txt", "bundle");
  areas.WriteSave("both.txt", "save");
  const double f = RealResult(F_FileTextOpenRead, {S("both.txt")});
  EXPECT_EQ(TextResult(F_FileTextReadString, {R(f)}), "save");
  CallWith(F_FileTextClose, {R(f)});

  const double a = RealResult(F_FileTextOpenAppend, {S("log.txt")});
  ASSERT_GE(a, 1);
  // Append has status 2: the bundle's contents are copied into the save area and the write follows
  // them there, while the bundle's file keeps its bytes.
  EXPECT_EQ(g_TextFiles[static_cast<int>(a)].status, 2);
  CallWith(F_FileTextWriteString, {R(a), S("more\n")});
  CallWith(F_FileTextClose, {R(a)});
  // The "\n" written is stored as "\r\n".
  EXPECT_EQ(areas.ReadSave("log.txt"), "bundle\r\nmore\r\n");
  EXPECT_EQ(ReadFileBytes(areas.bundle() + "log.txt"), "bundle\r\n");
}

TEST_F(FileFunctions, TextFilesWrite) {
  const double f = RealResult(F_FileTextOpenWrite, {S("Out Dir/Result.txt")});
  CallWith(F_FileTextWriteReal, {R(f), R(0.5)});
  CallWith(F_FileTextWriteReal, {R(f), R(1234567)});
  CallWith(F_FileTextWriteLn, {R(f)});
  CallWith(F_FileTextWriteString, {R(f), S("a\nb")});
  // Nothing reaches the save area before close; the text, in a file under Out Dir, appears only
  // after it.
  EXPECT_FALSE(areas.SaveHas("Out Dir/Result.txt"));
  CallWith(F_FileTextClose, {R(f)});
  // Each real is written with six significant digits and a trailing space, so 0.5 gives "0.5 " and
  // 1234567 gives "1.23457e+06 "; writeln adds \r\n, and the \n inside "a\nb" becomes \r\n.
  EXPECT_EQ(areas.ReadSave("Out Dir/Result.txt"), "0.5 1.23457e+06 \r\na\r\nb");

  // "w" starts empty.
  const double again = RealResult(F_FileTextOpenWrite, {S("Out Dir/Result.txt")});
  CallWith(F_FileTextClose, {R(again)});
  EXPECT_EQ(areas.ReadSave("Out Dir/Result.txt"), "");
}

TEST_F(FileFunctions, TextFromStringAndMisuse) {
  CapturingConsole console(&rel_csol);
  CapturingConsole debug(&dbg_csol);
  const double f = RealResult(F_FileTextSet, {S("one\ntwo")});
  ASSERT_EQ(f, 1);
  // A file opened from a string takes text slot 1 under the fixed name FileFromString and is
  // read-only.
  EXPECT_STREQ(g_TextFiles[1].name, "FileFromString");
  EXPECT_EQ(TextResult(F_FileTextReadString, {R(f)}), "one");
  CallWith(F_FileTextWriteString, {R(f), S("x")});
  EXPECT_EQ(console.text, Displayed("File not opened for writing."));
  console.text.clear();

  EXPECT_EQ(RealResult(F_FileTextSet, {R(5)}), -1);
  EXPECT_EQ(RealResult(F_FileTextOpenRead, {S("absent.txt")}), -1);
  // Both failures give -1 and log only to the debug console; the release console, cleared just
  // before, gets none of their messages.
  EXPECT_EQ(debug.text, "ERROR!!! :: wrong type for filename\nERROR!!! :: Failed to open file: absent.txt\n");

  const double w = RealResult(F_FileTextOpenWrite, {S("w.txt")});
  // Five reads on three handles give fifteen identical reports: the write-only w, the unused 0 and
  // the free slot 31 all count as not opened for reading.
  for (double handle : {w, 0.0, 31.0}) {
    CallWith(F_FileTextEof, {R(handle)});
    CallWith(F_FileTextEoln, {R(handle)});
    CallWith(F_FileTextReadString, {R(handle)});
    CallWith(F_FileTextReadReal, {R(handle)});
    CallWith(F_FileTextReadLn, {R(handle)});
  }
  const std::string reading = Displayed("File is not opened for reading.");
  std::string expected;
  for (int i = 0; i < 15; ++i) expected += reading;
  EXPECT_EQ(console.text, expected);
  console.text.clear();
  CallWith(F_FileTextWriteLn, {R(f)});
  // Close reports for 0 and 32 but not for the free slot 30, unlike the reads above, which
  // reported for the free slot 31.
  CallWith(F_FileTextClose, {R(0)});
  CallWith(F_FileTextClose, {R(32)});
  CallWith(F_FileTextClose, {R(30)});  // a free slot in range: nothing to report
  EXPECT_EQ(console.text, Displayed("File not opened for writing.") +
                              Displayed("Trying to close text file that has not been opened.") +
                              Displayed("Trying to close text file that has not been opened."));
}

TEST_F(FileFunctions, OldestFamilyMapsNamesIntoTheAreas) {
  CapturingConsole console(&rel_csol);
  // The oldest family keeps one implicit file in text slot 0, so its calls take no handle.
  CallWith(F_FileOpenWrite, {S("legacy.txt")});
  CallWith(F_FileWriteString, {S("word")});
  CallWith(F_FileWriteReal, {R(0.5)});
  CallWith(F_FileWriteLn, {});
  CallWith(F_FileWriteString, {S("12.25 rest\nline two\n")});
  CallWith(F_FileClose, {});
  // The real is padded to ten characters with four decimals, "    0.5000", and writeln adds a bare
  // \n, not the text family's \r\n.
  EXPECT_EQ(areas.ReadSave("legacy.txt"), "word    0.5000\n12.25 rest\nline two\n");

  CallWith(F_FileOpenAppend, {S("legacy.txt")});
  CallWith(F_FileWriteString, {S("tail")});
  CallWith(F_FileClose, {});

  CallWith(F_FileOpenRead, {S("legacy.txt")});  // found in the save area
  // The string read returns the whole first line, padding included, so the real read starts on the
  // second line.
  EXPECT_EQ(TextResult(F_FileReadString, {}), "word    0.5000");
  EXPECT_EQ(RealResult(F_FileReadReal, {}), 12.25);
  EXPECT_EQ(TextResult(F_FileReadLn, {}), " rest\n");
  EXPECT_EQ(RealResult(F_FileReadReal, {}), -999);  // no number: no result
  EXPECT_EQ(TextResult(F_FileReadLn, {}), "line two\n");
  EXPECT_EQ(RealResult(F_FileEof, {}), 0);
  EXPECT_EQ(TextResult(F_FileReadString, {}), "tail");
  EXPECT_EQ(RealResult(F_FileEof, {}), 1);
  // Writing while opened for reading reports; the close after it adds nothing to the console.
  CallWith(F_FileWriteString, {S("x")});
  CallWith(F_FileClose, {});
  EXPECT_EQ(console.text, Displayed("File not opened for writing."));
  console.text.clear();

  CallWith(F_FileOpenRead, {S("nowhere.txt")});
  EXPECT_EQ(g_TextFiles[0].status, 0);
  CallWith(F_FileEof, {});
  CallWith(F_FileReadString, {});
  CallWith(F_FileReadReal, {});
  CallWith(F_FileReadLn, {});
  CallWith(F_FileWriteReal, {R(1)});
  CallWith(F_FileWriteLn, {});
  CallWith(F_FileOpenWrite, {R(3)});
  CallWith(F_FileOpenAppend, {R(3)});
  const std::string notReading = Displayed("File not opened for reading.");
  const std::string notWriting = Displayed("File not opened for writing.");
  // Eof uses the wording "File is not opened for reading." while the three reads use "File not
  // opened for reading."; a real in place of a name makes each open fail with its own message.
  EXPECT_EQ(console.text, Displayed("File is not opened for reading.") + notReading + notReading +
                              notReading + notWriting + notWriting +
                              Displayed("Error opening file for writing.") +
                              Displayed("Error opening file for appending."));
}

TEST_F(FileFunctions, ShutdownWritesBinaryFilesBackButNotTextFiles) {
  // A binary file left open is written back at shutdown, so byte 65 reaches the save area as "A";
  // the text file's write is lost, since text contents reach the save area only on close, and both
  // slots end closed.
  const double b = RealResult(F_FileBinOpen, {S("left open.bin"), R(1)});
  CallWith(F_FileBinWriteByte, {R(b), R(65)});
  const double t = RealResult(F_FileTextOpenWrite, {S("left open.txt")});
  CallWith(F_FileTextWriteString, {R(t), S("lost")});
  FINALIZE_Function_File();
  EXPECT_EQ(areas.ReadSave("left open.bin"), "A");
  EXPECT_FALSE(areas.SaveHas("left open.txt"));
  EXPECT_EQ(g_BinFiles[1].status, 0);
  EXPECT_EQ(g_TextFiles[1].status, 0);
}
