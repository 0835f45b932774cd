// QJFILE: whole files in memory, read at open and written back to the save area at close.
#include <gtest/gtest.h>

#include <string>

#include "data/buffer.h"
#include "data/load_save.h"
#include "support/file_areas.h"

namespace {

// Each test gets fresh bundle and save areas. Contents stops at the used size, not the capacity,
// so grown space never shows.
class BufferedFile : public testing::Test {
 protected:
  // Every byte of an open file, from the start to the end of its data.
  static std::string Contents(QJFILE* f) {
    return std::string(reinterpret_cast<char*>(f->buffer->m_pData),
                       static_cast<size_t>(f->buffer->m_UsedSize));
  }
  FileAreas areas;
};

}  // namespace

// Only "rt" skips the three-byte mark and leaves the position at 3; "r" and "rb" start at 0, and a
// two-byte prefix of the mark is not skipped.
TEST_F(BufferedFile, ByteOrderMarkIsSkippedOnlyInTextMode) {
  areas.WriteSave("bom.txt", "\xEF\xBB\xBFhi");
  areas.WriteSave("short.txt", "\xEF\xBB");
  struct Case {
    const char* name;
    const char* mode;
    int position;
  };
  for (Case c : {Case{"bom.txt", "rt", 3}, Case{"bom.txt", "r", 0}, Case{"bom.txt", "rb", 0},
                 Case{"short.txt", "rt", 0}}) {
    QJFILE* f = LoadSave::fopen(c.name, c.mode);
    ASSERT_NE(f, nullptr) << c.name << " " << c.mode;
    EXPECT_EQ(LoadSave::ftell(f), c.position) << c.name << " " << c.mode;
    EXPECT_EQ(f->text, c.mode[1] == 't');
    LoadSave::fclose(f);
  }
}

TEST_F(BufferedFile, ModesDecideContentsAndPosition) {
  struct Case {
    const char* mode;
    const char* contents;
    int position;
    const char* afterWritingX;
  };
  // w and wb+ empty the file; a and a+ keep "old" and start at its end, so X appends; r+ and rw
  // keep it and start at 0, so X overwrites to give "Xld".
  for (Case c : {Case{"w", "", 0, "X"}, Case{"wb+", "", 0, "X"}, Case{"a", "old", 3, "oldX"},
                 Case{"a+", "old", 3, "oldX"}, Case{"r+", "old", 0, "Xld"}, Case{"rw", "old", 0, "Xld"}}) {
    areas.WriteSave("f.txt", "old");
    QJFILE* f = LoadSave::fopen("f.txt", c.mode);
    ASSERT_NE(f, nullptr) << c.mode;
    EXPECT_EQ(Contents(f), c.contents) << c.mode;
    EXPECT_EQ(LoadSave::ftell(f), c.position) << c.mode;
    EXPECT_TRUE(f->write);
    EXPECT_STREQ(f->path, "f.txt");
    LoadSave::fwrite("X", 1, 1, f);
    LoadSave::fclose(f);
    EXPECT_EQ(areas.ReadSave("f.txt"), c.afterWritingX) << c.mode;
  }
  // Read-only modes on a missing file give null, while r+ below makes an empty one.
  EXPECT_EQ(LoadSave::fopen("missing.txt", "r"), nullptr);
  EXPECT_EQ(LoadSave::fopen("missing.txt", "rb"), nullptr);
  QJFILE* created = LoadSave::fopen("missing.txt", "r+");
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(Contents(created), "");
  LoadSave::fclose(created);
}

TEST_F(BufferedFile, NothingReachesDiskBeforeCloseAndReadersWriteNothing) {
  QJFILE* f = LoadSave::fopen("Notes/Day 1.txt", "w");
  LoadSave::fputs(f, "a\nb\r\nc");
  // The file lives in memory until fclose writes it, with its lone line feed turned into CR LF.
  EXPECT_FALSE(areas.SaveHas("Notes/Day 1.txt"));
  LoadSave::fclose(f);
  EXPECT_EQ(areas.ReadSave("Notes/Day 1.txt"), "a\r\nb\r\nc");

  QJFILE* reader = LoadSave::fopen("Notes/Day 1.txt", "r");
  // A reader has no path and no write flag, so its in-memory write below is dropped at close and
  // the outside change survives.
  EXPECT_EQ(reader->path, nullptr);
  EXPECT_FALSE(reader->write);
  LoadSave::fwrite("zzz", 1, 3, reader);  // in memory only
  areas.WriteSave("Notes/Day 1.txt", "changed");
  LoadSave::fclose(reader);
  EXPECT_EQ(areas.ReadSave("Notes/Day 1.txt"), "changed");
}

TEST_F(BufferedFile, PutsTurnsLoneLineFeedsIntoCarriageReturnLineFeed) {
  struct Case {
    const char* text;
    const char* stored;
    int written;
  };
  // The count is bytes stored: "a\nb\r\nc" has 6 characters, and its one lone line feed gains a
  // carriage return for 7; an existing CR LF is not doubled.
  for (Case c : {Case{"a\nb\r\nc", "a\r\nb\r\nc", 7}, Case{"\n", "\r\n", 2}, Case{"\r\n\n", "\r\n\r\n", 4},
                 Case{"", "", 0}}) {
    QJFILE* f = LoadSave::fopen("p.txt", "w");
    EXPECT_EQ(LoadSave::fputs(f, c.text), c.written);
    EXPECT_EQ(Contents(f), c.stored);
    LoadSave::fclose(f);
  }
}

TEST_F(BufferedFile, FileInBothAreasIsReadFromTheBundle) {
  areas.WriteBundle("both.txt", "bundle");
  areas.WriteSave("both.txt", "save");
  QJFILE* f = LoadSave::fopen("both.txt", "r");
  EXPECT_EQ(Contents(f), "bundle");
  LoadSave::fclose(f);
  areas.WriteSave("only_save.txt", "save");
  f = LoadSave::fopen("only_save.txt", "r");
  EXPECT_EQ(Contents(f), "save");
  LoadSave::fclose(f);
}

TEST_F(BufferedFile, ReadingBytesNumbersAndLineEnds) {
  areas.WriteSave("b.bin", std::string("\xFF\x80\x7F\r", 4));
  QJFILE* f = LoadSave::fopen("b.bin", "rb");
  EXPECT_FALSE(LoadSave::qjfeoln(f));
  EXPECT_EQ(LoadSave::fgetc(f), -1);  // 0xFF reads like the end
  // Bytes come back signed: 0x80 is -128 and 0x7F is 127, so 0xFF reads as the -1 end value.
  EXPECT_EQ(LoadSave::fgetc(f), -128);
  EXPECT_EQ(LoadSave::fgetc(f), 127);
  // qjfeoln is true here because the next byte is the carriage return at position 3.
  EXPECT_TRUE(LoadSave::qjfeoln(f));
  EXPECT_EQ(LoadSave::ftell(f), 3);
  EXPECT_EQ(LoadSave::fgetc(f), '\r');
  EXPECT_TRUE(LoadSave::qjfeof(f));
  EXPECT_TRUE(LoadSave::qjfeoln(f));
  EXPECT_EQ(LoadSave::fgetc(f), -1);
  EXPECT_EQ(LoadSave::ftell(f), 5);  // the end still advances
  LoadSave::fclose(f);

  // freadreal returns the length of the number alone, not the skipped spaces: "  2.5" gives 3,
  // "1e3" 3, "-.5e-1" 6 and hex "0x10" 4 with value 16. On no number it returns 0 and stores 0.
  areas.WriteSave("n.txt", "  2.5x 1e3\n-.5e-1;0x10 nope");
  f = LoadSave::fopen("n.txt", "r");
  double v = -1;
  EXPECT_EQ(LoadSave::freadreal(f, &v), 3);
  EXPECT_EQ(v, 2.5);
  EXPECT_EQ(LoadSave::fgetc(f), 'x');
  EXPECT_EQ(LoadSave::freadreal(f, &v), 3);
  EXPECT_EQ(v, 1000);
  EXPECT_EQ(LoadSave::freadreal(f, &v), 6);
  EXPECT_EQ(v, -0.05);
  LoadSave::fgetc(f);
  EXPECT_EQ(LoadSave::freadreal(f, &v), 4);
  EXPECT_EQ(v, 16);
  EXPECT_EQ(LoadSave::freadreal(f, &v), 0);  // "nope" is no number
  EXPECT_EQ(v, 0);
  LoadSave::fclose(f);

  // A number at the very end of the data is read without looking past it.
  areas.WriteSave("end.txt", "12");
  f = LoadSave::fopen("end.txt", "r");
  EXPECT_EQ(LoadSave::freadreal(f, &v), 2);
  EXPECT_EQ(v, 12);
  EXPECT_TRUE(LoadSave::qjfeof(f));
  LoadSave::fclose(f);
}

TEST_F(BufferedFile, SeekTellReadAndWrite) {
  QJFILE* f = LoadSave::fopen("s.bin", "wb");
  EXPECT_EQ(LoadSave::fwrite("0123456789", 1, 10, f), 10);
  EXPECT_EQ(LoadSave::fwrite("ab", 2, 1, f), 2);
  // Whence 0 counts from the start, 1 from the current position and 2 back from the end: 12 − 2 =
  // 10, 10 − 4 = 6, and a seek before the start stops at 0.
  EXPECT_EQ(LoadSave::fseek(f, 0, 2), 12);  // the end of the data, not of the grown capacity
  EXPECT_EQ(LoadSave::fseek(f, 2, 2), 10);
  EXPECT_EQ(LoadSave::fseek(f, -4, 1), 6);
  EXPECT_EQ(LoadSave::fseek(f, -40, 1), 0);
  EXPECT_EQ(LoadSave::fseek(f, 5, 9), 0);  // unknown whence
  EXPECT_EQ(LoadSave::fseek(f, 3, 0), 3);
  char out[16] = {};
  // Two items of 2 bytes from position 3 give 6 bytes; the next read finds only 3 left at 9.
  EXPECT_EQ(LoadSave::fread(out, 2, 3, f), 6);
  EXPECT_STREQ(out, "345678");
  EXPECT_EQ(LoadSave::fread(out, 1, 16, f), 3);
  EXPECT_EQ(LoadSave::fread(out, 1, 1, f), 0);
  LoadSave::fseek(f, 14, 0);
  LoadSave::fwrite("Z", 1, 1, f);  // past the end: the gap is zero
  LoadSave::fclose(f);
  // The saved file is 15 bytes: the 12 written bytes, the two-byte zero gap and Z.
  EXPECT_EQ(areas.ReadSave("s.bin"), std::string("0123456789ab\0\0Z", 15));
}
