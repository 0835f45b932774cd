// The report console, the debug printing helpers and the locals object of calls.
#include <gtest/gtest.h>

#include <string>

#include "code/error.h"
#include "core/err_stream_console.h"
#include "core/memory_manager.h"
#include "script/object_base.h"
#include "script/slot_table.h"
#include "support/memory_refusal.h"

namespace {

// The first block is 102400 bytes. 150 pieces of 1001 characters make 150150, so the console must
// grow and keep every earlier piece.
TEST(TErrStreamConsole, GrowsPastItsFirstCapacityKeepingEveryPiece) {
  TErrStreamConsole console;
  EXPECT_TRUE(console.Create(L"ignored", true));
  EXPECT_EQ(console.Capacity(), 102400u);
  EXPECT_STREQ(console.Text(), "");
  const std::string piece(1000, 'p');
  std::string expected;
  for (int i = 0; i < 150; ++i) {
    console.Output("%s%d", piece.c_str(), i % 10);
    expected += piece + std::to_string(i % 10);
  }
  EXPECT_EQ(std::string(console.Text()), expected);
  EXPECT_GT(console.Capacity(), expected.size() + 1);
}

// Each output piece is cut to PIECE_SIZE - 1 characters, and argument text keeps its percent
// signs.
TEST(TErrStreamConsole, AppendedTextIsNeverAFormatAndLongPiecesAreCut) {
  TErrStreamConsole console;
  console.Output("%s", "100% %s %n %d");
  console.Output("%s", std::string(20000, 'x').c_str());
  const std::string text = console.Text();
  EXPECT_EQ(text, "100% %s %n %d" + std::string(TErrStreamConsole::PIECE_SIZE - 1, 'x'));
}

// Even with the first block refused and capacity left at 0, the appended pieces are still kept
// whole. Only one refusal report results.
TEST(TErrStreamConsole, AReportComposedWhileItsFirstBlockIsRefusedKeepsWhatCanBeHad) {
  MemoryRefusal refusal(4096);  // the first block is 100 KiB; a piece's own room is granted
  TErrStreamConsole console;
  EXPECT_EQ(console.Capacity(), 0u);
  EXPECT_STREQ(console.Text(), "");
  console.Output("%s %d", "error", 7);
  console.Output("%s", " in step");
  EXPECT_STREQ(console.Text(), "error 7 in step");
  EXPECT_EQ(MemoryRefusal::Reports().size(), 1u);
}

// Each call writes at most ERROR_MESSAGE_SIZE - 1 characters and adds no newline.
TEST(QJprintf, WritesBoundedTextToTheDebugConsole) {
  ::testing::internal::CaptureStdout();
  QJprintf("%d-%s", 5, "100%");
  QJprintf("%s", std::string(3000, 'q').c_str());
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "5-100%" + std::string(ERROR_MESSAGE_SIZE - 1, 'q'));
}

TEST(qjitoa, FormatsInTheRadix) {
  char buffer[34];
  EXPECT_STREQ(qjitoa(255, buffer, 16), "ff");
  EXPECT_STREQ(qjitoa(-10, buffer, 10), "-10");
  EXPECT_STREQ(qjitoa(5, buffer, 2), "101");
}

// The memory manager and the slot objects are set up before the allocation and finalized after it.
// The locals object has no scope, and its three slots start unset.
TEST(QJAllocLocalStackNew, MakesAnUnsetLocalsObjectWithoutScope) {
  MemoryManager::Init();
  INITIALIZE_SlotObjects();
  QJObjectBase* locals = QJAllocLocalStackNew(3);
  EXPECT_STREQ(locals->m_pClassName, "Locals");
  EXPECT_EQ(locals->m_pScope, nullptr);
  ASSERT_NE(locals->m_slots, nullptr);
  EXPECT_EQ(locals->m_numSlots, 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(KindOf(&locals->m_slots[i]), VALUE_UNSET);
  FINALIZE_ScriptObjects();
}

}  // namespace
