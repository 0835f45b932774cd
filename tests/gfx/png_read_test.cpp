// PNG decoding: every format to 8-bit RGBA, transparency, halving by the texture scale, failures.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "core/memory_manager.h"
#include "gfx/image_png_read.h"
#include "support/image_fixtures.h"
#include "support/allocation_bound.h"
#include "support/recording_console.h"

using fixtures::Word;

namespace {

// Copies of the decoded pixels, so the buffer can be freed inside Decode; ok is false when the
// read returned null.
struct Decoded {
  std::vector<uint32_t> words;
  int width = 0;
  int height = 0;
  bool ok = false;
};

// allowHalf lets the reader halve the picture as g_TextureScale asks.
Decoded Decode(const std::string& file, bool allowHalf = false) {
  Decoded d;
  unsigned char* pixels = ReadPNGFile(file.data(), static_cast<int>(file.size()), &d.width, &d.height, allowHalf);
  d.ok = pixels != nullptr;
  if (d.ok) d.words = fixtures::Words(pixels, d.width, d.height);
  MemoryManager::Free(pixels);
  return d;
}

class TextureScale : public testing::Test {
 protected:
  // Resets the global in the destructor, which runs even when an ASSERT ends the test early, so
  // later tests see scale 1.
  ~TextureScale() override { g_TextureScale = 1; }
};

std::string Gradient(int width, int height) {
  std::vector<uint8_t> rgba;
  // Red is x, green y and blue x + y, each cut to a byte; alpha is opaque.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) rgba.insert(rgba.end(), {uint8_t(x), uint8_t(y), uint8_t(x + y), 255});
  return fixtures::MakeRgbaPng(width, height, rgba);
}

}  // namespace

TEST(PngRead, EveryFormatArrivesAsEightBitRgba) {
  struct Case {
    const char* name;
    fixtures::PngLayout layout;
    std::vector<uint32_t> expected;
  };
  std::vector<Case> cases;
  {
    fixtures::PngLayout s;  // palette with per-entry alpha (two entries carry alpha, the third none)
    s.width = 3;
    s.colourType = PNG_COLOR_TYPE_PALETTE;
    s.palette = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    // Two alpha entries for three palette entries: the third has none and decodes opaque.
    s.paletteAlpha = {0, 128};
    s.rows = {0, 1, 2};
    cases.push_back({"palette+tRNS", s, {Word(10, 20, 30, 0), Word(40, 50, 60, 128), Word(70, 80, 90, 255)}});
    s.paletteAlpha.clear();
    cases.push_back({"palette", s, {Word(10, 20, 30, 255), Word(40, 50, 60, 255), Word(70, 80, 90, 255)}});
  }
  {
    fixtures::PngLayout s;
    s.width = 2;
    s.colourType = PNG_COLOR_TYPE_GRAY;
    s.rows = {7, 200};
    cases.push_back({"grey", s, {Word(7, 7, 7, 255), Word(200, 200, 200, 255)}});
    // The tRNS grey value 200 makes only that grey transparent.
    s.transparentGrey = 200;
    cases.push_back({"grey+tRNS", s, {Word(7, 7, 7, 255), Word(200, 200, 200, 0)}});
    s.transparentGrey = -1;
    // A 1-bit sample of 1 is scaled to 255.
    s.bitDepth = 1;
    s.rows = {0x40};  // 0 then 1
    cases.push_back({"grey 1-bit", s, {Word(0, 0, 0, 255), Word(255, 255, 255, 255)}});
  }
  {
    fixtures::PngLayout s;
    s.colourType = PNG_COLOR_TYPE_GRAY_ALPHA;
    s.rows = {90, 33};
    cases.push_back({"grey+alpha", s, {Word(90, 90, 90, 33)}});
  }
  {
    fixtures::PngLayout s;
    s.width = 2;
    s.colourType = PNG_COLOR_TYPE_RGB;
    s.rows = {1, 2, 3, 4, 5, 6};
    cases.push_back({"rgb", s, {Word(1, 2, 3, 255), Word(4, 5, 6, 255)}});
    // The tRNS colour (4, 5, 6) makes just the second pixel transparent.
    s.transparentRgb[0] = 4;
    s.transparentRgb[1] = 5;
    s.transparentRgb[2] = 6;
    cases.push_back({"rgb+tRNS", s, {Word(1, 2, 3, 255), Word(4, 5, 6, 0)}});
  }
  {
    fixtures::PngLayout s;  // 16 bits per channel: the high byte of each sample survives
    s.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    s.bitDepth = 16;
    // Samples are big-endian, so 0x12, 0x00 is 0x1200 and keeps 0x12.
    s.rows = {0x12, 0x00, 0x34, 0x00, 0x56, 0x00, 0x78, 0x00};
    cases.push_back({"rgba 16-bit", s, {Word(0x12, 0x34, 0x56, 0x78)}});
  }
  {
    fixtures::PngLayout s;  // interlaced 3 x 3
    s.width = 3;
    s.height = 3;
    s.interlaced = true;
    // The expected words are in plain row order even though the file stores the nine pixels in
    // interlace passes.
    for (int i = 0; i < 9; ++i) s.rows.insert(s.rows.end(), {uint8_t(i), uint8_t(2 * i), uint8_t(3 * i), 255});
    std::vector<uint32_t> expected;
    for (uint32_t i = 0; i < 9; ++i) expected.push_back(Word(i, 2 * i, 3 * i, 255));
    cases.push_back({"interlaced", s, expected});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Width and height come back as declared, with no halving since allowHalf defaults to false.
    const Decoded d = Decode(fixtures::MakePng(c.layout));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, c.layout.width);
    EXPECT_EQ(d.height, c.layout.height);
    EXPECT_EQ(d.words, c.expected);
  }
}

TEST_F(TextureScale, HalvingFollowsTheScale) {
  const std::string file = Gradient(100, 60);
  // Halving repeats while the scale allows: 2 and 3 halve once, 4 twice, 8 three times, with sizes
  // truncated, 100 / 8 = 12 and 60 / 8 = 7; with allow false the scale is ignored.
  struct Case {
    int scale;
    bool allow;
    int width, height;
  } cases[] = {{1, true, 100, 60}, {2, true, 50, 30}, {3, true, 50, 30}, {4, true, 25, 15},
               {8, true, 12, 7},   {4, false, 100, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    g_TextureScale = c.scale;
    const Decoded d = Decode(file, c.allow);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, c.width);
    EXPECT_EQ(d.height, c.height);
  }
  g_TextureScale = 2;
  const Decoded half = Decode(file, true);
  // Pixel (3, 2) averages source pixels (6..7, 4..5): red (6+7+6+7)/4, green (4+4+5+5)/4, blue (10+11+11+12)/4.
  EXPECT_EQ(half.words[2 * 50 + 3], Word(6, 4, 11, 255));
}

TEST_F(TextureScale, ThinImagesAreNotHalved) {
  // Even at scale 4, a picture one pixel wide or high keeps its size.
  g_TextureScale = 4;
  const Decoded column = Decode(Gradient(1, 64), true);
  EXPECT_EQ(column.width, 1);
  EXPECT_EQ(column.height, 64);
  const Decoded row = Decode(Gradient(64, 1), true);
  EXPECT_EQ(row.width, 64);
  EXPECT_EQ(row.height, 1);
}

TEST(PngRead, NotAPngFailsWithBothMessages) {
  ConsoleRecording console;
  const std::string junk = "GIF89a and some more bytes";
  int w = 0;
  int h = 0;
  EXPECT_EQ(ReadPNGFile(junk.data(), static_cast<int>(junk.size()), &w, &h, true), nullptr);
  // A failed read sets both sizes to -1.
  EXPECT_EQ(w, -1);
  EXPECT_EQ(h, -1);
  // The first message names the cause, the second is the general failure; the header read fails
  // too.
  EXPECT_EQ(console.debug.messages, (std::vector<std::string>{"Not a PNG\n", "ReadPNG :: a PNG error occured\n"}));
  EXPECT_FALSE(ReadPNGFileHeader(junk.data(), static_cast<int>(junk.size()), &w, &h, false));
}

TEST(PngRead, TruncatedAtEveryOffsetFailsWithoutReadingPastTheData) {
  ConsoleRecording console;
  const std::string file = Gradient(5, 4);
  // Cuts at every length from 0 up, so every header, chunk and CRC boundary is tried.
  for (size_t n = 0; n < file.size(); ++n) {
    // A block of exactly n bytes, so AddressSanitizer sees any read past it.
    std::vector<char> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
    int w = 0;
    int h = 0;
    unsigned char* pixels = ReadPNGFile(cut.data(), static_cast<int>(n), &w, &h, false);
    // The last bytes are the IEND chunk, which a reader that has all the pixels does not need.
    if (n < file.size() - 12) {
      EXPECT_EQ(pixels, nullptr) << n;
      EXPECT_EQ(w, -1) << n;
    }
    // Cuts inside the IEND chunk may or may not decode, so their result is only freed.
    MemoryManager::Free(pixels);
  }
}

TEST(PngRead, ReadsWithoutReleaseGiveEachTheirOwnImage) {
  const std::string red = fixtures::MakeRgbaPng(1, 1, {255, 0, 0, 255});
  const std::string blue = fixtures::MakeRgbaPng(2, 1, {0, 0, 255, 255, 0, 0, 255, 255});
  int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
  // Two reads with no FreePNGFile between them must return separate buffers holding their own
  // pictures.
  unsigned char* first = ReadPNGFile(red.data(), static_cast<int>(red.size()), &w1, &h1, false);
  unsigned char* second = ReadPNGFile(blue.data(), static_cast<int>(blue.size()), &w2, &h2, false);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(fixtures::Words(first, w1, h1), (std::vector<uint32_t>{Word(255, 0, 0, 255)}));
  EXPECT_EQ(fixtures::Words(second, w2, h2), (std::vector<uint32_t>{Word(0, 0, 255, 255), Word(0, 0, 255, 255)}));
  FreePNGFile();
  MemoryManager::Free(first);
  MemoryManager::Free(second);
}

TEST(PngRead, HeaderAndPreallocatedReads) {
  const std::string file = Gradient(6, 3);
  int w = 0;
  int h = 0;
  // The header alone gives the size, with no pixel buffer.
  EXPECT_TRUE(ReadPNGFileHeader(file.data(), static_cast<int>(file.size()), &w, &h, false));
  EXPECT_EQ(w, 6);
  EXPECT_EQ(h, 3);

  // Filled with 0xCD so any pixel left unwritten shows; the last pixel (5, 2) reads (5, 2, 7,
  // 255).
  std::vector<unsigned char> buffer(6 * 3 * 4, 0xCD);
  EXPECT_EQ(ReadPNGFilePreallocated(file.data(), static_cast<int>(file.size()), &w, &h, buffer.data(),
                                    static_cast<int>(buffer.size()), false),
            buffer.data());
  EXPECT_EQ(fixtures::Words(buffer.data(), 6, 3)[3 * 6 - 1], Word(5, 2, 7, 255));

  ConsoleRecording console;
  // One byte short of 6 x 3 x 4 = 72: the read refuses it and sets the width to -1.
  std::vector<unsigned char> small(6 * 3 * 4 - 1);
  EXPECT_EQ(ReadPNGFilePreallocated(file.data(), static_cast<int>(file.size()), &w, &h, small.data(),
                                    static_cast<int>(small.size()), false),
            nullptr);
  EXPECT_EQ(w, -1);
}

TEST(PngRead, APictureTheDataCannotFillIsRefusedBeforeItsPixelsAreAllocated) {
  // A 1 x 1 file whose header (its CRC made good) declares 20000 x 20000: 1.6 GB of pixels, under the size
  // limit, from 13 bytes of compressed data. Before, the pixels were allocated before the data ran out.
  std::string file = Gradient(1, 1);
  // After the 8-byte signature and 4-byte length, the chunk type sits at 12, width at 16 and
  // height at 20.
  ASSERT_EQ(file.compare(12, 4, "IHDR"), 0);
  for (size_t at : {size_t{16}, size_t{20}}) {
    const uint8_t size[4] = {0, 0, 0x4E, 0x20};  // 20000, big-endian
    for (int k = 0; k < 4; ++k) file[at + k] = static_cast<char>(size[k]);
  }
  // The CRC covers the type and the 13 data bytes, 17 bytes from offset 12, and is stored
  // big-endian at 29.
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(file.data() + 12), 17);
  for (int k = 0; k < 4; ++k) file[29 + k] = static_cast<char>(crc >> (24 - 8 * k));
  // 20000 x 20000 x 4 bytes is 1.6 GB, far above the 64 MiB bound, so the read must fail before it
  // allocates the pixels; only the general failure line is logged.
  const int status = RunWithAllocationBound(64u << 20, [&] {
    ConsoleRecording console;
    EXPECT_FALSE(Decode(file).ok);
    EXPECT_EQ(console.debug.All(), "ReadPNG :: a PNG error occured\n");
  });
  EXPECT_EQ(status, 0);
  // Reading only the header still tells the declared size.
  int w = 0, h = 0;
  EXPECT_TRUE(ReadPNGFileHeader(file.data(), static_cast<int>(file.size()), &w, &h, false));
  EXPECT_EQ(w, 20000);
  EXPECT_EQ(h, 20000);
}
