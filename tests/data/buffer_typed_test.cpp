/*
 * Tests Buffer_Standard and Buffer_Fast through typed reads and writes, raw byte access,
 * WriteArray, Peek and Poke, Seek and Resize, one behaviour per test. WriteNumber and WriteText do
 * the writes, and Bytes and ExpectValue check the raw bytes and the kind of each result. The three
 * formats differ throughout: grow buffers enlarge to fit, fixed buffers refuse with -2, and wrap
 * buffers carry elements and positions round the end while shifting their alignment grid. A failed
 * access leaves -3, 0 or the value untouched, depending on the path.
 */
#include <gtest/gtest.h>

#include "core/memory_manager.h"
#include "data/buffer.h"
#include "data/buffer_test_support.h"

namespace {

TEST(BufferTyped, GrowBufferDoublesToFit) {
  Buffer_Standard b(16, eBuffer_Grow, 1);
  for (int i = 0; i < 17; ++i) ASSERT_EQ(WriteNumber(b, eBuffer_U8, i), 0);
  // Seventeen one-byte writes overrun 16 bytes once, so the size doubles to 32 instead of growing
  // to 17.
  EXPECT_EQ(b.m_Size, 32);
  EXPECT_EQ(b.m_Position, 17);
  EXPECT_EQ(b.m_pData[16], 16);
  // A long text doubles as often as needed, once.
  Buffer_Standard c(4, eBuffer_Grow, 1);
  // The 16 characters and the terminator need 17 bytes, and 4 doubled three times (8, 16, 32) is
  // the first size that holds them.
  ASSERT_EQ(WriteText(c, eBuffer_String, "0123456789abcdef"), 0);
  EXPECT_EQ(c.m_Size, 32);
}

TEST(BufferTyped, GrowBufferOfSizeZeroStillGrows) {
  Buffer_Standard b;  // empty grow buffer
  ASSERT_EQ(WriteNumber(b, eBuffer_F64, 1.5), 0);
  // Doubling a size of 0 would stay 0, so the buffer grows to exactly the 8 bytes the F64 needs.
  EXPECT_EQ(b.m_Size, 8);
  Buffer_Standard c(0, eBuffer_Grow, 1);
  ASSERT_EQ(WriteNumber(c, eBuffer_U8, 7), 0);
  EXPECT_EQ(c.m_Size, 1);
  EXPECT_EQ(c.m_pData[0], 7);
}

TEST(BufferTyped, AlignmentIsTheBuffersNotTheElements) {
  Buffer_Standard b(16, eBuffer_Fixed, 4);
  b.m_Position = 1;
  // With alignment 4 the position moves from 1 to 4 before the write, so the U16 fills bytes 4 and
  // 5.
  ASSERT_EQ(WriteNumber(b, eBuffer_U16, 0x0102), 0);
  EXPECT_EQ(Bytes(b, 4, 2), (std::vector<uint8_t>{0x02, 0x01}));
  EXPECT_EQ(b.m_Position, 6);

  Buffer_Standard c(16, eBuffer_Fixed, 4);
  WriteNumber(c, eBuffer_U8, 0xAA);
  WriteNumber(c, eBuffer_U8, 0xBB);
  // Even one-byte elements are padded to the buffer's alignment, so the second byte starts at 4.
  EXPECT_EQ(Bytes(c, 0, 5), (std::vector<uint8_t>{0xAA, 0, 0, 0, 0xBB}));
}

TEST(BufferTyped, HalfFloatIsNotSupported) {
  Buffer_Standard b(16, eBuffer_Fixed, 4);
  b.m_Position = 1;
  EXPECT_EQ(WriteNumber(b, eBuffer_F16, 1.0), -1);
  // The alignment step runs before F16 is rejected, so the position moves even though nothing is
  // stored.
  EXPECT_EQ(b.m_Position, 4);  // aligned, nothing written
  EXPECT_EQ(Bytes(b, 0, 8), std::vector<uint8_t>(8, 0));

  RValue r = MakeUndefined();
  EXPECT_EQ(b.Read(eBuffer_F16, &r), -1);
  ExpectValue(r, VALUE_REAL, 0);
  // Unlike the write, the failed read advances by the two bytes of an F16 and leaves the real 0,
  // not -3.
  EXPECT_EQ(b.m_Position, 6);
}

// Eight bytes of FF show the rule: types that fit in a signed 32-bit integer come back as INT32,
// U32 needs INT64 to hold 4294967295, U64 reads as -1, and Bool gives the raw byte.
TEST(BufferTyped, ReadResultKinds) {
  struct Case {
    eBuffer_Type type;
    uint32_t kind;
    double value;
  };
  // The bytes FF FF FF FF FF FF FF FF read as each type.
  const Case cases[] = {
      {eBuffer_U8, VALUE_INT32, 255},        {eBuffer_S8, VALUE_INT32, -1},
      {eBuffer_U16, VALUE_INT32, 65535},     {eBuffer_S16, VALUE_INT32, -1},
      {eBuffer_U32, VALUE_INT64, 4294967295.0}, {eBuffer_S32, VALUE_INT32, -1},
      {eBuffer_Bool, VALUE_INT32, 255},      {eBuffer_U64, VALUE_INT64, -1},
  };
  for (const Case& c : cases) {
    Buffer_Standard b(8, eBuffer_Fixed, 1);
    std::memset(b.m_pData, 0xFF, 8);
    RValue r = MakeUndefined();
    ASSERT_EQ(b.Read(c.type, &r), 0) << c.type;
    ExpectValue(r, c.kind, c.value);
    // With alignment 1 there is no padding, so each read advances by exactly the element size.
    EXPECT_EQ(b.m_Position, IBuffer::SizeOf(c.type));
  }
  Buffer_Standard f(12, eBuffer_Fixed, 1);
  WriteNumber(f, eBuffer_F32, 0.5);
  WriteNumber(f, eBuffer_F64, -2.25);
  f.Seek(eBuffer_Start, 0);
  RValue r = MakeUndefined();
  f.Read(eBuffer_F32, &r);
  // 0.5 and -2.25 are exact in both float widths, so the reals compare equal.
  ExpectValue(r, VALUE_REAL, 0.5);
  f.Read(eBuffer_F64, &r);
  ExpectValue(r, VALUE_REAL, -2.25);
}

TEST(BufferTyped, WrittenValuesRoundTrip) {
  Buffer_Standard b(64, eBuffer_Fixed, 1);
  WriteNumber(b, eBuffer_U16, 70000);  // low 16 bits
  WriteNumber(b, eBuffer_U32, -1);     // through the unsigned getter
  WriteNumber(b, eBuffer_Bool, 0.7);
  RValue big = MakeInt64(0x0102030405060708LL);
  b.Write(eBuffer_U64, &big);
  // 70000 is 0x11170, so its low 16 bits give 70 11; -1 becomes four FF bytes, and 0.7 as a Bool
  // is stored as 1.
  EXPECT_EQ(Bytes(b, 0, 7), (std::vector<uint8_t>{0x70, 0x11, 0xFF, 0xFF, 0xFF, 0xFF, 1}));
  // The INT64 value is stored least significant byte first, with no padding after the Bool at 6.
  EXPECT_EQ(Bytes(b, 7, 8), (std::vector<uint8_t>{8, 7, 6, 5, 4, 3, 2, 1}));
}

TEST(BufferTyped, TextsAndStrings) {
  Buffer_Standard b(16, eBuffer_Grow, 1);
  ASSERT_EQ(WriteText(b, eBuffer_Text, "abc"), 0);
  EXPECT_EQ(b.m_Position, 3);
  // Text writes no terminator, so "de" follows "abc" directly and only the String write adds the 0
  // at byte 5.
  ASSERT_EQ(WriteText(b, eBuffer_String, "de"), 0);
  EXPECT_EQ(Bytes(b, 0, 6), (std::vector<uint8_t>{'a', 'b', 'c', 'd', 'e', 0}));

  b.Seek(eBuffer_Start, 0);
  RValue r = MakeUndefined();
  ASSERT_EQ(b.Read(eBuffer_String, &r), 0);
  EXPECT_EQ(TextOf(r), "abcde");
  EXPECT_EQ(b.m_Position, 6);  // the terminator is stepped over

  // Never beyond the used size, and the step over one more byte still happens.
  Buffer_Standard c(8, eBuffer_Fixed, 1);
  std::memset(c.m_pData, 'x', 8);
  c.m_UsedSize = 3;
  ASSERT_EQ(c.Read(eBuffer_Text, &r), 0);
  EXPECT_EQ(TextOf(r), "xxx");
  // With used size 3 the text is three x's, and the position ends one byte further, at 4.
  EXPECT_EQ(c.m_Position, 4);
  FREE_RValue(&r);
}

TEST(BufferTyped, TextOperationsOfTheSaveState) {
  Buffer_Standard b(4, eBuffer_Grow, 1);
  EXPECT_EQ(b.Write("hello"), 0);
  // A null text is stored as the one-byte string "\x04" plus its terminator, so the second
  // ReadString returns that string instead of null.
  EXPECT_EQ(b.Write(static_cast<const char*>(nullptr)), 0);
  b.Seek(eBuffer_Start, 0);
  char* first = b.ReadString();
  char* second = b.ReadString();
  EXPECT_STREQ(first, "hello");
  EXPECT_STREQ(second, "\x04");
  QJFree(first);
  QJFree(second);
  // The caller frees each string from ReadString with QJFree, and the buffer's m_Value stays
  // undefined.
  EXPECT_EQ(KindOf(&b.m_Value), VALUE_UNDEFINED);
}

TEST(BufferTyped, FixedBufferRefusesWhatDoesNotFit) {
  Buffer_Standard b(4, eBuffer_Fixed, 1);
  b.m_Position = 2;
  EXPECT_EQ(WriteNumber(b, eBuffer_U32, 1), -2);
  // Position 2 plus 4 bytes overruns size 4, so nothing is written, not even the two bytes that
  // would fit.
  EXPECT_EQ(Bytes(b, 0, 4), std::vector<uint8_t>(4, 0));
  RValue r = MakeUndefined();
  EXPECT_EQ(b.Read(eBuffer_U32, &r), -1);
  // A refused typed read returns -1 and stores the real -3.
  ExpectValue(r, VALUE_REAL, -3);
  b.m_Position = 4;
  // At a position equal to the size, even one byte is refused.
  EXPECT_EQ(WriteNumber(b, eBuffer_U8, 1), -2);
}

TEST(BufferTyped, WrapBufferMovesTheAlignmentGrid) {
  Buffer_Standard b(10, eBuffer_Wrap, 4);
  b.m_Position = 9;
  ASSERT_EQ(WriteNumber(b, eBuffer_U16, 0x0201), 0);
  // Position 9 rounds up to 12, past the size of 10, so the write wraps to 2 and the grid shifts
  // by 10 mod 4 = 2.
  EXPECT_EQ(b.m_AlignmentOffset, 2);
  EXPECT_EQ(Bytes(b, 2, 2), (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(b.m_Position, 4);
  // Position 4 is off the shifted grid because 4 + 2 = 6, so the byte moves up to 6.
  WriteNumber(b, eBuffer_U8, 9);
  EXPECT_EQ(b.m_pData[6], 9);  // 6 + 2 is a multiple of 4
}

TEST(BufferTyped, WrapBufferElementsCrossTheEnd) {
  Buffer_Standard b(6, eBuffer_Wrap, 1);
  b.m_Position = 4;
  ASSERT_EQ(WriteNumber(b, eBuffer_U32, 0x04030201), 0);
  // The four bytes fill 4 and 5 and then wrap to 0 and 1, so the position ends at 2.
  EXPECT_EQ(Bytes(b, 0, 6), (std::vector<uint8_t>{3, 4, 0, 0, 1, 2}));
  EXPECT_EQ(b.m_Position, 2);
  b.m_Position = 4;
  RValue r = MakeUndefined();
  ASSERT_EQ(b.Read(eBuffer_U32, &r), 0);
  ExpectValue(r, VALUE_INT64, 0x04030201);
  // A one-byte write at the end leaves the position at the size until the next access.
  b.m_Position = 5;
  WriteNumber(b, eBuffer_U8, 0xEE);
  EXPECT_EQ(b.m_Position, 6);
  // The pending wrap from 6 to 0 happens as this write starts, so the write lands at 0 and ends at
  // 1.
  WriteNumber(b, eBuffer_U8, 0xDD);
  EXPECT_EQ(b.m_pData[0], 0xDD);
  EXPECT_EQ(b.m_Position, 1);
}

TEST(BufferTyped, WrapBufferOfSizeZeroHasNoRoom) {
  Buffer_Standard b(0, eBuffer_Wrap, 4);
  // With no bytes at all, typed access fails, Peek and Poke do nothing, raw access moves no bytes,
  // and Seek is not reduced modulo a size of 0.
  EXPECT_EQ(WriteNumber(b, eBuffer_U16, 1), -2);
  RValue r = MakeUndefined();
  EXPECT_EQ(b.Read(eBuffer_U16, &r), -1);
  ExpectValue(r, VALUE_REAL, -3);
  RValue keep = MakeReal(42);
  b.Peek(0, eBuffer_U8, &keep);
  ExpectValue(keep, VALUE_REAL, 42);
  b.Poke(0, eBuffer_U8, &keep);
  unsigned char bytes[4] = {1, 2, 3, 4};
  EXPECT_EQ(b.Write(bytes, 1, 4), 0);
  EXPECT_EQ(b.Read(bytes, 1, 4), 0);
  EXPECT_EQ(b.Seek(eBuffer_Relative, 5), 5);
}

TEST(BufferTyped, Seek) {
  Buffer_Standard b(10, eBuffer_Fixed, 1);
  // Offsets from the end count back from size 10, so 3 gives 7, while targets before 0 and an
  // unknown seek mode give 0.
  EXPECT_EQ(b.Seek(eBuffer_End, 3), 7);
  EXPECT_EQ(b.Seek(eBuffer_End, 30), 0);
  EXPECT_EQ(b.Seek(eBuffer_Relative, -5), 0);
  EXPECT_EQ(b.Seek(eBuffer_Start, -5), 0);
  EXPECT_EQ(b.Seek(static_cast<eBuffer_Seek>(7), 3), 0);
  EXPECT_EQ(b.Seek(eBuffer_Start, 50), 50);  // no clamping to the size
  RValue r = MakeUndefined();
  // A read at position 50, past the size, fails with -1.
  EXPECT_EQ(b.Read(eBuffer_U8, &r), -1);
  EXPECT_EQ(b.Seek(eBuffer_Relative, INT32_MAX), INT32_MAX);  // stops at the largest position

  Buffer_Standard w(10, eBuffer_Wrap, 4);
  // Seeking 23 from 0 passes the end of the 10 bytes twice and lands on 3.
  EXPECT_EQ(w.Seek(eBuffer_Relative, 23), 3);
  EXPECT_EQ(w.m_AlignmentOffset, 0);  // two sizes passed: (0 + 2 * 10) mod 4
  EXPECT_EQ(w.Seek(eBuffer_Relative, -5), 8);
  EXPECT_EQ(w.m_AlignmentOffset, 2);  // one size added back: 10 mod 4 = 2 undone
}

TEST(BufferTyped, RequestedAlignment) {
  struct Case {
    int requested, alignment;
  };
  const Case cases[] = {{1024, 1}, {3, 4}, {600, 128}, {0, 1}, {1, 1}, {2, 2}, {5, 8}, {257, 512}, {511, 512}, {512, 1}};
  for (const Case& c : cases) {
    Buffer_Standard b(8, eBuffer_Fixed, c.requested);
    EXPECT_EQ(b.m_Alignment, c.alignment) << c.requested;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b.m_pData) % c.alignment, 0u);
  }
  // On its own, the rounding takes 513 up to 1024, unlike the constructor, whose results above 512
  // differ, as the table shows.
  EXPECT_EQ(IBuffer::GetPOW2Alignment(513), 1024);
}

TEST(BufferTyped, FastBufferReadsBytesAsReals) {
  Buffer_Fast f(4, eBuffer_Fast, 1);
  Buffer_Standard s(4, eBuffer_Fixed, 1);
  // 300 keeps only its low byte, 44, so both buffers hold the same byte, which the fast buffer
  // reads as a real and the standard buffer as INT32.
  WriteNumber(f, eBuffer_U8, 300);
  WriteNumber(s, eBuffer_U8, 44);
  f.Seek(eBuffer_Start, 0);
  s.Seek(eBuffer_Start, 0);
  RValue r = MakeUndefined();
  f.Read(eBuffer_U8, &r);
  ExpectValue(r, VALUE_REAL, 44);
  s.Read(eBuffer_U8, &r);
  ExpectValue(r, VALUE_INT32, 44);

  // The fast buffer takes only U8 elements, and any other type gives -4 on both write and read.
  EXPECT_EQ(WriteNumber(f, eBuffer_U16, 1), -4);
  EXPECT_EQ(f.Read(eBuffer_S8, &r), -4);
  f.Seek(eBuffer_Start, 4);
  // At position 4, equal to the size, the fast read returns -2.
  EXPECT_EQ(f.Read(eBuffer_U8, &r), -2);
  ExpectValue(r, VALUE_REAL, 0);  // no -3: the read function shows no error
  RValue v = MakeReal(9);
  f.Poke(3, eBuffer_U8, &v);
  f.Peek(3, eBuffer_U8, &r);
  ExpectValue(r, VALUE_REAL, 9);
  // Past the end, the fast Peek writes 0 into the value, where the standard Peek leaves it
  // untouched.
  f.Peek(4, eBuffer_U8, &r);
  ExpectValue(r, VALUE_REAL, 0);
}

TEST(BufferTyped, PeekAndPoke) {
  Buffer_Standard b(8, eBuffer_Fixed, 4);
  b.m_UsedSize = 0;
  RValue v = MakeReal(0x0102);
  b.Poke(1, eBuffer_U16, &v);  // no alignment
  EXPECT_EQ(Bytes(b, 1, 2), (std::vector<uint8_t>{2, 1}));
  // Poke leaves the position alone and raises the used size to the end of the bytes it wrote: 1 +
  // 2 = 3.
  EXPECT_EQ(b.m_UsedSize, 3);
  EXPECT_EQ(b.m_Position, 0);
  b.Poke(7, eBuffer_U16, &v);  // does not fit: nothing
  EXPECT_EQ(b.m_pData[7], 0);

  RValue r = MakeReal(42);
  b.Peek(7, eBuffer_U16, &r);
  ExpectValue(r, VALUE_REAL, 42);  // out of range: untouched
  b.Peek(-1, eBuffer_U8, &r);
  ExpectValue(r, VALUE_REAL, 42);
  b.Peek(1, eBuffer_U16, &r);
  ExpectValue(r, VALUE_INT32, 0x0102);
  b.Peek(0, eBuffer_String, &r);
  ExpectValue(r, VALUE_REAL, 0);  // peek does not read texts

  Buffer_Standard w(4, eBuffer_Wrap, 1);
  RValue t = MakeString("xyz");
  w.Poke(6, eBuffer_String, &t);  // offset 2, wrapping
  // After reduction to offset 2, x and y fill bytes 2 and 3, then z and the terminator wrap to 0
  // and 1.
  EXPECT_EQ(Bytes(w, 0, 4), (std::vector<uint8_t>{'z', 0, 'x', 'y'}));
  w.Peek(7, eBuffer_U16, &r);
  // Offset 7 reduces to 3, so the U16 reads y from byte 3 as the low byte and z from byte 0 as the
  // high byte.
  ExpectValue(r, VALUE_INT32, 'y' | ('z' << 8));
  FREE_RValue(&t);
}

TEST(BufferTyped, RawAccess) {
  const unsigned char bytes[6] = {1, 2, 3, 4, 5, 6};
  Buffer_Standard g(2, eBuffer_Grow, 1);
  g.m_Position = 1;
  // Write takes an element size and a count and returns the bytes written: 2 × 3 = 6 starting at
  // position 1.
  EXPECT_EQ(g.Write(bytes, 2, 3), 6);
  EXPECT_EQ(g.m_Size, 7);  // exactly start + n
  EXPECT_EQ(g.m_Position, 7);

  Buffer_Standard f(4, eBuffer_Fixed, 1);
  f.m_Position = 1;
  // A fixed buffer writes only what fits: three bytes from 1 to the size 4, and it returns 3.
  EXPECT_EQ(f.Write(bytes, 1, 6), 3);
  EXPECT_EQ(Bytes(f, 0, 4), (std::vector<uint8_t>{0, 1, 2, 3}));
  EXPECT_EQ(f.Write(bytes, 1, 6), 0);  // at the size

  Buffer_Standard w(4, eBuffer_Wrap, 1);
  w.m_Position = 3;
  EXPECT_EQ(w.Write(bytes, 1, 6), 6);
  EXPECT_EQ(Bytes(w, 0, 4), (std::vector<uint8_t>{6, 3, 4, 5}));  // offsets 3, 0, 1, 2, 3, 0
  EXPECT_EQ(w.m_Position, 1);
  unsigned char out[6] = {};
  w.m_Position = 2;
  // The read from 2 covers bytes 2, 3, 0, 1, 2, 3, and six steps on a size of 4 bring the position
  // back to 0.
  EXPECT_EQ(w.Read(out, 1, 6), 6);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 6), (std::vector<uint8_t>{4, 5, 6, 3, 4, 5}));
  EXPECT_EQ(w.m_Position, 0);

  f.m_UsedSize = 0;  // raw reads ignore the used size
  f.m_Position = 2;
  // Only the two bytes from position 2 to the size are read, although the used size is 0.
  EXPECT_EQ(f.Read(out, 1, 6), 2);
  EXPECT_EQ(f.m_Position, 4);
  // An element size of zero or a null source writes nothing and returns 0.
  EXPECT_EQ(f.Write(bytes, 0, 3), 0);
  EXPECT_EQ(f.Write(nullptr, 1, 3), 0);
}

TEST(BufferTyped, WriteArray) {
  const unsigned char bytes[4] = {9, 8, 7, 6};
  Buffer_Standard g(4, eBuffer_Grow, 4);
  g.m_Position = 1;
  EXPECT_EQ(g.WriteArray(eBuffer_U8, bytes, 4), 0);
  EXPECT_EQ(g.m_Size, 8);  // max(2 * 4, 1 + 4)
  EXPECT_EQ(g.m_Position, 5);  // no alignment
  // WriteArray accepts U8 but rejects S8 with -4, although both are one byte wide.
  EXPECT_EQ(g.WriteArray(eBuffer_S8, bytes, 1), -4);

  Buffer_Standard f(4, eBuffer_Fixed, 1);
  EXPECT_EQ(f.WriteArray(eBuffer_U8, bytes, 4), 0);  // fits exactly
  EXPECT_EQ(f.WriteArray(eBuffer_U8, bytes, 1), -2);
  // A negative count is refused in the same way as a count that overruns the buffer.
  EXPECT_EQ(f.WriteArray(eBuffer_U8, bytes, -1), -2);
}

TEST(BufferTyped, Resize) {
  Buffer_Standard b(8, eBuffer_Fixed, 4);
  std::memset(b.m_pData, 7, 8);
  b.m_Position = 6;
  // Growing to 12 keeps the eight bytes of 7, fills the four new bytes with 0, and leaves the
  // position and the 4-byte alignment as they were.
  EXPECT_EQ(b.Resize(12), 12);
  EXPECT_EQ(Bytes(b, 6, 6), (std::vector<uint8_t>{7, 7, 0, 0, 0, 0}));
  EXPECT_EQ(b.m_Position, 6);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(b.m_pData) % 4, 0u);
  // Shrinking to 4 puts the old position 6 out of range, so the position resets to 0 and the used
  // size becomes the new size.
  EXPECT_EQ(b.Resize(4), 4);
  EXPECT_EQ(b.m_Position, 0);
  EXPECT_EQ(b.m_UsedSize, 4);
  EXPECT_EQ(b.Resize(-1), 4);  // negative sizes change nothing

  // A block handed in from outside is left to its owner.
  unsigned char outside[4] = {1, 2, 3, 4};
  Buffer_Standard o(outside, 4, eBuffer_Fixed, 1, false);
  // Resizing a borrowed block copies its bytes into a new block that the buffer owns, and the
  // outside array keeps its own bytes.
  o.Resize(6);
  EXPECT_TRUE(o.m_bOwnsMemory);
  EXPECT_EQ(Bytes(o, 0, 6), (std::vector<uint8_t>{1, 2, 3, 4, 0, 0}));
  EXPECT_EQ(outside[0], 1);
}

}  // namespace
