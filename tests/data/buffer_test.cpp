/*
 * Tests the base buffer class directly. The cases cover how a requested alignment becomes the
 * alignment of both the record and the data pointer, typed writes and reads in little-endian order
 * padded to that alignment, how a fixed buffer refuses elements that overrun it, and string reads
 * that stop at the used size.
 */
#include "data/buffer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/memory_manager.h"
#include "support/value_cells.h"

namespace {

TEST(Buffer, AlignmentRounding) {
  struct Case {
    int requested, want;
  } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {5, 8}, {300, 512}, {512, 1}, {600, 128}, {1024, 1}};
  for (const Case& c : cases) {
    IBuffer b(4, eBuffer_Fixed, c.requested);
    EXPECT_EQ(b.m_Alignment, c.want) << c.requested;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b.m_pData) % static_cast<uintptr_t>(c.want), 0u);
  }
}

TEST(Buffer, TypedAccessIsLittleEndianAndAligned) {
  IBuffer b(0, eBuffer_Grow, 4);
  RValue i = Int32(0x01020304), big = Int64(-2);
  EXPECT_EQ(b.Write(eBuffer_S32, &i), 0);
  // The S32 takes bytes 0 to 3 and "hi" takes bytes 4 to 6, so the U64 starts at 8 and ends at 16.
  EXPECT_EQ(b.Write("hi"), 0);  // 3 bytes, then the next item aligns to 8
  EXPECT_EQ(b.Write(eBuffer_U64, &big), 0);
  EXPECT_EQ(b.m_Position, 16);
  const uint8_t head[] = {4, 3, 2, 1, 'h', 'i', 0};
  EXPECT_EQ(memcmp(b.m_pData, head, sizeof head), 0);

  b.m_Position = 0;
  Cell out;
  EXPECT_EQ(b.Read(eBuffer_S32, &out.v), 0);
  EXPECT_EQ(out.v.kind, VALUE_INT32);
  EXPECT_EQ(out.v.v32, 0x01020304);
  char* s = b.ReadString();
  EXPECT_STREQ(s, "hi");
  MemoryManager::Free(s);
  EXPECT_EQ(b.Read(eBuffer_U64, &out.v), 0);
  EXPECT_EQ(out.v.kind, VALUE_INT64);
  EXPECT_EQ(out.v.v64, -2);
  EXPECT_EQ(b.Read(eBuffer_S32, &out.v), -1);  // past the end
  EXPECT_EQ(out.v.val, -3.0);
}

TEST(Buffer, FixedBufferRefusesWhatDoesNotFit) {
  IBuffer b(6, eBuffer_Fixed, 1);
  RValue d = Real(1.0), i = Int32(1);
  // The refused F64 leaves the position at 0, so the first S32 still lands at 0 and the second,
  // needing bytes 4 to 7 of 6, fails.
  EXPECT_EQ(b.Write(eBuffer_F64, &d), -2);
  EXPECT_EQ(b.Write(eBuffer_S32, &i), 0);
  EXPECT_EQ(b.Write(eBuffer_S32, &i), -2);
  EXPECT_EQ(b.Write(static_cast<eBuffer_Type>(14), &i), -1);  // no such element type
  EXPECT_EQ(b.Write(nullptr), 0);          // "\x04" and terminator fill the last two bytes
  EXPECT_EQ(b.m_pData[4], 4);
}

TEST(Buffer, StringReadStopsAtUsedSize) {
  char bytes[] = {'a', 'b', 'c', 'd'};
  IBuffer b(bytes, 4, eBuffer_Fixed, 1, false);
  // Shrinking the used size makes ReadString stop at byte 2 although the bytes hold no terminator.
  b.m_UsedSize = 2;
  char* s = b.ReadString();
  EXPECT_STREQ(s, "ab");
  MemoryManager::Free(s);
}

}  // namespace
