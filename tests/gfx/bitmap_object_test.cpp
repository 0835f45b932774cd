// Bitmap objects, loaders, font descriptors and bitmaps stored in streams.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/memory_manager.h"
#include "core/stream.h"
#include "gfx/bitmap.h"
#include "gfx/bitmap_loader.h"
#include "gfx/font_descriptor.h"
#include "gfx/image_bmp_file.h"

namespace {

// Reads through memcpy, so the pointer needs no 4-byte alignment. The value is in the host's byte
// order.
uint32_t Get32(const unsigned char* p) { uint32_t v; std::memcpy(&v, p, 4); return v; }

// Writes the low byte first, as BMP header fields are stored. Put32 then writes the low half at
// `at` and the high half at `at + 2`.
void Put16(std::vector<uint8_t>& f, size_t at, uint32_t v) {
  f[at] = static_cast<uint8_t>(v);
  f[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& f, size_t at, uint32_t v) {
  Put16(f, at, v);
  Put16(f, at + 2, v >> 16);
}

// An 8-bit BMP of width 4 and height 2 (rows need no padding) with a 3-entry palette; rows stored bottom-up.
std::vector<uint8_t> EightBitBmp() {
  // Uses the standard BMP layout: a 14-byte file header and a 40-byte information header, so the
  // palette starts at 54 and the pixels at 54 + 12 = 66.
  const size_t paletteAt = 14 + 40;
  const size_t pixelsAt = paletteAt + 3 * 4;
  std::vector<uint8_t> f(pixelsAt + 8, 0);
  f[0] = 'B';
  f[1] = 'M';
  // The fields written are: file size at 2, pixel offset at 10, information header size at 14,
  // width at 18, height at 22, planes at 26 and bits per pixel at 28.
  Put32(f, 2, static_cast<uint32_t>(f.size()));
  Put32(f, 10, static_cast<uint32_t>(pixelsAt));
  Put32(f, 14, 40);
  Put32(f, 18, 4);
  Put32(f, 22, 2);
  Put16(f, 26, 1);
  Put16(f, 28, 8);
  // The colours-used field is set to 3, so the reader takes only three palette entries and index 9
  // falls outside them.
  Put32(f, 46, 3);
  const uint8_t palette[12] = {10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0};  // blue, green, red, reserved
  std::memcpy(&f[paletteAt], palette, 12);
  const uint8_t rows[8] = {2, 2, 2, 2, 0, 1, 2, 9};  // the bottom row first; 9 is past the palette
  std::memcpy(&f[pixelsAt], rows, 8);
  return f;
}

// The bytes are rewound after writing so that a loader reads from offset 0.
std::unique_ptr<CStream> StreamOf(const std::vector<uint8_t>& bytes) {
  auto s = std::make_unique<CStream>(0);
  s->Write(bytes.data(), static_cast<int>(bytes.size()));
  s->SetPosition(0);
  return s;
}

}  // namespace

TEST(TBitmap, LockBitsAllocatesTheBlockOnFirstUse) {
  TBitmap bitmap;
  EXPECT_EQ(bitmap.GetPixelFormat(), 7);
  bitmap.SetWidth(4);
  bitmap.SetHeight(2);
  void* row0 = nullptr;
  void* row1 = nullptr;
  int stride = 0;
  // The first LockBits creates the block: a 52-byte header followed by 4 * 2 pixels * 4 bytes = 32
  // bytes.
  void* data = bitmap.LockBits(0, &row0, &stride);
  EXPECT_EQ(bitmap.m_BlockSize, 52 + 32);
  EXPECT_EQ(stride, 16);
  // The word at offset 8 holds 52, the header size. Pixels and row 0 start right after it.
  EXPECT_EQ(Get32(bitmap.m_pDIB + 8), 52u);
  EXPECT_EQ(data, bitmap.m_pDIB + 52);
  EXPECT_EQ(row0, data);
  bitmap.LockBits(1, &row1, &stride);
  EXPECT_EQ(static_cast<unsigned char*>(row1), static_cast<unsigned char*>(row0) + 16);
  void* outside = &stride;
  // Row 2 is past the height, so the row pointer is expected to be set to null. A null stride
  // pointer is accepted.
  bitmap.LockBits(2, &outside, nullptr);
  EXPECT_EQ(outside, nullptr);
  EXPECT_EQ(bitmap.GetChangeCount(), 1);  // -1, then two setters
  // Clear frees the block but keeps the size, so a later LockBits could rebuild it.
  bitmap.Clear();
  EXPECT_EQ(bitmap.m_pDIB, nullptr);
  EXPECT_EQ(bitmap.GetWidth(), 4);
}

TEST(TBitmap, RowBytesAndPixelFormats) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(6);
  bitmap.SetWidth(10);
  EXPECT_EQ(bitmap.GetRowBytes(), 30);
  bitmap.SetPixelFormat(1);
  EXPECT_EQ(bitmap.GetRowBytes(), 1);
  const struct {
    int bits;
    TPixelFormat format;
  } cases[] = {{1, 1}, {4, 2}, {8, 3}, {15, 4}, {16, 5}, {24, 6}, {32, 7}, {2, 7}, {0, 7}};
  for (const auto& c : cases) EXPECT_EQ(GetTPixelFormat(c.bits), c.format) << c.bits;
}

TEST(TBitmap, EightBitBmpLoadsAsTopDownThirtyTwoBitRows) {
  auto stream = StreamOf(EightBitBmp());
  TBitmap bitmap;
  // The 8-bit paletted file is expected to load as format 7: 4-byte pixels in a top-down row
  // order.
  ASSERT_TRUE(bitmap.LoadFromStream(stream.get()));
  EXPECT_EQ(bitmap.GetWidth(), 4);
  EXPECT_EQ(bitmap.GetHeight(), 2);
  EXPECT_EQ(bitmap.GetPixelFormat(), 7);
  void* row = nullptr;
  int stride = 0;
  bitmap.LockBits(0, &row, &stride);
  EXPECT_EQ(stride, 16);
  // File rows are bottom-up, so loaded row 0 is the second stored row {0, 1, 2, 9}, and row 1 is
  // the first stored row, all index 2.
  const uint32_t* top = static_cast<uint32_t*>(row);
  // blue | green << 8 | red << 16 | 0xFF000000 of each palette entry; an index past the palette is black.
  EXPECT_EQ(top[0], 0xFF1E140Au);
  EXPECT_EQ(top[1], 0xFF3C3228u);
  EXPECT_EQ(top[2], 0xFF5A5046u);
  EXPECT_EQ(top[3], 0xFF000000u);
  bitmap.LockBits(1, &row, &stride);
  EXPECT_EQ(static_cast<uint32_t*>(row)[0], 0xFF5A5046u);
  // The loader must consume the whole file.
  EXPECT_EQ(stream->GetPosition(), stream->GetSize());
}

TEST(TBitmap, BmpHeadersAreCheckedAgainstTheData) {
  std::vector<std::vector<uint8_t>> bad;
  const std::vector<uint8_t> good = EightBitBmp();
  // The first case has the wrong signature, and the second has a signature with nothing after it.
  bad.push_back({'G', 'I', 'F', '8'});
  bad.push_back({'B', 'M'});
  bad.push_back(std::vector<uint8_t>(good.begin(), good.end() - 1));  // last pixel row cut short
  auto withField = [&](size_t at, uint32_t value) {
    std::vector<uint8_t> f = good;
    Put32(f, at, value);
    return f;
  };
  bad.push_back(withField(10, 0x7FFFFFF0u));  // pixel offset past the end
  bad.push_back(withField(18, 0x40000000u));  // width whose rows overflow the data
  bad.push_back(withField(22, 0));            // no rows
  bad.push_back(withField(14, 0xFFFFFF00u));  // information header larger than the file
  // Every rejected file must also leave no block behind.
  for (const auto& bytes : bad) {
    auto stream = StreamOf(bytes);
    TBitmap bitmap;
    EXPECT_FALSE(bitmap.LoadFromStream(stream.get())) << bytes.size();
    EXPECT_EQ(bitmap.m_pDIB, nullptr);
  }
}

namespace {

// A 32-bit BMP of 2 x 1 pixels with bit-field compression: an information header of `infoSize` bytes
// holding the masks (red, green, blue, then alpha where it has room), or a 40-byte header with the three
// colour masks in the words after it.
std::vector<uint8_t> BitFieldBmp(uint32_t infoSize, std::vector<uint32_t> masks) {
  // Masks start right after a 40-byte information header. With a 40-byte header, the pixels follow
  // the mask words; with a longer header, the masks sit inside it and the pixels start at 14 +
  // infoSize. For example, 40 with two masks puts the pixels at 62, where a third mask would be.
  const size_t masksAt = 14 + 40;
  const size_t pixelsAt = infoSize == 40 ? masksAt + 4 * masks.size() : 14 + infoSize;
  std::vector<uint8_t> f(pixelsAt + 8, 0);
  f[0] = 'B';
  f[1] = 'M';
  Put32(f, 2, static_cast<uint32_t>(f.size()));
  Put32(f, 10, static_cast<uint32_t>(pixelsAt));
  Put32(f, 14, infoSize);
  Put32(f, 18, 2);
  Put32(f, 22, 1);
  Put16(f, 26, 1);
  Put16(f, 28, 32);
  // 3 in the compression field is the BMP bit-fields value.
  Put32(f, 30, 3);
  for (size_t i = 0; i < masks.size(); ++i) Put32(f, masksAt + 4 * i, masks[i]);
  Put32(f, pixelsAt, 0x80112233u);
  Put32(f, pixelsAt + 4, 0x40445566u);
  return f;
}

}  // namespace

TEST(TBitmap, BitFieldBmpShiftsAndScalesEachChannelByItsMask) {
  constexpr uint32_t R = 0x00FF0000u, G = 0x0000FF00u, B = 0x000000FFu, A = 0xFF000000u;
  // The file's two pixel words are 0x80112233 and 0x40445566; the block's words hold blue in the lowest
  // byte, then green, red and alpha.
  struct Case {
    const char* label;
    uint32_t infoSize;
    std::vector<uint32_t> masks;
    // `read` is whether LoadFromStream must succeed. `first` and `second` are the two expected
    // block words and are not checked when `read` is false.
    bool read;
    uint32_t first, second;
  } const cases[] = {
      {"masks after a short header", 40, {R, G, B}, true, 0x80112233u, 0x40445566u},
      {"masks in a long header", 56, {R, G, B, A}, true, 0x80112233u, 0x40445566u},
      {"long header without alpha", 108, {R, G, B, 0}, true, 0x80112233u, 0x40445566u},
      {"red and blue swapped", 40, {B, G, R}, true, 0xFF332211u, 0xFF665544u},
      {"red and blue swapped, with alpha", 108, {B, G, R, A}, true, 0x80332211u, 0x40665544u},
      {"red in the top byte, 56", 56, {A, R, G, B}, true, 0x33801122u, 0x66404455u},
      {"red in the top byte, 124", 124, {A, R, G, B}, true, 0x33801122u, 0x66404455u},
      {"red in the top byte, no alpha", 124, {A, R, G, 0}, true, 0xFF801122u, 0xFF404455u},
      // Five bits each from bit 1 up (of 0x2233: red 4, green 8, blue 25 of 31), scaled to 8 bits.
      {"five-bit channels", 56, {0xF800u, 0x07C0u, 0x003Eu, 0}, true, 0xFF2142CEu, 0xFF52AD9Cu},
      {"a one-bit alpha", 124, {R, G, B, 0x80000000u}, true, 0xFF112233u, 0x00445566u},
      {"alpha in the low byte", 108, {R << 8, G << 8, B << 8, B}, true, 0x33801122u, 0x66404455u},
      {"a mask of two runs", 40, {0x00FF00FFu, G, 0}, false, 0, 0},
      {"alpha mask on a colour byte", 56, {R, G, B, B}, false, 0, 0},
      {"two colours sharing a bit", 40, {R, G | 0x10000u, B}, false, 0, 0},
      {"masks cut off by the pixels", 40, {R, G}, false, 0, 0},
  };
  for (const Case& c : cases) {
    auto stream = StreamOf(BitFieldBmp(c.infoSize, c.masks));
    TBitmap bitmap;
    EXPECT_EQ(bitmap.LoadFromStream(stream.get()), c.read) << c.label;
    // A refused file has no pixels to check.
    if (!c.read) continue;
    void* row = nullptr;
    int stride = 0;
    bitmap.LockBits(0, &row, &stride);
    ASSERT_NE(row, nullptr) << c.label;
    EXPECT_EQ(static_cast<uint32_t*>(row)[0], c.first) << std::hex << c.label;
    EXPECT_EQ(static_cast<uint32_t*>(row)[1], c.second) << std::hex << c.label;
  }
}

TEST(TBitmap, TwentyFourBitBmpFromCreateBmpRoundTrips) {
  const uint32_t pixels[2] = {0xFF030201u, 0xFF060504u};  // 2 x 1: rows need padding to 8 bytes, so add a row
  int length = 0;
  unsigned char* file = CreateBMP(pixels, 2, 1, &length, 4);
  std::vector<uint8_t> bytes(file, file + length);
  // The file comes from MemoryManager, so it is copied and released with MemoryManager::Free.
  MemoryManager::Free(file);
  bytes.insert(bytes.end(), 2, 0);  // the padding a BMP reader expects after a 6-byte row
  auto stream = StreamOf(bytes);
  TBitmap bitmap;
  ASSERT_TRUE(bitmap.LoadFromStream(stream.get()));
  // The file's words 0xFF030201 and 0xFF060504 come back as a 24-bit row of bytes 1 to 6: lowest
  // byte first, alpha dropped.
  EXPECT_EQ(bitmap.GetPixelFormat(), 6);
  void* row = nullptr;
  int stride = 0;
  bitmap.LockBits(0, &row, &stride);
  EXPECT_EQ(stride, 6);
  EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(row), static_cast<uint8_t*>(row) + 6),
            (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));

  TBitmap copy;
  // FromBitmap is expected to build a block of its own, with the same size and the same pixel
  // bytes, at a different address.
  copy.FromBitmap(&bitmap);
  EXPECT_EQ(copy.GetWidth(), 2);
  EXPECT_EQ(copy.GetPixelFormat(), 6);
  EXPECT_EQ(copy.m_BlockSize, bitmap.m_BlockSize);
  EXPECT_NE(copy.m_pDIB, bitmap.m_pDIB);
  EXPECT_EQ(std::memcmp(copy.m_pPixels, bitmap.m_pPixels, 6), 0);
}

TEST(TBitmap, SetDibTakesOverAFittingBlock) {
  const uint32_t words[2] = {1u, 2u};
  int size = 0;
  unsigned char* block = NewDIB32(words, 2, 1, &size);
  TBitmap bitmap;
  // A block of the full size is taken over as is: m_pDIB is the very pointer passed in.
  bitmap.SetDIB(reinterpret_cast<SDIB*>(block), size);
  EXPECT_EQ(bitmap.m_pDIB, block);
  EXPECT_EQ(bitmap.GetWidth(), 2);
  EXPECT_EQ(Get32(bitmap.m_pPixels + 4), 2u);
  unsigned char* shortBlock = NewDIB32(words, 2, 1, &size);
  TBitmap refused;
  refused.SetDIB(reinterpret_cast<SDIB*>(shortBlock), size - 1);  // freed, not kept
  EXPECT_EQ(refused.m_pDIB, nullptr);
}

TEST(BitmapLoader, OneFrameOfPixels) {
  const uint32_t pixels[6] = {1, 2, 3, 4, 5, 6};
  IBitmapLoader* loader = IBitmapLoader::Create(pixels, 3, 2);
  EXPECT_FALSE(loader->Animated());
  EXPECT_EQ(loader->GetFrameCount(), 1);
  // Only frame 0 exists, so frame 1 and frame -1 give null.
  EXPECT_EQ(loader->Create(1), nullptr);
  EXPECT_EQ(loader->Create(-1), nullptr);
  IBitmap* frame = loader->Create(0);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetWidth(), 3);
  EXPECT_EQ(frame->GetHeight(), 2);
  EXPECT_EQ(frame->GetPixelFormat(), 7);
  // 52 header bytes plus 3 * 2 pixels * 4 bytes.
  EXPECT_EQ(frame->m_BlockSize, 52 + 24);
  // The expected values fit a 40-byte BMP information header starting at offset 12: its size at
  // 12, the width at 16 and the bit count at 26.
  EXPECT_EQ(Get32(frame->m_pDIB + 12), 40u);
  EXPECT_EQ(Get32(frame->m_pDIB + 16), 3u);
  EXPECT_EQ(frame->m_pDIB[26], 32);
  EXPECT_EQ(std::memcmp(frame->m_pPixels, pixels, sizeof(pixels)), 0);
  delete frame;
  delete loader;

  // Both the file-name form and the shorter pixel form are expected to produce loaders with no
  // frames.
  for (IBitmapLoader* empty : {IBitmapLoader::Create("sprite.png"), IBitmapLoader::Create(pixels, 4)}) {
    EXPECT_EQ(empty->GetFrameCount(), 0);
    EXPECT_EQ(empty->Create(0), nullptr);
    delete empty;
  }
}

TEST(TFont, StoresAndAssignsItsFields) {
  int resource = 0;
  TFont font(&resource);
  font.SetName("Sans");
  font.SetSize(11.5f);
  font.SetStyle(3);
  font.SetColor(0x123456u);
  TFont copy;
  // Assign copies the name rather than sharing it, since renaming `font` afterwards leaves "Sans"
  // in `copy`. It also copies the pointer given at construction.
  copy.Assign(&font);
  font.SetName("Other");
  EXPECT_STREQ(copy.GetName(), "Sans");
  EXPECT_EQ(copy.GetSize(), 11.5f);
  EXPECT_EQ(copy.GetStyle(), 3u);
  EXPECT_EQ(copy.GetColor(), 0x123456u);
  EXPECT_EQ(copy.GetQJHandle(), &resource);
  // A null name is stored as null.
  copy.SetName(nullptr);
  EXPECT_EQ(copy.GetName(), nullptr);
}

// Writes two records, each an integer 1 followed by a compressed stream. The first holds the 8-bit
// BMP and the second holds four bytes that are not a BMP.
TEST(StoredBitmap, StreamsReadBitmapsThroughTheInstalledReader) {
  CStream stream(0);
  stream.WriteInteger(1);
  const std::vector<uint8_t> bmp = EightBitBmp();
  CStream image(0);
  image.Write(bmp.data(), static_cast<int>(bmp.size()));
  stream.WriteCompressedStream(&image);
  stream.WriteInteger(1);
  CStream notBmp(0);
  notBmp.WriteInteger(12345);
  stream.WriteCompressedStream(&notBmp);

  // INITIALIZE_Bitmap sets up the reader that ReadBitmap uses. It is removed again with
  // SetStreamBitmapReader(nullptr) after both reads, and anything printed meanwhile is captured
  // and discarded.
  INITIALIZE_Bitmap();
  testing::internal::CaptureStdout();
  stream.SetPosition(0);
  IBitmap* bitmap = stream.ReadBitmap();
  IBitmap* empty = stream.ReadBitmap();
  testing::internal::GetCapturedStdout();
  SetStreamBitmapReader(nullptr);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->GetWidth(), 4);
  EXPECT_EQ(bitmap->GetHeight(), 2);
  ASSERT_NE(empty, nullptr);  // a bitmap object, left empty
  EXPECT_EQ(empty->m_pDIB, nullptr);
  delete bitmap;
  delete empty;
}
