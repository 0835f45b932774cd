/*
 * Tests RValue::Serialise and DeSerialise on an IBuffer. Each item is a 4-byte little-endian kind
 * word and its payload; arrays write a row count and then, per row, a length and its items, while
 * strings write terminated text. Reading back restores kind and payload but leaves flags as they
 * were. Array reads that meet bad counts or too-deep nesting stop with an empty array.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/rvalue.h"
#include "data/buffer.h"
#include "support/value_cells.h"

namespace {

// Returns the bytes written so far, from the start of the data up to the current position.
std::vector<uint8_t> Written(IBuffer& b) { return std::vector<uint8_t>(b.m_pData, b.m_pData + b.m_Position); }

// Appends the low n bytes of v, least significant first.
void AppendLE(std::vector<uint8_t>* out, uint64_t v, int n) {
  for (int i = 0; i < n; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Kind 2 is the array, holding one row of length 2: a real of kind 0 with the 8-byte pattern of
// 1.0, then a string of kind 1 with a and its terminator. The cell that reads it back becomes the
// owner.
TEST(RValueSerialise, OneRowArrayLayout) {
  Cell a;
  RValue one = Real(1.0), s = Str("a");
  SET_RValue(&a.v, &one, 0);
  SET_RValue(&a.v, &s, 1);
  FREE_RValue(&s);
  IBuffer b(0, eBuffer_Grow, 1);
  a.v.Serialise(&b);

  std::vector<uint8_t> want;
  AppendLE(&want, 2, 4);  // kind
  AppendLE(&want, 1, 4);  // rows
  AppendLE(&want, 2, 4);  // row 0 length
  AppendLE(&want, 0, 4);  // real kind
  AppendLE(&want, 0x3FF0000000000000ull, 8);
  AppendLE(&want, 1, 4);  // string kind
  want.push_back('a');
  want.push_back(0);
  EXPECT_EQ(Written(b), want);

  b.m_Position = 0;
  Cell back;
  back.v.DeSerialise(&b);
  ASSERT_EQ(KindOf(&back.v), VALUE_ARRAY);
  EXPECT_EQ(back.v.pRefArray->m_Owner, &back.v);
  ASSERT_EQ(back.v.pRefArray->length, 1);
  ASSERT_EQ(back.v.pRefArray->m_Array[0].length, 2);
  EXPECT_EQ(back.v.pRefArray->m_Array[0].arr[0].val, 1.0);
  EXPECT_STREQ(back.v.pRefArray->m_Array[0].arr[1].pRefString->m_thing, "a");
}

TEST(RValueSerialise, ScalarsRoundTrip) {
  RValue values[] = {Int32(7), Int64(-9000000000LL), Bool(true), Real(-2.5), MakeValue(VALUE_PTR, 0x1234),
                     Undefined()};
  for (RValue& v : values) {
    IBuffer b(0, eBuffer_Grow, 1);
    v.Serialise(&b);
    b.m_Position = 0;
    RValue back = Undefined();
    back.flags = 5;
    back.DeSerialise(&b);
    EXPECT_EQ(back.kind, v.kind);
    EXPECT_EQ(back.v64, v.v64) << KindName(&v);
    EXPECT_EQ(back.flags, 5u);  // flags stay as they were
  }
}

TEST(RValueSerialise, NullHolderAndMarkedKindWord) {
  {
    RValue s = MakeValue(VALUE_STRING, 0);  // null holder
    IBuffer b(0, eBuffer_Grow, 1);
    s.Serialise(&b);
    std::vector<uint8_t> want = {1, 0, 0, 0, 4, 0};
    EXPECT_EQ(Written(b), want);
  }
  {
    // With the high bit set on the int32 kind, only the 4-byte kind word is written, with no
    // payload. It is read back whole, so the payload comes back as 0.
    RValue marked = MakeValue(0x80000000u | VALUE_INT32, 99);
    IBuffer b(0, eBuffer_Grow, 1);
    marked.Serialise(&b);
    std::vector<uint8_t> want = {7, 0, 0, 0x80};
    EXPECT_EQ(Written(b), want);
    b.m_Position = 0;
    RValue back = Undefined();
    back.DeSerialise(&b);
    EXPECT_EQ(back.kind, 0x80000000u | VALUE_INT32);  // stored whole
    EXPECT_EQ(back.v64, 0);
  }
}

// With alignment 8 the kind fills bytes 0 to 3 and the double is padded to start at 8, so the
// position ends at 16.
TEST(RValueSerialise, AlignmentAppliesToEveryItem) {
  IBuffer b(0, eBuffer_Grow, 8);
  RValue r = Real(3.0);
  r.Serialise(&b);  // kind at 0, the double aligned to 8
  EXPECT_EQ(b.m_Position, 16);
  b.m_Position = 0;
  RValue back = Undefined();
  back.DeSerialise(&b);
  EXPECT_EQ(back.val, 3.0);
}

// Hostile counts in saved data: the read stops with an empty array and never allocates from them.
TEST(RValueSerialise, UntrustedCountsGiveEmptyArray) {
  struct Case {
    const char* what;
    std::vector<int32_t> words;
  } cases[] = {
      {"negative rows", {2, -1}},
      {"rows beyond the data", {2, 1000000000}},
      {"negative row length", {2, 1, -5}},
      {"row length beyond the data", {2, 1, 0x7FFFFFFF}},
      {"truncated item", {2, 1, 1, 0}},
  };
  // Each case lays its words out little-endian in a fixed buffer exactly the size of the data, so
  // any count larger than what remains is caught. The last case gives a real kind with no 8 bytes
  // after it.
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes;
    for (int32_t w : c.words) AppendLE(&bytes, static_cast<uint32_t>(w), 4);
    IBuffer b(bytes.data(), static_cast<int>(bytes.size()), eBuffer_Fixed, 1, false);
    Cell v;
    v.v.DeSerialise(&b);
    ASSERT_EQ(KindOf(&v.v), VALUE_ARRAY) << c.what;
    ASSERT_NE(v.v.pRefArray, nullptr) << c.what;
    EXPECT_EQ(v.v.pRefArray->length, 0) << c.what;
  }
}

// The read refuses 100000 nested levels, and the value at the top comes back as an empty array.
TEST(RValueSerialise, DeepNestingIsBounded) {
  // Each level: kind 2, one row, one item. Far deeper than any saved game holds.
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 100000; ++i) {
    AppendLE(&bytes, 2, 4);
    AppendLE(&bytes, 1, 4);
    AppendLE(&bytes, 1, 4);
  }
  AppendLE(&bytes, 5, 4);
  IBuffer b(bytes.data(), static_cast<int>(bytes.size()), eBuffer_Fixed, 1, false);
  Cell v;
  v.v.DeSerialise(&b);
  EXPECT_EQ(KindOf(&v.v), VALUE_ARRAY);
  EXPECT_EQ(v.v.pRefArray->length, 0);
}

}  // namespace
