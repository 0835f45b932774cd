#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/memory_manager.h"
#include "data/buffer.h"
#include "data/buffer_render_provider.h"
#include "data/buffer_test_support.h"
#include "support/file_areas.h"

namespace {

std::string TempPath(const char* name) { return testing::TempDir() + "bulk_" + name; }

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

TEST(BufferBulk, LoadCopiesThePartThatFits) {
  const std::string path = TempPath("ten.bin");
  WriteFile(path, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});

  Buffer_Standard fixed(4, eBuffer_Fixed, 1);
  EXPECT_EQ(fixed.Load(path.c_str(), 0, -1, 2), 1);
  EXPECT_EQ(Bytes(fixed, 0, 4), (std::vector<uint8_t>{0, 0, 0, 1}));

  Buffer_Standard grow(4, eBuffer_Grow, 1);
  EXPECT_EQ(grow.Load(path.c_str(), 0, -1, 2), 1);
  EXPECT_EQ(grow.m_Size, 12);
  EXPECT_EQ(Bytes(grow, 2, 10), (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

  Buffer_Standard part(8, eBuffer_Fixed, 1);
  EXPECT_EQ(part.Load(path.c_str(), 7, 5, 0), 1);  // the source part is cut at the file's end
  EXPECT_EQ(Bytes(part, 0, 4), (std::vector<uint8_t>{7, 8, 9, 0}));

  Buffer_Standard empty;  // an empty grow buffer takes the file's size
  EXPECT_EQ(empty.Load(path.c_str(), 0, -1, 0), 1);
  EXPECT_EQ(empty.m_Size, 10);
  EXPECT_EQ(empty.m_Alignment, 1);

  Buffer_Standard untouched(4, eBuffer_Fixed, 1);
  EXPECT_EQ(untouched.Load(TempPath("missing.bin").c_str(), 0, -1, 0), 0);
  EXPECT_EQ(untouched.Load("http://example.invalid/x", 0, -1, 0), 0);
  EXPECT_EQ(untouched.Load(testing::TempDir().c_str(), 0, -1, 0), 0);  // a folder
  EXPECT_EQ(untouched.m_Size, 4);
  std::remove(path.c_str());
}

TEST(BufferBulk, CopyRuleWrapsTheDestination) {
  const unsigned char src[6] = {1, 2, 3, 4, 5, 6};
  Buffer_Standard wrap(4, eBuffer_Wrap, 1);
  // Offsets 3, 0, 1, 2, 3, 0 in that order: the later bytes win.
  EXPECT_EQ(IBuffer::CopyMemoryToBuffer(&wrap, src, 6, 0, 6, 3, false, true, false), 1);
  EXPECT_EQ(Bytes(wrap, 0, 4), (std::vector<uint8_t>{6, 3, 4, 5}));

  Buffer_Standard fixed(4, eBuffer_Fixed, 1);
  EXPECT_EQ(IBuffer::CopyMemoryToBuffer(&fixed, src, 6, 0, 6, 4, false, false, false), -1);
  EXPECT_EQ(IBuffer::CopyMemoryToBuffer(&fixed, src, 0, 0, 6, 0, false, false, false), -1);
  EXPECT_EQ(IBuffer::CopyMemoryToBuffer(&fixed, src, 6, 4, -1, 1, false, false, false), 3);
  EXPECT_EQ(Bytes(fixed, 0, 4), (std::vector<uint8_t>{0, 5, 6, 0}));

  // A circular source runs round as often as the count needs.
  unsigned char out[7] = {};
  EXPECT_EQ(IBuffer::CopyMemoryToMemory(out, 7, src, 3, 2, 7, 0, false, true), 7);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 7), (std::vector<uint8_t>{3, 1, 2, 3, 1, 2, 3}));
}

TEST(BufferBulk, BufferCopyBetweenKinds) {
  Buffer_Standard src(4, eBuffer_Wrap, 1);
  for (int i = 0; i < 4; ++i) src.m_pData[i] = static_cast<uint8_t>(i + 1);
  Buffer_Standard grow(0, eBuffer_Grow, 1);
  src.Copy(2, 6, &grow, 1);
  EXPECT_EQ(grow.m_Size, 7);
  EXPECT_EQ(Bytes(grow, 0, 7), (std::vector<uint8_t>{0, 3, 4, 1, 2, 3, 4}));
  EXPECT_EQ(grow.m_UsedSize, 7);
}

TEST(BufferBulk, SaveWritesTheUsedRangeIntoTheSaveArea) {
  FileAreas areas;
  Buffer_Standard created(100, eBuffer_Fixed, 1);
  for (int i = 0; i < 10; ++i) WriteNumber(created, eBuffer_U8, i);
  ASSERT_TRUE(created.Save("save.bin", 0, -1));
  EXPECT_EQ(areas.ReadSave("save.bin").size(), 100u);  // a created buffer counts as fully used

  Buffer_Standard grown;
  for (int i = 0; i < 5; ++i) WriteNumber(grown, eBuffer_U8, i + 1);
  ASSERT_TRUE(grown.Save("Sub Folder/save.bin", 1, 3));  // folders are made; names keep their case
  EXPECT_EQ(areas.ReadSave("Sub Folder/save.bin"), "\x02\x03\x04");
  ASSERT_TRUE(grown.Save("save.bin", 3, -1));
  EXPECT_EQ(areas.ReadSave("save.bin"), "\x04\x05");
  EXPECT_FALSE(grown.Save((areas.root() + "/outside.bin").c_str(), 0, -1));  // outside both areas
  EXPECT_FALSE(grown.Save("../escape.bin", 0, -1));
}

TEST(BufferBulk, LoadPrefersTheSaveAreaThenTheBundle) {
  FileAreas areas;
  areas.WriteBundle("level_one.bin", "bundle");
  Buffer_Standard b;
  EXPECT_EQ(b.Load("Level One.bin", 0, -1, 0), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b.m_pData), 6), "bundle");
  areas.WriteSave("Level One.bin", "saved!");
  EXPECT_EQ(b.Load("Level One.bin", 0, -1, 0), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b.m_pData), 6), "saved!");
}

TEST(BufferBulk, CompressThenDecompress) {
  Buffer_Standard b(0, eBuffer_Grow, 1);
  for (int i = 0; i < 20000; ++i) WriteNumber(b, eBuffer_U8, (i * 7) % 13);
  int zipped = 0;
  unsigned char* block = b.Compress(0, -1, &zipped);
  ASSERT_NE(block, nullptr);
  EXPECT_LT(zipped, 20000);
  Buffer_Standard z(block, zipped, eBuffer_Fixed, 1, true);
  int length = 0;
  unsigned char* back = z.Decompress(&length);  // grows past its first 8192-byte block
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(length, 20000);
  EXPECT_EQ(std::vector<uint8_t>(back, back + length), Bytes(b, 0, 20000));
  MemoryManager::Free(back);

  Buffer_Standard empty;
  EXPECT_EQ(empty.Compress(0, -1, &zipped), nullptr);
  EXPECT_EQ(empty.Decompress(&length), nullptr);
}

TEST(BufferBulk, DecompressingOtherDataPrintsTheInflateError) {
  CapturingConsole console(&dbg_csol);
  Buffer_Standard b(16, eBuffer_Fixed, 1);
  std::memset(b.m_pData, 0x55, 16);
  int length = 0;
  EXPECT_EQ(b.Decompress(&length), nullptr);
  EXPECT_EQ(console.text.rfind("inflate failed with error:-3 ", 0), 0u) << console.text;
  EXPECT_EQ(console.text.back(), '\n');

  // A stream cut short is an error too, not an endless wait for input.
  Buffer_Standard src(1000, eBuffer_Fixed, 1);
  unsigned char* block = src.Compress(0, -1, &length);
  Buffer_Standard cut(block, length / 2, eBuffer_Fixed, 1, true);
  console.text.clear();
  EXPECT_EQ(cut.Decompress(&length), nullptr);
  EXPECT_EQ(console.text.rfind("inflate failed with error:", 0), 0u) << console.text;
}

TEST(BufferBulk, FillWritesAlignedElementsAndZeroesGaps) {
  Buffer_Standard b(8, eBuffer_Fixed, 4);
  std::memset(b.m_pData, 0xEE, 8);
  RValue five = MakeReal(5);
  b.Fill(0, 8, eBuffer_U16, &five, -1, true);
  EXPECT_EQ(Bytes(b, 0, 8), (std::vector<uint8_t>{5, 0, 0, 0, 5, 0, 0, 0}));
  EXPECT_EQ(b.m_Position, 0);

  // An unaligned start begins with a gap; without zeroing the gaps keep their bytes.
  std::memset(b.m_pData, 0xEE, 8);
  b.Fill(1, -1, eBuffer_U8, &five, -1, false);
  EXPECT_EQ(Bytes(b, 0, 8), (std::vector<uint8_t>{0xEE, 0xEE, 0xEE, 0xEE, 5, 0xEE, 0xEE, 0xEE}));

  // With a stride; the last element that does not fit ends the fill and the rest is zeroed.
  Buffer_Standard s(7, eBuffer_Fixed, 1);
  std::memset(s.m_pData, 0xEE, 7);
  RValue word = MakeReal(0x0201);
  s.Fill(0, 7, eBuffer_U16, &word, 3, true);
  EXPECT_EQ(Bytes(s, 0, 7), (std::vector<uint8_t>{1, 2, 0, 1, 2, 0, 0}));

  // A wrap buffer fills round its end.
  Buffer_Standard w(4, eBuffer_Wrap, 1);
  RValue text = MakeString("ab");
  w.Fill(-1, 4, eBuffer_Text, &text, -1, true);
  EXPECT_EQ(Bytes(w, 0, 4), (std::vector<uint8_t>{'b', 'a', 'b', 'a'}));

  // An empty text has nothing to repeat: the fill ends at once.
  RValue empty = MakeString("");
  w.Fill(0, 4, eBuffer_Text, &empty, -1, true);
  EXPECT_EQ(Bytes(w, 0, 4), std::vector<uint8_t>(4, 0));
  FREE_RValue(&text);
  FREE_RValue(&empty);

  Buffer_Standard none(0, eBuffer_Wrap, 1);
  none.Fill(0, 4, eBuffer_U8, &five, -1, true);  // no room: nothing
  EXPECT_EQ(none.m_Size, 0);
}

TEST(BufferBulk, Base64OfTheUsedRangeAndBack) {
  Buffer_Standard b;
  WriteText(b, eBuffer_Text, "Many hands");
  RValue text = MakeUndefined();
  b.Base64encode(&text, 0, -1);
  EXPECT_EQ(TextOf(text), "TWFueSBoYW5kcw==");
  b.Base64encode(&text, 5, 100);
  EXPECT_EQ(TextOf(text), "aGFuZHM=");

  Buffer_Standard d;
  EXPECT_EQ(d.Base64decode("TWFueSBoYW5kcw==", 0, -1), 1);
  EXPECT_EQ(d.m_Size, 10);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(d.m_pData), 10), "Many hands");
  EXPECT_EQ(d.Base64decode("aGFuZHM=", 2, 3), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(d.m_pData), 10), "Mahanhands");
  EXPECT_EQ(d.Base64decode(nullptr, 0, -1), 0);

  // A text that stops early decodes into the zeroed rest of its estimated length.
  Buffer_Standard early;
  early.Base64decode("TWFu TWFu", 0, -1);
  EXPECT_EQ(early.m_Size, 6);
  EXPECT_EQ(Bytes(early, 0, 6), (std::vector<uint8_t>{'M', 'a', 'n', 0, 0, 0}));
  FREE_RValue(&text);
}

TEST(BufferBulk, Digests) {
  Buffer_Standard b(3, eBuffer_Fixed, 1);  // digests cover the size, not the used part
  std::memcpy(b.m_pData, "abc", 3);
  RValue r = MakeUndefined();
  b.MD5(&r, 0, -1);
  EXPECT_EQ(TextOf(r), "900150983cd24fb0d6963f7d28e17f72");
  b.SHA1(&r, 0, -1);
  EXPECT_EQ(TextOf(r), "a9993e364706816aba3e25717850c26c9cd0d89d");
  b.SHA1(&r, 1, 0);
  EXPECT_EQ(TextOf(r), "da39a3ee5e6b4b0d3255bfef95601890afd80709");

  // A wrap buffer digests round its end: "bc" then "a" again is "bca".
  Buffer_Standard w(3, eBuffer_Wrap, 1);
  std::memcpy(w.m_pData, "abc", 3);
  w.MD5(&r, 1, 3);
  Buffer_Standard bca(3, eBuffer_Fixed, 1);
  std::memcpy(bca.m_pData, "bca", 3);
  RValue expected = MakeUndefined();
  bca.MD5(&expected, 0, -1);
  EXPECT_EQ(TextOf(r), TextOf(expected));

  // MD5 of a buffer of size 0 leaves the result alone.
  Buffer_Standard empty;
  RValue keep = MakeReal(3);
  empty.MD5(&keep, 0, -1);
  ExpectValue(keep, VALUE_REAL, 3);
  empty.SHA1(&r, 0, -1);
  EXPECT_EQ(TextOf(r), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  FREE_RValue(&r);
  FREE_RValue(&expected);
}

// A provider with one 2 x 2 surface (id 5) whose pixels count up from 1.
class SurfaceProvider : public IBufferRenderProvider {
 public:
  bool SurfaceExists(int surface) override { return surface == 5; }
  bool SurfaceSize(int surface, int* w, int* h) override {
    *w = *h = 2;
    return surface == 5;
  }
  unsigned char* SurfaceReadPixels(int) override {
    auto* p = static_cast<unsigned char*>(MemoryManager::Alloc(16, MX_TAG, false));
    for (int i = 0; i < 16; ++i) p[i] = static_cast<unsigned char>(i + 1);
    return p;
  }
  void SurfaceUpload(int, const unsigned char* pixels, int w, int h) override {
    uploaded.assign(pixels, pixels + w * h * 4);
  }
  bool VertexBuffer(int, BufferVertexSource*) override { return false; }
  int VertexFormatSize(int) override { return -1; }
  std::vector<uint8_t> uploaded;
};

TEST(BufferBulk, SurfacesExchangeRows) {
  SurfaceProvider provider;
  SetBufferRenderProvider(&provider);
  Buffer_Standard b(21, eBuffer_Fixed, 1);
  b.GetSurface(5, 0, 1, 2);  // rows at 1 and 1 + 8 + 2
  EXPECT_EQ(Bytes(b, 0, 21),
            (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 9, 10, 11, 12, 13, 14, 15, 16, 0, 0}));
  Buffer_Standard small(18, eBuffer_Fixed, 1);
  small.GetSurface(5, 0, 0, 3);  // would need 19 bytes: refused
  EXPECT_EQ(Bytes(small, 0, 18), std::vector<uint8_t>(18, 0));
  small.GetSurface(6, 0, 0, 0);  // no such surface
  EXPECT_EQ(small.m_pData[0], 0);

  b.SetSurface(5, 1, 99);  // the modulo has no effect
  EXPECT_EQ(provider.uploaded, Bytes(b, 1, 16));
  provider.uploaded.clear();
  b.SetSurface(5, 6, 0);  // 6 + 16 > 21
  EXPECT_TRUE(provider.uploaded.empty());
  SetBufferRenderProvider(nullptr);
}

}  // namespace
