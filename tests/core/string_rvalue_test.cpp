#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "code/error.h"
#include "core/memory_manager.h"
#include "core/rvalue_conversions.h"
#include "support/value_cells.h"

namespace {

std::string Text(RValue const* v) {
  int capacity = 4;
  char* buffer = static_cast<char*>(MemoryManager::Alloc(capacity, MX_TAG, true));
  char* cursor = buffer;
  STRING_RValue(&cursor, &buffer, &capacity, v);
  std::string s(buffer);
  EXPECT_EQ(cursor, buffer + s.size());
  EXPECT_EQ(g_countInOutSTRING_RValue, 0);
  MemoryManager::Free(buffer);
  return s;
}

void Put(RValue* array, int index, RValue v) {
  SET_RValue(array, &v, index);
  FREE_RValue(&v);
}

TEST(StringRValue, Scalars) {
  struct Case {
    RValue v;
    const char* text;
  } cases[] = {{Real(2.0), "2"},
               {Real(2.5), "2.50"},
               {Real(-0.0), "0"},
               {Real(1e20), "100000000000000000000.00"},
               {Real(NAN), "nan"},
               {Bool(true), "1"},
               {Bool(false), "0"},
               {Int32(-12), "-12"},
               {Int64(1LL << 40), "1099511627776"},
               {Undefined(), "undefined"},
               {MakeValue(VALUE_PTR, 0), "0x0"},
               {MakeValue(VALUE_PTR, 0xbeef), "0xbeef"},
               {MakeValue(VALUE_OBJECT, 0), "null"},
               {MakeValue(VALUE_NULL, 0), ""},
               {MakeValue(VALUE_STRING, 0), ""}};
  for (Case& c : cases) EXPECT_EQ(Text(&c.v), c.text) << KindName(&c.v);
  Cell s(Str("hi"));
  EXPECT_EQ(Text(&s.v), "hi");
}

TEST(StringRValue, Arrays) {
  Cell row, rows, empty;
  Put(&row.v, 0, Real(1));
  Put(&row.v, 1, Real(2));
  EXPECT_EQ(Text(&row.v), "{ { 1,2 },  }");
  Put(&rows.v, 0, Real(1));
  Put(&rows.v, 32000, Real(2));
  EXPECT_EQ(Text(&rows.v), "{ { 1 }, { 2 },  }");
  empty.v = MakeValue(VALUE_ARRAY, 0);
  empty.v.pRefArray = ARRAY_RefAlloc(&empty.v);
  EXPECT_EQ(Text(&empty.v), "{  }");
  RValue nullArray = MakeValue(VALUE_ARRAY, 0);
  EXPECT_EQ(Text(&nullArray), "{  }");
}

TEST(StringRValue, SelfContainingArrayPrintsInnerOccurrenceEmpty) {
  Cell a;
  Put(&a.v, 0, Real(1));
  RValue* slot = ARRAY_LVAL_RValue(&a.v, 1);
  *slot = a.v;  // the array holds itself (one extra reference)
  ++a.v.pRefArray->m_refCount;
  EXPECT_EQ(Text(&a.v), "{ { 1,{  } },  }");
  // Printing again starts afresh.
  EXPECT_EQ(Text(&a.v), "{ { 1,{  } },  }");
  // Break the cycle so the release frees everything.
  *slot = Undefined();
  --a.v.pRefArray->m_refCount;
}

TEST(StringRValue, SameArraySideBySidePrintsTwice) {
  Cell inner, outer;
  Put(&inner.v, 0, Real(7));
  Put(&inner.v, 1, Real(8));
  SET_RValue(&outer.v, &inner.v, 0);
  SET_RValue(&outer.v, &inner.v, 1);
  EXPECT_EQ(Text(&outer.v), "{ { { { 7,8 },  },{ { 7,8 },  } },  }");
}

TEST(StringRValue, UnsetIsFatal) {
  EXPECT_EXIT(
      {
        RValue u = Unset();
        Text(&u);
      },
      testing::ExitedWithCode(1), "STRING argument is unset");
  g_fSuppressErrors = true;
  Code_Error_Occured = false;
  RValue u = Unset();
  EXPECT_EQ(Text(&u), "");
  EXPECT_TRUE(Code_Error_Occured);
  g_fSuppressErrors = false;
}

TEST(StringRValue, GrowsBufferByRule) {
  Cell s(Str("0123456789"));
  int capacity = 4;
  char* buffer = static_cast<char*>(MemoryManager::Alloc(capacity, MX_TAG, true));
  char* cursor = buffer;
  STRING_RValue(&cursor, &buffer, &capacity, &s.v);
  EXPECT_EQ(capacity, 12);  // max(2 * 4, 0 + 10 + 2)
  STRING_RValue(&cursor, &buffer, &capacity, &s.v);
  EXPECT_EQ(capacity, 24);  // max(2 * 12, 10 + 10 + 2)
  EXPECT_STREQ(buffer, "01234567890123456789");
  MemoryManager::Free(buffer);
}

TEST(StringRValue, GrowthPastTheLargestBlockIsRefusedAndEmptiesTheText) {
  // A text that would need more than the memory manager's largest block: the piece is refused (reported
  // through the handler, which returns as with errors suppressed), the text becomes empty and takes no later
  // piece, even one that would fit in the block. Only the start of the large block is written, so it costs
  // no memory.
  static std::vector<std::string> reports;
  reports.clear();
  MMErrorHandlerFn saved = g_MMErrorHandler;
  g_MMErrorHandler = [](const char* message) { reports.emplace_back(message); };
  const auto largest = static_cast<int64_t>(kMemoryManagerLargestBlock);
  struct Row {
    const char* name;
    int64_t capacity, offset;  // the block and where the text so far ends
    const char* piece;
  } rows[] = {{"the piece and its terminator pass the largest block by one byte", largest, largest - 2, "ab"},
              {"a full largest block and a longer piece", largest, largest - 10, "0123456789abcdefghij"}};
  // One block of the largest size serves every row: a refused growth leaves it in place.
  char* const block = static_cast<char*>(MemoryManager::Alloc(static_cast<size_t>(largest), MX_TAG, false));
  ASSERT_NE(block, nullptr);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    reports.clear();
    int capacity = static_cast<int>(r.capacity);
    char* buffer = block;
    buffer[0] = 'x';
    buffer[r.offset] = 0;
    char* cursor = buffer + r.offset;
    STRING_RValue_Append(&cursor, &buffer, &capacity, r.piece);
    // The growth asks for the text, the piece, its terminator and one byte more.
    const int64_t wanted = r.offset + static_cast<int64_t>(strlen(r.piece)) + 2;
    EXPECT_EQ(buffer, block);
    EXPECT_EQ(capacity, -1);
    EXPECT_EQ(cursor, block);
    EXPECT_EQ(buffer[0], 0);
    STRING_RValue_Append(&cursor, &buffer, &capacity, "z");
    EXPECT_EQ(cursor, block) << "a later short piece adds nothing";
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(reports, std::vector<std::string>{"Memory allocation failed: Attempting to allocate " +
                                                std::to_string(wanted) + " bytes\n"});
    if (buffer != block) MemoryManager::Free(buffer);
  }
  MemoryManager::Free(block);
  g_MMErrorHandler = saved;
}

}  // namespace
