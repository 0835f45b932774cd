// The debugger's reply writer: a reply of many small fields grows its buffer by doubling, so that a large
// reply is not copied again for every field, and what was written reads back in order.
#include "net/debug_records.h"

#include <gtest/gtest.h>

#include <cstring>

#include "data/buffer.h"

TEST(DebugReply, ManySmallFieldsGrowTheBufferGeometricallyAndReadBackInOrder) {
  Buffer_Standard buffer(16, eBuffer_Grow, 1);
  DebugReply reply(&buffer);
  constexpr uint32_t kFields = 20000;
  int moves = 0;
  const uint8_t* block = buffer.m_pData;
  for (uint32_t i = 0; i < kFields; ++i) {
    reply.U32(i);
    if (buffer.m_pData != block) {
      ++moves;
      block = buffer.m_pData;
    }
  }
  EXPECT_LE(moves, 32) << "the buffer was grown for each field";
  ASSERT_EQ(reply.Size(), static_cast<int>(4 * kFields));
  for (uint32_t i = 0; i < kFields; i += 97) {
    uint32_t v = 0;
    std::memcpy(&v, reply.Data() + 4 * i, 4);
    ASSERT_EQ(v, i);
  }
}
