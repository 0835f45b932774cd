// CBitmap32: construction from colours, gradients, other bitmaps, bitmap objects and stream records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "core/memory_manager.h"
#include "core/stream.h"
#include "gfx/bitmap.h"
#include "gfx/bitmap32.h"
#include "support/image_fixtures.h"

using fixtures::Word;

namespace {

// Copies width * height words out of the pixel block so a test can compare a whole image with one
// EXPECT_EQ. The product is widened to size_t before multiplying.
std::vector<uint32_t> Pixels(CBitmap32& b) {
  const CBitmap32PixelBlock* block = b.GetData();
  return std::vector<uint32_t>(block->pixels, block->pixels + static_cast<size_t>(b.GetWidth()) * b.GetHeight());
}

// Pixels are stored row by row, so pixel (x, y) is word y * width + x. For example, (1, 0) of a
// 2-wide bitmap is word 1.
uint32_t At(CBitmap32& b, int x, int y) { return b.GetData()->pixels[y * b.GetWidth() + x]; }

// The gradient channel of colour1 = 0 and colour2 = 200 (all channels) at parameter t.
uint32_t Grey(double t) {
  // lrint rounds to the nearest integer. For example, t = 3 / 3.5 gives 171.43, which becomes
  // channel value 171, and t = 0.9 gives exactly 180.
  const uint32_t v = static_cast<uint32_t>(std::lrint(t * 200.0));
  return Word(v, v, v, 255);
}

}  // namespace

TEST(Bitmap32, SolidColourKeepsRedInTheLowByte) {
  // The test expects a zero width and a negative height to be raised to a valid 1 x 1 bitmap
  // rather than refused.
  CBitmap32 tiny(0, -5, 0x123456u);
  ASSERT_TRUE(tiny.IsValid());
  EXPECT_EQ(tiny.GetWidth(), 1);
  EXPECT_EQ(tiny.GetHeight(), 1);
  CBitmap32 red(3, 2, 0x0000FFu);
  // The colour's low byte becomes the word's low byte, and 255 is put in the top byte, so 0x0000FF
  // fills all 3 * 2 = 6 words with 0xFF0000FF.
  EXPECT_EQ(Pixels(red), std::vector<uint32_t>(6, 0xFF0000FFu));
  // The block's size field is expected to count pixel bytes only: 6 pixels times 4 bytes.
  EXPECT_EQ(red.GetData()->size, 24);
  CBitmap32 alphaIgnored(1, 1, 0x7F00FF00u);
  // The input's top byte 0x7F is expected to be dropped and replaced by 255.
  EXPECT_EQ(At(alphaIgnored, 0, 0), 0xFF00FF00u);
}

TEST(Bitmap32, GradientSpotValues) {
  const uint32_t c1 = 0x000000u;
  const uint32_t c2 = 0xC8C8C8u;  // 200 in every channel
  // Kind 0 runs left to right with t = x / w. In a 10-wide bitmap, pixel (5, 3) gets 0.5 and pixel
  // (9, 1) gets 0.9, whatever the row.
  CBitmap32 k0(10, 4, c1, c2, 0);
  EXPECT_EQ(At(k0, 0, 0), Grey(0.0));
  EXPECT_EQ(At(k0, 5, 3), Grey(0.5));
  EXPECT_EQ(At(k0, 9, 1), Grey(0.9));
  // Kind 1 runs top to bottom with t = y / h, so pixel (2, 7) of an 8-high bitmap gets 7 / 8.
  CBitmap32 k1(4, 8, c1, c2, 1);
  EXPECT_EQ(At(k1, 2, 7), Grey(7.0 / 8));
  // Kind 2 grows with the distance to the nearest edge, so any pixel in column 0 is expected to
  // get colour1 exactly.
  CBitmap32 k2(9, 7, c1, c2, 2);
  EXPECT_EQ(At(k2, 0, 3), Grey(0.0));
  EXPECT_EQ(At(k2, 4, 3), Grey(3.0 / 3.5));  // min(4, 4, 3, 3) / (7 / 2)
  // Kind 4 uses the distance to the nearer side edge over w / 2. Pixel (2, 0) of a 5-wide bitmap
  // has min(2, 2) = 2, giving 2 / 2.5, and pixel (4, 1) touches the right edge, giving 0.
  CBitmap32 k4(5, 3, c1, c2, 4);
  EXPECT_EQ(At(k4, 2, 0), Grey(2.0 / 2.5));  // real halves: w / 2 is 2.5
  EXPECT_EQ(At(k4, 4, 1), Grey(0.0));
  // Kind 5 does the same vertically. Pixel (0, 2) of a 6-high bitmap has min(2, 3) = 2 over h / 2
  // = 3.
  CBitmap32 k5(3, 6, c1, c2, 5);
  EXPECT_EQ(At(k5, 0, 2), Grey(2.0 / 3));
  // A kind with no gradient of its own is expected to leave every pixel opaque black.
  CBitmap32 other(2, 2, c1, c2, 9);
  EXPECT_EQ(Pixels(other), std::vector<uint32_t>(4, 0xFF000000u));
  // Channels blend independently and red stays in the low byte.
  CBitmap32 colour(2, 1, 0x0000FFu, 0xFF0000u, 0);
  EXPECT_EQ(At(colour, 1, 0), Word(128, 0, 128, 255));  // lrint(127.5) on both
}

TEST(Bitmap32, EllipseGradientUsesRealHalves) {
  const uint32_t c2 = 0xC8C8C8u;
  // 5 x 5: min / 2 = 2.5, so steps i = 0, 1, 2 paint t = 0, 0.4, 0.8 (integer halves would give 0, 0.5).
  // Pixel (2, 2) lies at (-0.5, -0.5) from the centre (2.5, 2.5): inside step 1's ellipse (half-axes 1.5),
  // outside step 2's (0.5).
  CBitmap32 k3(5, 5, 0, c2, 3);
  EXPECT_EQ(At(k3, 2, 2), Grey(0.4));
  EXPECT_EQ(At(k3, 1, 2), Grey(0.0));
  EXPECT_EQ(At(k3, 0, 0), Grey(0.0));  // outside every ellipse: colour1
  // At 9 x 9, min / 2 is 4.5, so t moves in steps of 1 / 4.5. The pixel next to the centre (4.5,
  // 4.5) reaches step 3, and its left neighbour, 1.5 away horizontally, only reaches step 2.
  CBitmap32 k9(9, 9, 0, c2, 3);
  EXPECT_EQ(At(k9, 4, 4), Grey(3.0 / 4.5));
  EXPECT_EQ(At(k9, 3, 4), Grey(2.0 / 4.5));
  // The steps still come from the smaller side: 5 / 2 = 2.5. So the centre pixel (3, 2) gets 0.4
  // as in the 5 x 5 case, while (3, 1), one row up, stays at colour1.
  CBitmap32 wide(7, 5, 0, c2, 3);
  EXPECT_EQ(At(wide, 3, 2), Grey(0.4));
  EXPECT_EQ(At(wide, 3, 1), Grey(0.0));
}

TEST(Bitmap32, CopiesAndRectangles) {
  CBitmap32 source(4, 3, 0, 0xFFFFFFu, 0);
  CBitmap32 copy(&source);
  EXPECT_EQ(Pixels(copy), Pixels(source));
  // The rectangle starts at (1, 1), so each part pixel (x, y) is expected to equal source pixel (x
  // + 1, y + 1).
  CBitmap32 part(&source, 1, 1, 2, 2);
  ASSERT_TRUE(part.IsValid());
  EXPECT_EQ(At(part, 0, 0), At(source, 1, 1));
  EXPECT_EQ(At(part, 1, 1), At(source, 2, 2));
  const struct {
    int x, y, w, h;
  } outside[] = {{-1, 0, 1, 1}, {0, -1, 1, 1}, {3, 0, 2, 1}, {0, 2, 1, 2}, {0, 0, -1, 1}, {1, 0, 0x7FFFFFFF, 1}};
  for (const auto& r : outside) {
    CBitmap32 cut(&source, r.x, r.y, r.w, r.h);
    EXPECT_FALSE(cut.IsValid()) << r.x << "," << r.y << "," << r.w << "," << r.h;
  }
  // (9, 9) lies outside the 4 x 3 copy, so the cut is invalid, and copying that invalid bitmap is
  // expected to give another invalid one.
  CBitmap32 invalid(&copy, 9, 9, 1, 1);
  CBitmap32 ofInvalid(&invalid);
  EXPECT_FALSE(ofInvalid.IsValid());
  // Assign replaces both the size and the pixels, turning the 4 x 3 copy into a 2 x 2 one.
  copy.Assign(&part);
  EXPECT_EQ(copy.GetWidth(), 2);
  EXPECT_EQ(Pixels(copy), Pixels(part));
}

TEST(Bitmap32, StreamRecords) {
  CBitmap32 source(3, 2, 0x000000u, 0x4080C0u, 1);
  CStream stream(0);
  source.SaveToStream(&stream);
  const long long end = stream.GetPosition();
  stream.SetPosition(0);
  // The record is expected to start with the integer 540. The position is rewound again afterwards
  // because ReadInteger advances it.
  EXPECT_EQ(stream.ReadInteger(), 540);
  stream.SetPosition(0);
  // Reading from the start restores size and pixels. It must also stop exactly where saving
  // stopped, so that a following record could be read next.
  CBitmap32 back(&stream);
  ASSERT_TRUE(back.IsValid());
  EXPECT_EQ(back.GetWidth(), 3);
  EXPECT_EQ(Pixels(back), Pixels(source));
  EXPECT_EQ(stream.GetPosition(), end);

  CBitmap32 invalid(&source, 5, 5, 1, 1);
  CStream empty(0);
  // Even an invalid bitmap writes an 8-byte record. Reading it back gives an invalid bitmap and
  // consumes exactly those 8 bytes.
  invalid.SaveToStream(&empty);
  EXPECT_EQ(empty.GetPosition(), 8);
  empty.SetPosition(0);
  CBitmap32 none(&empty);
  EXPECT_FALSE(none.IsValid());
  EXPECT_EQ(empty.GetPosition(), 8);
}

TEST(Bitmap32, PlainRecordsAreCheckedAgainstTheirSize) {
  // Builds a record of four integers (the leading value, width, height and byte count), then the
  // bytes 0, 1, 2 and so on. It then reads the record back through the stream constructor.
  auto plain = [](int version, int w, int h, int bytes) {
    CStream s(0);
    s.WriteInteger(version);
    s.WriteInteger(w);
    s.WriteInteger(h);
    s.WriteInteger(bytes);
    for (int i = 0; i < bytes; ++i) {
      const uint8_t b = static_cast<uint8_t>(i);
      s.Write(&b, 1);
    }
    s.SetPosition(0);
    return std::make_unique<CBitmap32>(&s);
  };
  auto ok = plain(800, 2, 1, 8);
  ASSERT_TRUE(ok->IsValid());
  // Pixel 1 of a 2 x 1 record is bytes 4 to 7, which the test reads as 0x07060504, so the data
  // bytes are expected to be copied unchanged.
  EXPECT_EQ(At(*ok, 1, 0), 0x07060504u);
  EXPECT_TRUE(plain(800, 1, 1, 12)->IsValid());  // longer data is fine
  // 2 x 1 pixels need 8 bytes, so 7 is refused. At 0x10000 x 0x10000, the 4-byte pixels would need
  // 2^34 bytes.
  EXPECT_FALSE(plain(800, 2, 1, 7)->IsValid());
  EXPECT_FALSE(plain(800, -2, -1, 8)->IsValid());
  EXPECT_FALSE(plain(800, 0x10000, 0x10000, 8)->IsValid());  // the byte count overflows
  // The same sizes with a leading 700 instead of 800 are refused.
  EXPECT_FALSE(plain(700, 1, 1, 4)->IsValid());
}

TEST(Bitmap32, FromBitmapObjects) {
  // A 24-bit object 2 x 1 and a 32-bit object with alpha, made by hand with a row stride.
  IBitmap* rgb = IBitmap::Create();
  // Format 6 is the value GetTPixelFormat gives for 24 bits, and format 7 the one it gives for 32
  // bits.
  rgb->SetPixelFormat(6);
  rgb->SetWidth(2);
  rgb->SetHeight(1);
  void* row = nullptr;
  int stride = 0;
  rgb->LockBits(0, &row, &stride);
  // Two 3-byte pixels give a 6-byte row, which is expected without padding to a multiple of 4.
  EXPECT_EQ(stride, 6);
  const uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
  std::memcpy(row, bytes, 6);
  CBitmap32 opaque(rgb, false, false);
  // The bytes 1, 2, 3 are expected to become Word(1, 2, 3, 255): byte order kept, alpha set to
  // 255.
  EXPECT_EQ(Pixels(opaque), (std::vector<uint32_t>{Word(1, 2, 3, 255), Word(4, 5, 6, 255)}));
  CBitmap32 noAlphaWanted(rgb, false, false, 0);  // alpha-keeping form needs 32 bits
  EXPECT_FALSE(noAlphaWanted.IsValid());

  // No format is set here. The 8-byte copy into a 1 x 2 object relies on a new object's default
  // format holding 4-byte pixels.
  IBitmap* rgba = IBitmap::Create();
  rgba->SetWidth(1);
  rgba->SetHeight(2);
  rgba->LockBits(0, &row, &stride);
  const uint32_t words[2] = {Word(9, 8, 7, 6), Word(1, 1, 1, 0)};
  std::memcpy(row, words, 8);
  // With true, the stored alphas 6 and 0 survive. With false, both become 255 while the colour
  // bytes stay.
  CBitmap32 kept(rgba, false, false, true);
  EXPECT_EQ(Pixels(kept), (std::vector<uint32_t>{words[0], words[1]}));
  CBitmap32 flattened(rgba, false, false, false);
  EXPECT_EQ(Pixels(flattened), (std::vector<uint32_t>{Word(9, 8, 7, 255), Word(1, 1, 1, 255)}));

  IBitmap* palette = IBitmap::Create();
  palette->SetPixelFormat(3);
  // Format 3, the value GetTPixelFormat gives for 8 bits, is refused, and so is a null object.
  CBitmap32 refused(palette, false, false);
  EXPECT_FALSE(refused.IsValid());
  CBitmap32 none(static_cast<IBitmap*>(nullptr), true, true);
  EXPECT_FALSE(none.IsValid());

  // Back to objects: 24-bit in memory order, 32-bit unchanged.
  IBitmap* back24 = kept.CreateBitmap24();
  back24->LockBits(1, &row, &stride);
  EXPECT_EQ(stride, 3);
  EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(row), static_cast<uint8_t*>(row) + 3),
            (std::vector<uint8_t>{1, 1, 1}));
  IBitmap* back32 = kept.CreateBitmap32();
  back32->LockBits(0, &row, &stride);
  EXPECT_EQ(std::memcmp(row, words, 8), 0);
  EXPECT_EQ(back32->GetPixelFormat(), 7);
  // An invalid bitmap yields no object.
  EXPECT_EQ(refused.CreateBitmap32(), nullptr);
  // Each object here comes from IBitmap::Create or CreateBitmap24/32 and is released by the test
  // with delete.
  for (IBitmap* b : {rgb, rgba, palette, back24, back32}) delete b;
}
