// PNG encoding into the save area and straight to a path.
#include <gtest/gtest.h>

#include <vector>

#include "core/memory_manager.h"
#include "gfx/bitmap32.h"
#include "gfx/image_png_read.h"
#include "gfx/image_png_write.h"
#include "support/image_fixtures.h"
#include "support/file_areas.h"
#include "support/recording_console.h"

using fixtures::Word;

namespace {

// Decodes a PNG held in a string with ReadPNGFile and copies it out as one 32-bit word per pixel,
// so tests can compare plain vectors. The decoder's buffer is released before returning, so only
// the copied words outlive the call.
std::vector<uint32_t> DecodeWords(const std::string& file, int* width, int* height) {
  unsigned char* pixels = ReadPNGFile(file.data(), static_cast<int>(file.size()), width, height, false);
  // A failed decode gives an empty vector rather than touching a null buffer, so the caller's
  // comparison fails cleanly.
  std::vector<uint32_t> words = pixels != nullptr ? fixtures::Words(pixels, *width, *height) : std::vector<uint32_t>{};
  MemoryManager::Free(pixels);
  return words;
}

}  // namespace

// The name is relative and has two folder levels, one with a space in it, so the write has to
// create both folders inside the save area.
TEST(PngWrite, WritesIntoTheSaveAreaCreatingFolders) {
  FileAreas areas;
  const uint32_t pixel = Word(1, 2, 3, 4);
  ASSERT_TRUE(WritePNG32("shots/day 1/one.png", &pixel, 1, 1));
  const std::string file = areas.ReadSave("shots/day 1/one.png");
  ASSERT_GT(file.size(), 8u);
  EXPECT_EQ(file.substr(1, 3), "PNG");
  // Offset 24 is 8 signature bytes, 4 length bytes, 4 chunk-type bytes, 4 width bytes and 4 height
  // bytes, which lands on the header chunk's bit depth; offset 25 is its colour type.
  EXPECT_EQ(static_cast<unsigned char>(file[24]), 8);  // bit depth
  EXPECT_EQ(static_cast<unsigned char>(file[25]), 6);  // colour type RGBA
  int w = 0;
  int h = 0;
  EXPECT_EQ(DecodeWords(file, &w, &h), (std::vector<uint32_t>{pixel}));
  EXPECT_EQ(w, 1);
  EXPECT_EQ(h, 1);
}

TEST(PngWrite, RoundTripsRowsInOrder) {
  FileAreas areas;
  std::vector<uint32_t> pixels;
  // Each channel changes with i (for example i = 11 gives 11, 110, 244, 220, all within a byte),
  // so a swapped, flipped or shifted row would fail the round trip.
  for (uint32_t i = 0; i < 12; ++i) pixels.push_back(Word(i, 10 * i, 255 - i, 20 * i));
  ASSERT_TRUE(WritePNG32("block.png", pixels.data(), 4, 3));
  int w = 0;
  int h = 0;
  EXPECT_EQ(DecodeWords(areas.ReadSave("block.png"), &w, &h), pixels);
}

TEST(PngWrite, NamesThatCannotBeWrittenGiveFalse) {
  FileAreas areas;
  const uint32_t pixel = 0xFFFFFFFFu;
  // Writing taken/keep.txt makes "taken" a folder, so a file of that name cannot be created.
  areas.WriteSave("taken/keep.txt", "x");
  EXPECT_FALSE(WritePNG32("taken", &pixel, 1, 1));  // a folder of that name
  EXPECT_FALSE(WritePNG32("/not/in/any/area.png", &pixel, 1, 1));  // refused by the file layer
  EXPECT_FALSE(WritePNG32("empty.png", &pixel, 0, 1));
  // A zero-width image is refused before anything reaches the disk.
  EXPECT_FALSE(areas.SaveHas("empty.png"));
}

// SaveToFile takes a full path instead of a name inside the save area, and it does not create
// missing folders.
TEST(PngWrite, BitmapSavesStraightToThePath) {
  FileAreas areas;
  // The 0x00FF00 fill decodes as green with alpha 255, so the unset top byte does not come out as
  // transparent.
  CBitmap32 bitmap(2, 1, 0x00FF00u);
  const std::string path = areas.root() + "/direct.png";
  ASSERT_TRUE(bitmap.SaveToFile(path.c_str()));
  int w = 0;
  int h = 0;
  EXPECT_EQ(DecodeWords(ReadFileBytes(path), &w, &h),
            (std::vector<uint32_t>{Word(0, 255, 0, 255), Word(0, 255, 0, 255)}));

  // Recording starts only after the successful save, so the one expected message is the failure's,
  // and it carries the path exactly as it was passed.
  ConsoleRecording console;
  const std::string bad = areas.root() + "/missing/folder/x.png";
  EXPECT_FALSE(bitmap.SaveToFile(bad.c_str()));
  EXPECT_EQ(console.debug.All(), "[write_png_file] File " + bad + " could not be opened for writing\n");
}
