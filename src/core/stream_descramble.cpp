// The legacy descrambling of CStream: a byte permutation seeded by an integer key, and the self-describing
// scrambled form of older scripts. Only the descrambling direction exists.
#include <algorithm>
#include <utility>

#include "core/stream.h"

namespace Support_Stream {

uint8_t map1[256];
uint8_t map2[256];

void BuildMaps(int key) {
  for (int i = 0; i < 256; ++i) map1[i] = map2[i] = static_cast<uint8_t>(i);
  // Signed 32-bit truncating division and remainder, as the data was made with.
  int q = key / 250;
  int m = key - 250 * q;
  int a = m < -6 ? 262 : 6;
  int step = m + a;
  int64_t e = static_cast<int64_t>(key < -249 ? q + 256 : q) + a + m;
  for (int n = 0; n < 10000; ++n) {
    // Keys below -64,249 would give a negative remainder: it is taken non-negative so the swap stays inside
    // the table. Every other key gives the same index either way.
    int j = static_cast<int>(((e % 254) + 254) % 254);
    std::swap(map1[j + 1], map1[j + 2]);
    e += step;
  }
  map2[0] = 0;
  for (int i = 1; i < 256; ++i) map2[map1[i]] = static_cast<uint8_t>(i);
}

}  // namespace Support_Stream

void CStream::ApplyDescramble(int key, int start, int count, bool positional) {
  Support_Stream::BuildMaps(key);
  if (m_pData == nullptr) return;
  int64_t first = start;
  int64_t end = count <= 0 ? m_Size : first + count;
  // Only bytes inside the buffer are touched.
  first = std::max<int64_t>(first, 0);
  end = std::min<int64_t>(end, m_Size);
  uint8_t* bytes = static_cast<uint8_t*>(m_pData);
  for (int64_t i = first; i < end; ++i) {
    uint8_t b = Support_Stream::map2[bytes[i]];
    bytes[i] = positional ? static_cast<uint8_t>(b - static_cast<uint8_t>(i)) : b;
  }
}

void CStream::Decrypt(int key, int start, int count) { ApplyDescramble(key, start, count, false); }

void CStream::Decrypt2(int key, int start, int count) { ApplyDescramble(key, start, count, true); }

CStream* CStream::ReadEncryptedStream() {
  int skipBefore = ReadInteger();
  int skipAfter = ReadInteger();
  auto skipWords = [this](int words) {
    for (int i = 0; i < words && m_Position < m_Size; ++i) m_Position += 4;
  };
  skipWords(skipBefore);
  // The table; entries the stream does not hold stay the identity.
  uint8_t table[256];
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
  Read(table, 256);
  skipWords(skipAfter);
  uint8_t inverse[256];
  for (int i = 0; i < 256; ++i) inverse[i] = static_cast<uint8_t>(i);
  for (int i = 0; i < 256; ++i) inverse[table[i]] = static_cast<uint8_t>(i);

  CStream* result = new CStream(0);
  int stored = ReadInteger();
  // A stored length of 0 or below is an empty stream; a longer one is clipped to what remains.
  int64_t n = stored > 0 ? result->CopyFrom(this, stored, false) : 0;
  result->m_Position = 0;
  if (n <= 0) return result;
  uint8_t* b = static_cast<uint8_t*>(result->m_pData);
  for (int64_t k = n - 1; k >= 1; --k) {
    b[k] = static_cast<uint8_t>(inverse[b[k]] - k - b[k - 1]);
  }
  for (int64_t k = n - 1; k >= 0; --k) {
    int64_t other = std::max<int64_t>(0, k - table[k % 256]);
    std::swap(b[k], b[other]);
  }
  return result;
}
