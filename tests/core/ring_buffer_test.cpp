// QJRingBuffer on one thread: capacity, wrap-around and the free byte.
#include "core/ring_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>

// With capacity 8 the ring holds at most 7 bytes, because one slot stays empty. A 10-byte write
// therefore stores 7 and returns 7, and a full ring then accepts nothing.
TEST(RingBuffer, KeepsOneByteFree) {
  QJRingBuffer ring(8);
  const uint8_t data[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(ring.LengthFree(), 7u);
  EXPECT_EQ(ring.Write(data, 10), 7u);
  EXPECT_EQ(ring.LengthUsed(), 7u);
  EXPECT_EQ(ring.LengthFree(), 0u);
  EXPECT_EQ(ring.Write(data, 1), 0u);
  uint8_t out[3];
  EXPECT_EQ(ring.Read(out, 1), 1u);
  EXPECT_EQ(out[0], 1);
  // Reading one byte frees one slot, so of the three bytes offered only the value 8 goes in.
  EXPECT_EQ(ring.Write(data + 7, 3), 1u);  // one byte of room again
}

TEST(RingBuffer, WrapsRoundTheEndInOrder) {
  QJRingBuffer ring(8);
  const uint8_t first[5] = {1, 2, 3, 4, 5};
  uint8_t out[8] = {};
  ASSERT_EQ(ring.Write(first, 5), 5u);
  ASSERT_EQ(ring.Read(out, 5), 5u);  // both indices now at 5
  const uint8_t second[6] = {10, 11, 12, 13, 14, 15};
  EXPECT_EQ(ring.Write(second, 6), 6u);  // 3 bytes at the end, 3 at the start
  EXPECT_EQ(ring.LengthUsed(), 6u);
  // Asking for 8 bytes returns only the 6 held, in write order across the wrap. Null buffers move
  // nothing in either direction.
  EXPECT_EQ(ring.Read(out, 8), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], second[i]) << i;
  EXPECT_EQ(ring.Read(out, 8), 0u);
  EXPECT_EQ(ring.Read(nullptr, 1), 0u);
  EXPECT_EQ(ring.Write(nullptr, 1), 0u);
}

// With zero capacity the used and free counts both report 0, and every read or write returns 0.
TEST(RingBuffer, ZeroCapacityHoldsNothing) {
  QJRingBuffer* ring = new QJRingBuffer(0);
  uint8_t b = 1;
  EXPECT_EQ(ring->LengthUsed(), 0u);
  EXPECT_EQ(ring->LengthFree(), 0u);
  EXPECT_EQ(ring->Write(&b, 1), 0u);
  EXPECT_EQ(ring->Read(&b, 1), 0u);
  delete ring;
}
