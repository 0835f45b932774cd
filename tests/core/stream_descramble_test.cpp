// The legacy descrambling of CStream.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/stream.h"

namespace {

// Each position holds its own index, so after an in-place transform byte i shows directly what
// value i became.
std::vector<uint8_t> AllBytes() {
  std::vector<uint8_t> v(256);
  for (int i = 0; i < 256; ++i) v[i] = static_cast<uint8_t>(i);
  return v;
}

// Setting m_Size to the byte count limits GetSize and every clipped range to exactly these bytes.
void Load(CStream& s, std::vector<uint8_t> const& bytes) {
  s.Write(bytes.data(), static_cast<int>(bytes.size()));
  s.m_Size = static_cast<int64_t>(bytes.size());
  s.SetPosition(0);
}

// True when every byte value appears exactly once among the 256 entries and entry 0 maps to 0.
bool IsPermutationWithZeroFixed(const uint8_t* map) {
  std::vector<int> seen(256, 0);
  for (int i = 0; i < 256; ++i) ++seen[map[i]];
  for (int count : seen)
    if (count != 1) return false;
  return map[0] == 0;
}

}  // namespace

TEST(StreamDescramble, TablesAreInversePermutations) {
  for (int key : {86079, 0, 1, -6, -7, -249, -250, -64249, -64250, -1000000, INT32_MIN, INT32_MAX}) {
    // BuildMaps fills the shared static tables map1 and map2, and later code reads them as the
    // last build left them.
    Support_Stream::BuildMaps(key);
    ASSERT_TRUE(IsPermutationWithZeroFixed(Support_Stream::map1)) << key;
    ASSERT_TRUE(IsPermutationWithZeroFixed(Support_Stream::map2)) << key;
    // map2 undoes map1 for every byte, so the two tables are inverse permutations.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(Support_Stream::map2[Support_Stream::map1[i]], i) << key;
  }
  // Rebuilt with the key the other tests use; more than 100 of the 256 entries must move, which
  // rules out a near-identity table.
  Support_Stream::BuildMaps(86079);
  int moved = 0;
  for (int i = 0; i < 256; ++i) moved += Support_Stream::map1[i] != i;
  EXPECT_GT(moved, 100);  // the key really scrambles
}

TEST(StreamDescramble, DecryptInvertsTheForwardTable) {
  const int key = 86079;
  CStream s(0);
  Load(s, AllBytes());
  s.Decrypt(key, 0, 0);
  const uint8_t* b = static_cast<const uint8_t*>(s.GetMemory());
  // Byte i started as i, and map1 sends each result back to its index, so Decrypt replaced every
  // value v by the inverse-table entry for v. Count 0 from start 0 covered the whole buffer.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(Support_Stream::map1[b[i]], i);

  CStream d2(0);
  Load(d2, AllBytes());
  d2.Decrypt2(key, 0, 0);
  const uint8_t* c = static_cast<const uint8_t*>(d2.GetMemory());
  // Decrypt2 gives the Decrypt result minus the byte's index, wrapping in eight bits; for example,
  // at i = 3 the byte is b[3] - 3 mod 256.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(c[i], static_cast<uint8_t>(b[i] - i));
}

TEST(StreamDescramble, RangesStayInsideTheBuffer) {
  const int key = 86079;
  Support_Stream::BuildMaps(key);
  // This is what a single 0xAA byte decrypts to under this key, and it is the value every covered
  // position must show.
  const uint8_t expected = Support_Stream::map2[0xAA];
  struct Case {
    int start, count;
    std::vector<uint8_t> result;
  };
  const uint8_t x = 0xAA, y = expected;
  const Case cases[] = {
      {2, 0, {x, x, y, y}},      // count 0: to the end
      {1, 2, {x, y, y, x}},      // an inner range
      {3, 100, {x, x, x, y}},    // clipped at the end
      {-2, 3, {y, x, x, x}},     // clipped at the start
      {4, 0, {x, x, x, x}},      // nothing left
      {9, 5, {x, x, x, x}},      // entirely outside
  };
  for (const Case& c : cases) {
    CStream s(0);
    Load(s, {x, x, x, x});
    // Only the part of [start, start + count) that falls inside the 4 bytes changes. Start -2 with
    // count 3 covers -2..0, so only byte 0 changes.
    s.Decrypt(key, c.start, c.count);
    const uint8_t* b = static_cast<const uint8_t*>(s.GetMemory());
    EXPECT_EQ(std::vector<uint8_t>(b, b + 4), c.result) << c.start << "," << c.count;
  }
}

TEST(StreamDescramble, ReadEncryptedStreamUndoesItsScrambling) {
  // Scramble a message the way the legacy form expects, then read it back.
  std::vector<uint8_t> table(256);
  // 167 is odd, so multiplying by it is invertible modulo 256 and the table is a permutation.
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>((i * 167 + 13) & 0xFF);  // a permutation
  const std::vector<uint8_t> plain = {'s', 'c', 'r', 'i', 'p', 't', ' ', 't', 'e', 'x', 't', 0, 200, 1};
  const int n = static_cast<int>(plain.size());
  std::vector<uint8_t> b = plain;
  // Inverse of step 8: the swaps in the opposite order.
  for (int k = 0; k < n; ++k) std::swap(b[k], b[std::max(0, k - table[k % 256])]);
  // Inverse of step 7 from the front: stored[k] = table[(plain + k + stored[k-1])].
  std::vector<uint8_t> stored = b;
  // stored[0] stays b[0], and each later byte depends on the byte stored just before it.
  for (int k = 1; k < n; ++k) stored[k] = table[static_cast<uint8_t>(b[k] + k + stored[k - 1])];

  CStream s(0);
  s.WriteInteger(2);  // words before the table
  s.WriteInteger(1);  // words after it
  // These are the two skipped words that the first count calls for; the 256-byte table follows
  // them.
  s.WriteInteger(-1);
  s.WriteInteger(-1);
  s.Write(table.data(), 256);
  s.WriteInteger(-1);
  // The payload length n, followed by its n scrambled bytes.
  s.WriteInteger(n);
  s.Write(stored.data(), n);
  s.SetPosition(0);
  // The result is a new stream at position 0, which the caller releases with Free.
  CStream* out = s.ReadEncryptedStream();
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->GetPosition(), 0);
  const uint8_t* r = static_cast<const uint8_t*>(out->GetMemory());
  EXPECT_EQ(std::vector<uint8_t>(r, r + n), plain);
  out->Free();
}

TEST(StreamDescramble, ReadEncryptedStreamWithHostileCounts) {
  struct Case {
    const char* what;
    int before, after, n;
    int tableBytes, dataBytes;
    int expectedSize;
  };
  const Case cases[] = {
      {"stored n of zero", 0, 0, 0, 256, 10, 0},
      {"negative n", 0, 0, -5, 256, 10, 0},
      {"n beyond the data", 0, 0, 1000, 256, 10, 10},
      {"short table", 0, 0, 4, 20, 0, 0},
      {"huge skips", INT32_MAX, INT32_MAX, 4, 256, 4, 0},
  };
  for (const Case& c : cases) {
    CStream s(0);
    s.WriteInteger(c.before);
    s.WriteInteger(c.after);
    std::vector<uint8_t> filler(c.tableBytes, 3);
    if (c.tableBytes > 0) s.Write(filler.data(), c.tableBytes);
    // The length word is written only after a complete table, so the short-table case ends inside
    // the table with neither n nor data.
    if (c.tableBytes == 256) s.WriteInteger(c.n);
    std::vector<uint8_t> data(c.dataBytes, 9);
    if (c.dataBytes > 0) s.Write(data.data(), c.dataBytes);
    // The size equals what was written, so the reader cannot see growth slack. "n beyond the data"
    // therefore clips to the 10 data bytes, and INT32_MAX skips run past the end and give an empty
    // stream.
    s.m_Size = s.GetPosition();
    s.SetPosition(0);
    CStream* out = s.ReadEncryptedStream();
    ASSERT_NE(out, nullptr) << c.what;
    EXPECT_EQ(out->GetSize(), c.expectedSize) << c.what;
    out->Free();
  }
}
