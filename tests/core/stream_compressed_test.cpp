// Compressed sub-streams of CStream.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "core/stream.h"

namespace {

// A source of `size` bytes with some structure, position at the end.
void MakeSource(CStream& src, int size) {
  for (int i = 0; i < size; ++i) {
    uint8_t b = static_cast<uint8_t>((i * 7) ^ (i >> 5));
    src.Write(&b, 1);
  }
}

}  // namespace

TEST(StreamCompressed, RoundTripOfAFortyThousandByteSource) {
  CStream src(0);
  MakeSource(src, 40000);
  src.m_Size = 40000;
  src.SetPosition(123);
  CStream parent(0);
  parent.WriteInteger(99);
  parent.WriteCompressedStream(&src);
  EXPECT_EQ(src.GetPosition(), 123);  // restored
  parent.WriteInteger(-7);  // something after the sub-stream

  parent.SetPosition(4);
  const int stored = parent.ReadInteger();
  parent.SetPosition(0);
  EXPECT_EQ(parent.ReadInteger(), 99);
  testing::internal::CaptureStdout();
  CStream* back = parent.ReadCompressedStream();
  std::string console = testing::internal::GetCapturedStdout();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetPosition(), 0);
  EXPECT_EQ(back->GetSize(), 65536);
  EXPECT_EQ(std::memcmp(back->GetMemory(), src.GetMemory(), 40000), 0);
  back->Free();
  EXPECT_EQ(parent.ReadInteger(), -7);  // the reader moved past the whole padded length
  EXPECT_EQ(console, "ZDecompressStream " + std::to_string(stored) + "\nDone ZDecompressStream\n");
}

TEST(StreamCompressed, StoredLengthIsThePaddedOutputBuffer) {
  // 40,000 incompressible bytes: the output arrives in several pieces and the receiving buffer grows past the
  // zlib stream's own length.
  CStream src(0);
  uint32_t x = 12345;
  for (int i = 0; i < 40000; ++i) {
    x = x * 1664525u + 1013904223u;
    uint8_t b = static_cast<uint8_t>(x >> 24);
    src.Write(&b, 1);
  }
  src.m_Size = 40000;
  src.SetPosition(0);
  CStream parent(0);
  parent.WriteCompressedStream(&src);
  parent.WriteInteger(0x7E7E7E7E);
  CStream direct(0);
  ASSERT_EQ(ZCompressStream(&src, &direct, -1), 0);
  ASSERT_GT(direct.GetSize(), direct.GetPosition());
  parent.SetPosition(0);
  int length = parent.ReadInteger();
  EXPECT_EQ(length, direct.GetSize());
  const uint8_t* bytes = static_cast<const uint8_t*>(parent.GetMemory()) + 4;
  EXPECT_EQ(bytes[0], 0x78);  // a zlib header
  EXPECT_EQ(bytes[length - 1], 0);  // the padding after the zlib end
  parent.SetPosition(0);
  EXPECT_EQ(parent.SkipCompressedStream(), 4 + length);
  EXPECT_EQ(parent.ReadInteger(), 0x7E7E7E7E);
}

TEST(StreamCompressed, CutOrCorruptStreamsGiveNull) {
  CStream src(0);
  MakeSource(src, 40000);
  src.m_Size = 40000;
  CStream whole(0);
  whole.WriteCompressedStream(&src);
  whole.SetPosition(4);
  // Find where the zlib data ends (the rest is padding) and keep only half of it.
  CStream scratch(0);
  EXPECT_EQ(ZDecompressStream(&whole, &scratch), 0);
  int64_t zlibEnd = whole.GetPosition();

  CStream cut(0);
  cut.WriteInteger(static_cast<int>(zlibEnd - 4));
  cut.Write(static_cast<uint8_t*>(whole.GetMemory()) + 4, static_cast<int>((zlibEnd - 4) / 2));
  cut.SetPosition(0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(cut.ReadCompressedStream(), nullptr);
  std::string console = testing::internal::GetCapturedStdout();
  EXPECT_NE(console.find("ZDecompressStream "), std::string::npos);
  EXPECT_EQ(console.find("Done ZDecompressStream"), std::string::npos);

  CStream garbage(0);
  garbage.WriteInteger(6);
  garbage.WriteString("zz");
  garbage.SetPosition(0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(garbage.ReadCompressedStream(), nullptr);
  testing::internal::GetCapturedStdout();
}

TEST(StreamCompressed, DecompressionResults) {
  CStream out(0);
  CStream empty(0);
  EXPECT_EQ(ZDecompressStream(&empty, &out), Z_DATA_ERROR);  // input ends before the zlib end
  const uint8_t bad[] = {0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0xFF};
  CStream corrupt(0);
  corrupt.Write(bad, sizeof bad);
  corrupt.SetPosition(0);
  EXPECT_EQ(ZDecompressStream(&corrupt, &out), Z_DATA_ERROR);
  // A stream that asks for a preset dictionary.
  const uint8_t dict[] = {0x78, 0xBB, 0x00, 0x00, 0x00, 0x01, 0x03, 0x00};
  CStream needsDict(0);
  needsDict.Write(dict, sizeof dict);
  needsDict.SetPosition(0);
  EXPECT_EQ(ZDecompressStream(&needsDict, &out), -3);
}

TEST(StreamCompressed, StoredLengthZeroIsAnEmptyStream) {
  CStream parent(0);
  parent.WriteInteger(0);
  parent.WriteInteger(5);
  parent.SetPosition(0);
  CStream* sub = parent.ReadCompressedStream();
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->GetSize(), 0);
  sub->Free();
  EXPECT_EQ(parent.GetPosition(), 4);
  CStream* atEnd = (parent.SetPosition(8), parent.ReadCompressedStream());
  ASSERT_NE(atEnd, nullptr);
  EXPECT_EQ(atEnd->GetSize(), 0);
  atEnd->Free();
}

TEST(StreamCompressed, SkipClipsHostileLengths) {
  CStream s(0);
  s.WriteInteger(1000);
  s.WriteInteger(1);
  s.m_Size = 8;
  s.SetPosition(0);
  EXPECT_EQ(s.SkipCompressedStream(), 8);
  CStream n(0);
  n.WriteInteger(-50);
  n.SetPosition(0);
  EXPECT_EQ(n.SkipCompressedStream(), 4);
}

namespace {

// Stands in for the bitmap module: keeps the bytes it was handed and answers a marker object.
std::string g_readerSaw;
int g_readerMarker;

IBitmap* RecordingReader(CStream* image) {
  g_readerSaw.assign(static_cast<const char*>(image->GetMemory()), static_cast<size_t>(image->GetSize()));
  return reinterpret_cast<IBitmap*>(&g_readerMarker);
}

}  // namespace

TEST(StreamCompressed, ReadBitmapHandsTheInflatedImageToTheInstalledReader) {
  CStream s(0);
  s.WriteInteger(0);
  s.WriteInteger(1);
  CStream image(0);
  image.WriteString("BM pixels");
  s.WriteCompressedStream(&image);
  const long long bitmapStart = 4;
  s.SetPosition(0);
  EXPECT_EQ(s.ReadBitmap(), nullptr);  // flag 0: no bitmap

  testing::internal::CaptureStdout();
  EXPECT_EQ(s.ReadBitmap(), nullptr);  // no reader installed: the record is still consumed
  EXPECT_EQ(s.GetPosition(), s.GetSize());

  SetStreamBitmapReader(RecordingReader);
  s.SetPosition(static_cast<int>(bitmapStart));
  IBitmap* bitmap = s.ReadBitmap();
  SetStreamBitmapReader(nullptr);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(bitmap, reinterpret_cast<IBitmap*>(&g_readerMarker));
  EXPECT_EQ(g_readerSaw, std::string("\x09\0\0\0BM pixels", 13));
  EXPECT_EQ(s.GetPosition(), s.GetSize());
}
