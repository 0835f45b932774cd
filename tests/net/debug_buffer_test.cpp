/*
 * Checks the debug output buffer. Texts are appended in order and a null text adds nothing. A text
 * that would take the total past 32,766 characters is dropped whole rather than cut, and clearing
 * brings the length back to 0.
 */
#include "core/debug_buffer.h"

#include <gtest/gtest.h>

#include <string>

TEST(DebugBuffer, AppendsUntilTheLimitAndDropsWholeTexts) {
  Debug_ClearBufferedOutput();
  EXPECT_STREQ(Debug_GetBufferedOutput(), "");
  Debug_BufferOutput("abc");
  Debug_BufferOutput(nullptr);
  Debug_BufferOutput("def");
  EXPECT_STREQ(Debug_GetBufferedOutput(), "abcdef");

  // 32,766 minus the 6 characters of "abcdef" minus 1 leaves room for exactly one more character.
  std::string fill(32766 - 6 - 1, 'z');
  Debug_BufferOutput(fill.c_str());
  EXPECT_EQ(Debug_GetBufferedOutputLength(), 32765);
  Debug_BufferOutput("12");  // would pass 32,766 characters: dropped whole
  EXPECT_EQ(Debug_GetBufferedOutputLength(), 32765);
  Debug_BufferOutput("1");  // exactly 32,766
  EXPECT_EQ(Debug_GetBufferedOutputLength(), 32766);
  EXPECT_EQ(std::string(Debug_GetBufferedOutput()).back(), '1');

  Debug_ClearBufferedOutput();
  EXPECT_EQ(Debug_GetBufferedOutputLength(), 0);
}
