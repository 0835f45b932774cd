// Text widening and narrowing, the discarding console and the skeletal-animation error report.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/dummy_console.h"
#include "core/memory_manager.h"
#include "core/spine_error.h"
#include "core/text_widen.h"
#include "support/recording_console.h"

// ASCIIToUnicode widens each char with its sign, so 0xE9 becomes 0xFFE9 and 0x80 becomes 0xFF80,
// while 0x7F stays 0x7F. UnicodeToASCII keeps only the low byte of each unit, so a round trip
// gives back the original bytes. A unit such as 0x0100 narrows to zero and ends the string early.
// A null argument still yields an empty block that can be freed.
TEST(TextWiden, WidensWithTheSignAndNarrowsToLowBytes) {
  uint16_t* units = ASCIIToUnicode("\xE9");
  EXPECT_EQ(units[0], 0xFFE9);
  EXPECT_EQ(units[1], 0);
  MemoryManager::Free(units);

  units = ASCIIToUnicode("Az\x7F\x80");
  const uint16_t expected[] = {0x41, 0x7A, 0x7F, 0xFF80, 0};
  EXPECT_EQ(std::memcmp(units, expected, sizeof expected), 0);
  char* back = UnicodeToASCII(reinterpret_cast<const char*>(units));
  EXPECT_STREQ(back, "Az\x7F\x80");
  MemoryManager::Free(back);
  MemoryManager::Free(units);

  const uint16_t wide[] = {0x1241, 0x00FF, 0x0100, 0};  // 0x0100 narrows to a zero byte
  back = UnicodeToASCII(reinterpret_cast<const char*>(wide));
  EXPECT_EQ(std::memcmp(back, "A\xFF\0", 4), 0);
  MemoryManager::Free(back);

  units = ASCIIToUnicode(nullptr);
  EXPECT_EQ(units[0], 0);
  MemoryManager::Free(units);
  back = UnicodeToASCII(nullptr);
  EXPECT_STREQ(back, "");
  MemoryManager::Free(back);
}

// The dummy console reports a successful Create, then prints nothing.
TEST(DummyConsole, AcceptsAndDiscards) {
  ::testing::internal::CaptureStdout();
  EXPECT_TRUE(g_dummyConsole.Create(L"title", true));
  g_dummyConsole.Output("%s %d\n", "discarded", 1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

// The message is treated as data, not as a format string, so '%' and "%s" appear unchanged. At
// most 1023 characters are kept, and the error count goes up by one for each report.
TEST(SpineError, ReportsKeepsAtMost1023CharactersAndCounts) {
  ConsoleRecording consoles;
  const int before = g_totalSpineErrors;
  ReportSpineError("bad % atlas %s");
  EXPECT_EQ(consoles.debug.All(), "Spine Error:bad % atlas %s\n");
  EXPECT_STREQ(g_lastSpineError, "bad % atlas %s");
  EXPECT_EQ(g_pLastSpineError, g_lastSpineError);

  const std::string longText(2000, 'x');
  ReportSpineError(longText.c_str());
  EXPECT_EQ(std::strlen(g_lastSpineError), 1023u);
  EXPECT_EQ(g_totalSpineErrors, before + 2);
}
