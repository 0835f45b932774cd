// JPEG decoding: grey and RGB pixels, damaged and truncated files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/memory_manager.h"
#include "gfx/image_jpeg.h"
#include "support/image_fixtures.h"
#include "support/allocation_bound.h"
#include "support/recording_console.h"

namespace {

// Flat images survive quality-100 compression within a level or two.
void ExpectNear(uint32_t word, int r, int g, int b, int a) {
  EXPECT_NEAR(static_cast<int>(word & 0xFF), r, 2);
  EXPECT_NEAR(static_cast<int>(word >> 8 & 0xFF), g, 2);
  EXPECT_NEAR(static_cast<int>(word >> 16 & 0xFF), b, 2);
  EXPECT_EQ(static_cast<int>(word >> 24), a);
}

}  // namespace

TEST(JpegRead, GreyAndRgbAreOpaqueAndFourComponentsAreCopied) {
  const std::string grey = fixtures::MakeJpeg(8, 8, 1, std::vector<uint8_t>(64, 77));
  int w = 0;
  int h = 0;
  unsigned char* pixels = ReadJPEGFile(grey.data(), static_cast<int>(grey.size()), &w, &h, false);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 8);
  for (uint32_t word : fixtures::Words(pixels, w, h)) ExpectNear(word, 77, 77, 77, 255);
  MemoryManager::Free(pixels);

  std::vector<uint8_t> rgb;
  for (int i = 0; i < 16 * 8; ++i) rgb.insert(rgb.end(), {200, 40, 90});
  const std::string colour = fixtures::MakeJpeg(16, 8, 3, rgb);
  pixels = ReadJPEGFile(colour.data(), static_cast<int>(colour.size()), &w, &h, false);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(w, 16);
  for (uint32_t word : fixtures::Words(pixels, w, h)) ExpectNear(word, 200, 40, 90, 255);
  MemoryManager::Free(pixels);

  // Four components arrive as they are stored, the fourth in the alpha byte.
  std::vector<uint8_t> cmyk;
  for (int i = 0; i < 8 * 8; ++i) cmyk.insert(cmyk.end(), {10, 120, 230, 60});
  const std::string four = fixtures::MakeJpeg(8, 8, 4, cmyk);
  pixels = ReadJPEGFile(four.data(), static_cast<int>(four.size()), &w, &h, false);
  ASSERT_NE(pixels, nullptr);
  const uint32_t first = fixtures::Words(pixels, w, h)[0];
  ExpectNear(first & 0x00FFFFFFu, 10, 120, 230, 0);
  EXPECT_NEAR(static_cast<int>(first >> 24), 60, 2);
  MemoryManager::Free(pixels);
}

TEST(JpegRead, DamagedAndTruncatedFilesGiveNull) {
  ConsoleRecording console;
  std::vector<uint8_t> rgb(3 * 16 * 16);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7);
  const std::string file = fixtures::MakeJpeg(16, 16, 3, rgb);

  std::string damaged = file;
  damaged[1] = 0x00;  // no start-of-image marker
  std::string noFrame = file;  // the frame header names a coding process the library does not decode
  std::string noRows = file;   // a frame of height 0
  for (size_t i = 2; i + 8 < file.size(); ++i)
    if (static_cast<uint8_t>(file[i]) == 0xFF && static_cast<uint8_t>(file[i + 1]) == 0xC0) {
      noFrame[i + 1] = static_cast<char>(0xCF);
      noRows[i + 5] = 0;
      noRows[i + 6] = 0;
      break;
    }
  // A file cut anywhere, down to the last byte of its end-of-image marker, ends the read early.
  const std::vector<std::string> bad = {damaged,          noFrame,           noRows, "not a jpeg", file.substr(0, 2),
                                        file.substr(0, 300), file.substr(0, file.size() / 2), file.substr(0, file.size() - 1)};
  for (const std::string& data : bad) {
    std::vector<char> exact(data.begin(), data.end());  // exactly sized, so ASan sees reads past it
    int w = -7;
    int h = -7;
    EXPECT_EQ(ReadJPEGFile(exact.data(), static_cast<int>(exact.size()), &w, &h, false), nullptr) << data.size();
    EXPECT_EQ(w, -7);
  }
}

TEST(JpegRead, DimensionsTheDataCannotFillGiveNullBeforeAnyPixelBuffer) {
  // 20000 x 20000 declared in a file of a few hundred bytes: at one bit a block at least, the data could fill
  // at most 512 pixels a byte, so the read is refused at the header (before, a 1.6 GB output was made and
  // 20000 rows decoded from the missing data before the truncation was noticed).
  ConsoleRecording console;
  const std::string file = fixtures::MakeJpeg(16, 16, 1, std::vector<uint8_t>(256, 90));
  std::string huge = file;
  for (size_t i = 2; i + 8 < file.size(); ++i)
    if (static_cast<uint8_t>(file[i]) == 0xFF && static_cast<uint8_t>(file[i + 1]) == 0xC0) {
      for (size_t at : {i + 5, i + 7}) {  // height, then width, big-endian
        huge[at] = static_cast<char>(0x4E);
        huge[at + 1] = static_cast<char>(0x20);
      }
      break;
    }
  ASSERT_NE(huge, file);
  int w = -7, h = -7;
  EXPECT_EQ(ReadJPEGFile(huge.data(), static_cast<int>(huge.size()), &w, &h, false), nullptr);
  EXPECT_EQ(w, -7);
  // The undamaged file still reads.
  unsigned char* pixels = ReadJPEGFile(file.data(), static_cast<int>(file.size()), &w, &h, false);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(w, 16);
  MemoryManager::Free(pixels);
}

TEST(JpegRead, AMultiScanPictureLargerThanTheReaderTakesIsRefusedBeforeItIsDecoded) {
  // 65500 x 8200 grey pixels would need 2^31 + 0.9 MB colour bytes; the file is long enough for the
  // pixels-a-byte rule, so only the size limit refuses it. Before, the whole multi-scan picture (1 GB of
  // coefficients) was allocated and decoded before the limit was checked.
  const std::string small = fixtures::MakeJpeg(16, 16, 1, std::vector<uint8_t>(256, 90), true);
  std::string file = small;
  size_t frame = 0;
  for (size_t i = 2; i + 8 < file.size() && frame == 0; ++i)
    if (static_cast<uint8_t>(file[i]) == 0xFF && static_cast<uint8_t>(file[i + 1]) == 0xC2) frame = i;
  ASSERT_NE(frame, 0u);
  const uint8_t size[4] = {0x20, 0x08, 0xFF, 0xDC};  // height 8200, width 65500, big-endian
  for (int k = 0; k < 4; ++k) file[frame + 5 + k] = static_cast<char>(size[k]);
  file.append(1100000, '\0');
  const int status = RunWithAllocationBound(256u << 20, [&] {
    ConsoleRecording console;
    int w = -7, h = -7;
    EXPECT_EQ(ReadJPEGFile(file.data(), static_cast<int>(file.size()), &w, &h, false), nullptr);
    EXPECT_EQ(w, -7);
  });
  EXPECT_EQ(status, 0);
  // The same picture at its own size still reads.
  int w = 0, h = 0;
  unsigned char* pixels = ReadJPEGFile(small.data(), static_cast<int>(small.size()), &w, &h, false);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(w, 16);
  for (uint32_t word : fixtures::Words(pixels, w, h)) ExpectNear(word, 90, 90, 90, 255);
  MemoryManager::Free(pixels);
}
