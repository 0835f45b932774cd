/*
 * Tests a table-driven CRC-32. The register starts at 0xFFFFFFFF and is returned without the final
 * complement, so each result is the bitwise complement of zlib's crc32, and it can be passed back
 * as the start value to continue hashing. InitFastCRC fills g_crcTable, and CheckFastCRC verifies
 * the table's contents.
 */
#include "core/crc.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

TEST(Crc32, KnownRegistersHaveNoFinalComplement) {
  InitFastCRC();
  EXPECT_TRUE(g_crcTableInitialised);
  EXPECT_TRUE(CheckFastCRC());
  // With no bytes to hash, the untouched starting register comes back.
  EXPECT_EQ(CalcCRC(""), 0xFFFFFFFFu);
  EXPECT_EQ(CalcCRC("a"), 0x174841BCu);
  EXPECT_EQ(~CalcCRC("123456789"), 0xCBF43926u);  // the check value of the usual CRC-32
  EXPECT_EQ(CalcCRC_string(nullptr), 0xFFFFFFFFu);
  EXPECT_EQ(CalcCRC_string("a"), 0x174841BCu);
  EXPECT_EQ(CalcCRC(static_cast<char const*>(nullptr)), 0xFFFFFFFFu);
}

TEST(Crc32, IsTheComplementOfZlib) {
  std::string data;
  for (int i = 0; i < 1000; ++i) data.push_back(static_cast<char>((i * 131 + 7) & 0xFF));
  for (int n : {1, 3, 64, 999, 1000}) {
    uLong z = crc32(0L, reinterpret_cast<const Bytef*>(data.data()), n);
    EXPECT_EQ(CalcCRC(data.data(), n), static_cast<unsigned int>(~z)) << n;
  }
}

TEST(Crc32, LengthAndStartOverloads) {
  const char* text = "abcdef";
  EXPECT_EQ(CalcCRC(text, 6), CalcCRC(text));
  EXPECT_EQ(CalcCRC(text, 6), CalcCRC(text, 6, 0xFFFFFFFFu));
  // A zero or negative length hashes nothing and returns the start value unchanged.
  EXPECT_EQ(CalcCRC(text, 0), 0xFFFFFFFFu);
  EXPECT_EQ(CalcCRC(text, -5), 0xFFFFFFFFu);
  EXPECT_EQ(CalcCRC(text, 0, 0x12345678u), 0x12345678u);
  EXPECT_EQ(CalcCRC(text, -1, 0x12345678u), 0x12345678u);
  // Continuing over two halves equals hashing the whole.
  EXPECT_EQ(CalcCRC("b", CalcCRC("a")), CalcCRC("ab"));
  EXPECT_EQ(CalcCRC(text + 3, 3, CalcCRC(text, 3)), CalcCRC(text, 6));
  EXPECT_EQ(CalcCRC("def", CalcCRC("abc")), CalcCRC(text));
}

// For example, 0x64636261 is hashed as the bytes 61 62 63 64, which is the text "abcd".
TEST(Crc32, IntegersHashTheirBytesLeastSignificantFirst) {
  EXPECT_EQ(CalcCRC(0x64636261), CalcCRC("abcd"));
  EXPECT_EQ(CalcCRC(0x6867666564636261ULL), CalcCRC("abcdefgh"));
  const char zeros[8] = {};
  EXPECT_EQ(CalcCRC(0), CalcCRC(zeros, 4));
  EXPECT_EQ(CalcCRC(0ULL), CalcCRC(zeros, 8));
  const char ones[4] = {'\xFF', '\xFF', '\xFF', '\xFF'};
  EXPECT_EQ(CalcCRC(-1), CalcCRC(ones, 4));
}

// Flipping a single bit in one entry is enough for the check to fail. Re-initialising rebuilds the
// identical table, so later tests see correct values again.
TEST(Crc32, CheckFindsACorruptedTable) {
  uint32_t saved = g_crcTable[77];
  g_crcTable[77] ^= 1;
  EXPECT_FALSE(CheckFastCRC());
  InitFastCRC();
  EXPECT_TRUE(CheckFastCRC());
  EXPECT_EQ(g_crcTable[77], saved);
}
