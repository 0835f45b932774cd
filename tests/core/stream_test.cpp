// CStream: wire formats, growth, positioning, reads that never trust the data, strings, sub-streams and
// CopyFrom.
#include "core/stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "core/memory_manager.h"

namespace {

// Copies the raw buffer bytes in [from, to) with no position or size check, so tests can also
// inspect growth slack.
std::vector<uint8_t> Bytes(const CStream& s, int64_t from, int64_t to) {
  const uint8_t* p = static_cast<const uint8_t*>(s.m_pData);
  return std::vector<uint8_t>(p + from, p + to);
}

// A stream holding exactly these bytes (owned, position 0).
void Fill(CStream& s, std::vector<uint8_t> const& bytes) {
  s.Write(bytes.data(), static_cast<int>(bytes.size()));
  s.m_Size = static_cast<int64_t>(bytes.size());  // the growth slack is not part of these fixtures
  s.SetPosition(0);
}

}  // namespace

// Pins the byte layout. Integers are little-endian and booleans are 4-byte integers. A string is a
// 4-byte length then its bytes with no terminator, and a null string is length 0. Reals are IEEE
// doubles, so 1.0 is 0x3FF0000000000000 stored low byte first.
TEST(Stream, WireFormatOfWrites) {
  struct Case {
    const char* what;
    std::function<void(CStream&)> write;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"integer", [](CStream& s) { s.WriteInteger(0x01020304); }, {0x04, 0x03, 0x02, 0x01}},
      {"negative integer", [](CStream& s) { s.WriteInteger(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
      {"true", [](CStream& s) { s.WriteBoolean(true); }, {0x01, 0x00, 0x00, 0x00}},
      {"false", [](CStream& s) { s.WriteBoolean(false); }, {0x00, 0x00, 0x00, 0x00}},
      {"string", [](CStream& s) { s.WriteString("abc"); }, {0x03, 0x00, 0x00, 0x00, 0x61, 0x62, 0x63}},
      {"null string", [](CStream& s) { s.WriteString(nullptr); }, {0, 0, 0, 0}},
      {"int64", [](CStream& s) { s.WriteInteger64(0x0102030405060708LL); }, {8, 7, 6, 5, 4, 3, 2, 1}},
      {"real", [](CStream& s) { s.WriteReal(1.0); }, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
  };
  for (const Case& c : cases) {
    CStream s(0);
    c.write(s);
    // The position must equal the expected byte count, so a write adds nothing beyond its
    // encoding.
    ASSERT_EQ(s.GetPosition(), static_cast<long long>(c.bytes.size())) << c.what;
    EXPECT_EQ(Bytes(s, 0, s.GetPosition()), c.bytes) << c.what;
  }
}

TEST(Stream, ValuesReadBack) {
  CStream s(0);
  s.WriteInteger(-123456);
  s.WriteInteger64(-5000000000LL);
  s.WriteReal(-2.5);
  s.WriteBoolean(true);
  s.WriteString("text");
  s.SetPosition(0);
  EXPECT_EQ(s.ReadInteger(), -123456);
  EXPECT_EQ(s.ReadInteger64(), -5000000000LL);
  EXPECT_EQ(s.ReadReal(), -2.5);
  EXPECT_TRUE(s.ReadBoolean());
  // ReadString returns MemoryManager memory that the caller frees.
  char* text = s.ReadString();
  EXPECT_STREQ(text, "text");
  MemoryManager::Free(text);
}

TEST(Stream, GrowthDoublesOrFitsAndSizeIsTheBufferLength) {
  CStream s(0);
  uint8_t five[5] = {0x01, 0xAB, 0x3C, 0xD4, 0x05}, three[3] = {0xEF, 0x70, 0x08};
  // Writing into an empty stream sizes the buffer exactly to the data.
  EXPECT_EQ(s.Write(five, 5), 5);
  EXPECT_EQ(s.GetSize(), 5);
  EXPECT_EQ(s.Write(three, 3), 3);
  EXPECT_EQ(s.GetSize(), 10);  // max(2 * 5, 5 + 3)
  EXPECT_EQ(s.GetPosition(), 8);
  EXPECT_EQ(Bytes(s, 8, 10), (std::vector<uint8_t>{0, 0}));  // the slack is zero
  const char* hex = nullptr;
  // Only the bytes before the position are encoded, as uppercase hex, so 8 bytes give 16
  // characters and the zero slack is left out.
  s.ConvertToString(hex);
  EXPECT_STREQ(hex, "01AB3CD405EF7008");
  MemoryManager::Free(const_cast<char*>(hex));
  s.SetPosition(0);
  // At position 0 nothing is encoded and the out pointer is set to null.
  s.ConvertToString(hex);
  EXPECT_EQ(hex, nullptr);
}

TEST(Stream, WritesRefuseNullSourcesAndBadCounts) {
  CStream s(4);
  uint8_t b = 1;
  EXPECT_EQ(s.Write(nullptr, 3), 0);
  EXPECT_EQ(s.Write(&b, 0), 0);
  EXPECT_EQ(s.Write(&b, -1), 0);
  EXPECT_EQ(s.GetPosition(), 0);
  // At a negative position every write, WriteInteger included, is refused and leaves position and
  // size as they were.
  s.SetPosition(-3);
  EXPECT_EQ(s.Write(&b, 1), 0);  // a negative position writes nothing
  s.WriteInteger(7);
  EXPECT_EQ(s.GetPosition(), -3);
  EXPECT_EQ(s.GetSize(), 4);
}

TEST(Stream, WriteBeyondTheEndGrowsWithZeroGap) {
  CStream s(2);
  // The write needs 6 + 4 = 10 bytes, and doubling the 2-byte buffer gives only 4. So the buffer
  // grows to 10, with bytes 2 to 5 filled with zero.
  s.SetPosition(6);
  s.WriteInteger(-1);
  EXPECT_EQ(s.GetSize(), 10);
  EXPECT_EQ(Bytes(s, 0, 10), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(Stream, Seek) {
  CStream s(10);
  // Origin 2 counts from the end (10 - 4 = 6) and origin 7 leaves the position alone. Origin 1 is
  // relative (6 - 2 = 4) and origin 0 is absolute.
  EXPECT_EQ(s.Seek(-4, 2), 6);
  EXPECT_EQ(s.Seek(5, 7), 6);
  EXPECT_EQ(s.Seek(-2, 1), 4);
  EXPECT_EQ(s.Seek(3, 0), 3);
}

// Fixed-width reads need all their bytes; otherwise they give 0 or false without moving.
TEST(Stream, FixedWidthReadsAtOrPastTheEndReturnZeroAndStay) {
  CStream s(0);
  Fill(s, {1, 2, 3, 4, 5, 6});
  s.SetPosition(6);
  EXPECT_EQ(s.ReadInteger(), 0);
  EXPECT_EQ(s.GetPosition(), 6);
  s.SetPosition(3);  // three bytes left: fewer than the width
  EXPECT_EQ(s.ReadInteger(), 0);
  EXPECT_EQ(s.ReadInteger64(), 0);
  EXPECT_EQ(s.ReadReal(), 0.0);
  EXPECT_FALSE(s.ReadBoolean());
  EXPECT_EQ(s.GetPosition(), 3);
  // Negative and far positions behave like the end.
  for (int position : {-1, -100, 7, 1 << 30}) {
    s.SetPosition(position);
    EXPECT_EQ(s.ReadInteger(), 0) << position;
    EXPECT_EQ(s.GetPosition(), position);
  }
}

TEST(Stream, ReadClipsToWhatRemainsAndTreatsOutOfRangePositionsAsTheEnd) {
  CStream s(0);
  Fill(s, {1, 2, 3, 4, 5});
  uint8_t out[8] = {};
  s.SetPosition(3);
  // Only 5 - 3 = 2 bytes remain, so the read is clipped to them.
  EXPECT_EQ(s.Read(out, 8), 2);
  EXPECT_EQ(out[0], 4);
  EXPECT_EQ(s.GetPosition(), 5);
  EXPECT_EQ(s.Read(out, 8), 0);
  EXPECT_EQ(s.Read(nullptr, 1), 0);
  for (int position : {-4, 9}) {
    s.SetPosition(position);
    EXPECT_EQ(s.Read(out, 2), 0) << position;
    EXPECT_EQ(s.GetPosition(), position);
  }
}

TEST(Stream, ReadStringLengths) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* expected;  // null: the read gives null
  };
  // Zero and negative lengths give null, and a stream too short for the length word gives an
  // allocated empty string. The length 0x70000000 (little-endian bytes 00 00 00 70) is clipped to
  // the two bytes that remain.
  const Case cases[] = {
      {"zero length", {0, 0, 0, 0}, nullptr},
      {"negative length", {0xFF, 0xFF, 0xFF, 0xFF, 'a'}, nullptr},
      {"no length left", {7, 0}, ""},
      {"length beyond the data", {0x00, 0x00, 0x00, 0x70, 'h', 'i'}, "hi"},
      {"exact", {2, 0, 0, 0, 'o', 'k'}, "ok"},
  };
  for (const Case& c : cases) {
    CStream s(0);
    Fill(s, c.bytes);
    char* text = s.ReadString();
    if (c.expected == nullptr) {
      EXPECT_EQ(text, nullptr) << c.what;
    } else {
      ASSERT_NE(text, nullptr) << c.what;
      EXPECT_STREQ(text, c.expected) << c.what;
      MemoryManager::Free(text);
    }
  }
}

TEST(Stream, SubStreamsOfStoredLengthZeroOrHostileLengthAreEmptyOrClipped) {
  CStream s(0);
  // Three records: stored length 0, stored -1, and stored 9 with only bytes 1 and 2 after it.
  Fill(s, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 9, 0, 0, 0, 1, 2});
  CStream* empty = s.ReadStream();
  EXPECT_EQ(empty->GetSize(), 0);
  empty->Free();
  CStream* negative = s.ReadStream();
  EXPECT_EQ(negative->GetSize(), 0);
  negative->Free();
  CStream* clipped = s.ReadStream();  // stored 9, two remain
  EXPECT_EQ(clipped->GetPosition(), 0);
  EXPECT_EQ(clipped->GetSize(), 2);
  EXPECT_EQ(Bytes(*clipped, 0, 2), (std::vector<uint8_t>{1, 2}));
  clipped->Free();
  // The parent ends at 4 + 4 + 4 + 2 = 14, past all three records.
  EXPECT_EQ(s.GetPosition(), 14);
}

TEST(Stream, CopyFromBorrowSharesTheSourceBuffer) {
  CStream src(0);
  Fill(src, {10, 11, 12, 13, 14, 15});
  src.SetPosition(2);
  CStream* borrower = new CStream(8);  // its own buffer is released when it starts borrowing
  // Borrowing makes the stream a read-only view of src's next 3 bytes, starting at src's position
  // 2, and both positions move by 3.
  EXPECT_EQ(borrower->CopyFrom(&src, 3, true), 3);
  EXPECT_TRUE(borrower->m_ReadOnly);
  EXPECT_EQ(borrower->GetMemory(), static_cast<uint8_t*>(src.GetMemory()) + 2);
  EXPECT_EQ(borrower->GetSize(), 3);
  EXPECT_EQ(borrower->GetPosition(), 3);
  EXPECT_EQ(src.GetPosition(), 5);
  // Never past the source's end.
  CStream second(0);
  // src is at 5 of 6, so at most 1 byte can be borrowed.
  EXPECT_EQ(second.CopyFrom(&src, 100, true), 1);
  EXPECT_EQ(src.GetPosition(), 6);
  // Destroying the borrowers frees nothing of the source (sanitizers check the rest).
  borrower->Free();
  // The source buffer still reads 12 at index 2 after the borrower is gone.
  EXPECT_EQ(static_cast<uint8_t*>(src.GetMemory())[2], 12);
}

TEST(Stream, CopyFromCopiesWhatRemainsOrTheWholeSource) {
  CStream src(0);
  Fill(src, {1, 2, 3, 4, 5});
  src.SetPosition(3);
  CStream dst(0);
  // Copying clips to the 2 bytes after src's position and advances both streams by them.
  EXPECT_EQ(dst.CopyFrom(&src, 10), 2);
  EXPECT_EQ(dst.GetPosition(), 2);
  EXPECT_EQ(src.GetPosition(), 5);
  // Nothing remains at src's end, and a negative count copies nothing either.
  EXPECT_EQ(dst.CopyFrom(&src, 10), 0);
  EXPECT_EQ(dst.CopyFrom(&src, -3), 0);
  EXPECT_EQ(dst.CopyFrom(&src, 0), 5);  // n = 0: the whole source
  EXPECT_EQ(src.GetPosition(), 5);
  EXPECT_EQ(dst.GetPosition(), 7);
  // dst holds the 2 bytes of the first copy followed by all 5 of the whole-source copy.
  EXPECT_EQ(Bytes(dst, 0, 7), (std::vector<uint8_t>{4, 5, 1, 2, 3, 4, 5}));
}

TEST(Stream, ABorrowingStreamThatIsWrittenToTakesACopy) {
  CStream src(0);
  Fill(src, {1, 2, 3});
  CStream view(0);
  view.CopyFrom(&src, 3, true);
  // Writing at position 3 of the view first gives it a private copy and clears m_ReadOnly, leaving
  // src untouched.
  view.WriteInteger(0x04040404);
  EXPECT_FALSE(view.m_ReadOnly);
  EXPECT_NE(view.GetMemory(), src.GetMemory());
  EXPECT_EQ(Bytes(view, 0, 7), (std::vector<uint8_t>{1, 2, 3, 4, 4, 4, 4}));
  EXPECT_EQ(Bytes(src, 0, 3), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(Stream, LoadFromMemoryKeepsTheNotOwnedFlag) {
  static uint8_t block[4] = {9, 8, 7, 6};
  CStream s(0);
  s.m_ReadOnly = true;
  // The flag set beforehand survives the load, the position resets to 0, and bytes 9 8 7 6 read as
  // 0x06070809.
  s.LoadFromMemory(block, 4);
  EXPECT_TRUE(s.m_ReadOnly);
  EXPECT_EQ(s.GetPosition(), 0);
  EXPECT_EQ(s.ReadInteger(), 0x06070809);
}

TEST(Stream, StubsDoNothing) {
  CStream s(0);
  // These calls change neither position nor size, and CheckSum returns 0.
  s.WriteStream(&s);
  s.WriteBitmap(nullptr);
  s.Encrypt(1, 0, 0);
  s.Encrypt2(1, 0, 0);
  EXPECT_EQ(s.GetPosition(), 0);
  EXPECT_EQ(s.GetSize(), 0);
  EXPECT_EQ(s.CheckSum(), 0);
}

TEST(StreamHex, ConvertFromString) {
  struct Case {
    const char* text;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"0aFfzz", {0x0A, 0xFF}}, {"abc", {0xAB}}, {"z0", {}}, {"00112233", {0x00, 0x11, 0x22, 0x33}}};
  for (const Case& c : cases) {
    CStream s(0);
    s.WriteInteger(77);
    s.ConvertFromString(c.text);
    // The decoded bytes replace the integer written earlier, and the position returns to 0.
    EXPECT_EQ(s.GetSize(), static_cast<int>(c.bytes.size())) << c.text;
    EXPECT_EQ(s.GetPosition(), 0) << c.text;
    if (!c.bytes.empty()) {
      EXPECT_EQ(Bytes(s, 0, s.GetSize()), c.bytes) << c.text;
    }
  }
  CStream s(0);
  s.WriteInteger(77);
  // Empty and null text leave the stream as it was, at position 4 with size 4.
  s.ConvertFromString("");
  s.ConvertFromString(nullptr);
  EXPECT_EQ(s.GetPosition(), 4);
  EXPECT_EQ(s.GetSize(), 4);
}

TEST(StreamHex, HexRoundTripAndHelpers) {
  CStream s(0);
  for (unsigned i = 0; i < 256; ++i) s.WriteInteger(static_cast<int>(i * 0x01010101u));
  const char* hex = nullptr;
  s.ConvertToString(hex);
  // 1024 bytes encode to 2048 characters and decode back to the same bytes.
  ASSERT_EQ(std::strlen(hex), 2048u);
  CStream back(0);
  back.ConvertFromString(hex);
  EXPECT_EQ(back.GetSize(), 1024);
  EXPECT_EQ(std::memcmp(back.GetMemory(), s.GetMemory(), 1024), 0);
  MemoryManager::Free(const_cast<char*>(hex));

  // IntToHex keeps only the low four bits, so 0x1A gives uppercase 'A'. Hex2Int accepts either
  // case, and the terminator is not a hex digit.
  EXPECT_EQ(IntToHex(0x1A), 'A');
  EXPECT_EQ(IntToHex(9), '9');
  EXPECT_EQ(Hex2Int('f'), 15);
  EXPECT_EQ(Hex2Int('B'), 11);
  EXPECT_EQ(Hex2Int('7'), 7);
  EXPECT_TRUE(isHexdigit('e'));
  EXPECT_FALSE(isHexdigit('g'));
  EXPECT_FALSE(isHexdigit('\0'));
}
