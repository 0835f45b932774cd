// Arrays nested as deep as a script can make them: freeing, copying, printing and saving walk them without
// recursion (or stop at a stated depth), so none of them can run out of machine stack.
#include <gtest/gtest.h>

#include <string>

#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "core/rvalue_conversions.h"
#include "data/buffer.h"
#include "data/variable_list.h"
#include "support/recording_console.h"
#include "support/value_cells.h"

namespace {

constexpr int kDepth = 1000000;

}  // namespace

TEST(DeepArrays, AMillionLevelsAreCopiedPrintedAndFreed) {
  RValue chain = NestedArrayChain(kDepth);
  ASSERT_EQ(KindOf(&chain), VALUE_ARRAY);

  // A copy shares the arrays; writing through it copies one level only.
  RValue copy = g_undefined;
  COPY_RValue(&copy, &chain);
  RValue two = Real(2);
  SET_RValue(&copy, &two, 1);
  EXPECT_NE(copy.pRefArray, chain.pRefArray);
  EXPECT_EQ(copy.pRefArray->m_Array[0].arr[0].pRefArray, chain.pRefArray->m_Array[0].arr[0].pRefArray);

  int capacity = 16;
  char* buffer = static_cast<char*>(MemoryManager::Alloc(capacity, MX_TAG, true));
  char* cursor = buffer;
  STRING_RValue(&cursor, &buffer, &capacity, &chain);
  const std::string text(buffer);
  MemoryManager::Free(buffer);
  EXPECT_EQ(g_countInOutSTRING_RValue, 0);
  // "{ { " per level, the 1, then " },  }" per level.
  ASSERT_EQ(text.size(), static_cast<size_t>(kDepth) * 10 + 1);
  EXPECT_EQ(text.substr(0, 8), "{ { { { ");
  EXPECT_EQ(text.substr(static_cast<size_t>(kDepth) * 4, 7), "1 },  }");

  // The variable printer shows the first levels only.
  RecordingConsole console;
  OutputValue(&console, &chain);
  const std::string printed = console.All();
  EXPECT_EQ(printed.substr(0, 4), "{ { ");
  EXPECT_NE(printed.find("{ ... }"), std::string::npos);
  EXPECT_LT(printed.size(), 1000u);

  FREE_RValue(&copy);  // frees only its own top level
  EXPECT_EQ(chain.pRefArray->m_refCount, 1);
  FREE_RValue(&chain);  // the whole chain
  EXPECT_EQ(KindOf(&chain), VALUE_UNDEFINED);
}

TEST(DeepArrays, SavingStopsAtTheDepthTheReaderTakes) {
  RValue chain = NestedArrayChain(5000);
  Buffer_Standard b(0, eBuffer_Grow, 1);
  chain.Serialise(&b);
  b.Seek(eBuffer_Start, 0);
  RValue back = g_undefined;
  back.DeSerialise(&b);
  // The levels the reader takes come back; the deeper rest was saved as undefined.
  RValue const* at = nullptr;
  EXPECT_EQ(NestedArrayDepth(&back, &at), 4096);
  EXPECT_EQ(KindOf(at), VALUE_UNDEFINED);
  FREE_RValue(&back);
  FREE_RValue(&chain);
}
