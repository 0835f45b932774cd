// The debugger's tag list: literal texts, the length cut and the 4096-tag limit.
#include "net/debug_tags.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

class DebugTags : public ::testing::Test {
 protected:
  // Both SetUp and TearDown clear the tag list because it is global. Tags from an earlier test, or
  // from a failed one, would otherwise change the counts asserted here.
  void SetUp() override { Debug_ClearTags(); }
  void TearDown() override { Debug_ClearTags(); }
};

TEST_F(DebugTags, KeepsTypeAndCutsTextTo511) {
  // The argument goes through "%s", so the percent signs and "%n" inside it are copied as plain
  // text and are never read as conversions.
  Debug_AddTag(1, "%s", "100% %n");
  Debug_AddTag(7, "value %d", 42);
  const std::string longText(600, 'y');
  Debug_AddTag(1, "%s", longText.c_str());
  ASSERT_EQ(Debug_GetTagCount(), 3);
  EXPECT_EQ(Debug_GetTag(0)->type, 1);
  EXPECT_STREQ(Debug_GetTag(0)->text, "100% %n");
  EXPECT_EQ(Debug_GetTag(1)->type, 7);
  EXPECT_STREQ(Debug_GetTag(1)->text, "value 42");
  // The tag was added with 600 characters, and 511 are kept. The cut keeps the text terminated
  // instead of rejecting it.
  EXPECT_EQ(std::strlen(Debug_GetTag(2)->text), 511u);
  // An index equal to the count (3) and a negative index both give null rather than reading past
  // the list.
  EXPECT_EQ(Debug_GetTag(3), nullptr);
  EXPECT_EQ(Debug_GetTag(-1), nullptr);
}

TEST_F(DebugTags, DropsTagsPastTheLimit) {
  // This adds exactly DEBUG_TAG_LIMIT tags, indices 0 to limit-1, so the limit is reached but not
  // passed, and no warning is expected yet.
  for (int i = 0; i < DEBUG_TAG_LIMIT; ++i) Debug_AddTag(1, "%d", i);
  EXPECT_FALSE(g_bDebugTagsOverflowWarned);
  Debug_AddTag(1, "%s", "one too many");
  EXPECT_EQ(Debug_GetTagCount(), DEBUG_TAG_LIMIT);
  EXPECT_TRUE(g_bDebugTagsOverflowWarned);
  // The last kept tag is still the loop's final one, so the extra tag was dropped rather than
  // written over an earlier entry.
  EXPECT_STREQ(Debug_GetTag(DEBUG_TAG_LIMIT - 1)->text, "4095");
}
