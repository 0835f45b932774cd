// Trunc, Pos and Trim.
#include "code/text_functions.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "core/memory_manager.h"
#include "core/text_block.h"

TEST(TextFunctions, Trunc) {
  EXPECT_EQ(Trunc(-2.7), -2);
  EXPECT_EQ(Trunc(2.7), 2);
  EXPECT_EQ(Trunc(2147483647.9), INT_MAX);
  EXPECT_EQ(Trunc(3e10), INT_MIN);  // out of range: the hardware's indefinite value
  EXPECT_EQ(Trunc(std::nan("")), INT_MIN);
}

TEST(TextFunctions, Pos) {
  EXPECT_EQ(Pos("lo", "hello"), 4);
  EXPECT_EQ(Pos("h", "hello"), 1);
  EXPECT_EQ(Pos("xyz", "hello"), 0);
  EXPECT_EQ(Pos(nullptr, "hello"), 0);
  EXPECT_EQ(Pos("lo", nullptr), 0);
}

TEST(TextFunctions, Trim) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"\t x y \n", "x y"}, {"   ", ""}, {"", ""}, {"abc", "abc"},
      {"\xC3\xA9t\xC3\xA9", "t"},  // bytes of 128 and above count as blanks at the ends
      {" a\xC3\xA9" "b ", "a\xC3\xA9" "b"},
  };
  const char* out = NewTextBlock("previous", 8);  // freed by Trim
  for (const Case& c : cases) {
    Trim(out, c.in);
    ASSERT_NE(out, nullptr) << c.in;
    EXPECT_STREQ(out, c.out) << c.in;
  }
  Trim(out, nullptr);
  EXPECT_EQ(out, nullptr);
}
