/*
 * These tests check the JSON parser. It skips leading control characters and ignores text after
 * the value. Key lookup ignores ASCII case, and the first matching key wins. The typed getters
 * fall back to their default only when a key is absent. Malformed escapes are dropped rather than
 * refused. Each failure leaves `Json_getError` pointing at the remaining text where parsing
 * stopped. Nesting deeper than `JSON_MAX_DEPTH` is refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "skeleton/json.h"
#include "skeleton_test_support.h"

using JsonParserTest = SkeletonTest;

TEST_F(JsonParserTest, ValuesNumbersAndTrailingText) {
  // The two control bytes before the object are skipped, and everything after the closing brace is
  // ignored.
  Json* root = Json_create("\x01\x1f {\"a\": -12.5e1, \"B\": [true, false, null], \"s\": \"x\", \"big\": 1e40, "
                           "\"neg\": -3.9, \"e\": 5E-1, \"dash\": -} trailing garbage");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->type, Json_Object);
  // Seven members: a, B, s, big, neg, e and dash.
  EXPECT_EQ(root->size, 7);
  // -12.5e1 = -12.5 × 10 = -125.
  EXPECT_FLOAT_EQ(Json_getFloat(root, "a", 0), -125);
  EXPECT_EQ(Json_getInt(root, "a", 0), -125);
  EXPECT_EQ(Json_getInt(root, "neg", 0), -3);  // truncated toward zero
  EXPECT_FLOAT_EQ(Json_getFloat(root, "e", 0), 0.5f);
  EXPECT_TRUE(std::isinf(Json_getFloat(root, "big", 0)));
  EXPECT_EQ(Json_getInt(root, "big", 0), INT32_MIN);  // out of range through the checked truncation
  EXPECT_EQ(Json_getFloat(root, "dash", 1), 0);       // "-" alone is a number
  Json* b = Json_getItem(root, "b");                   // keys ignore ASCII case
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->size, 3);
  EXPECT_EQ(b->child->type, Json_True);
  EXPECT_EQ(b->child->valueInt, 1);
  EXPECT_EQ(b->child->next->next->type, Json_NULL);
  // Typed getters: the default only when absent.
  EXPECT_EQ(Json_getString(root, "missing", "d"), std::string("d"));
  EXPECT_EQ(Json_getString(root, "a", "d"), nullptr);
  // A string member asked for as a number gives 0, not the default.
  EXPECT_EQ(Json_getFloat(root, "s", 7), 0);
  EXPECT_EQ(Json_getInt(root, "s", 7), 0);
  Json_dispose(root);
}

TEST_F(JsonParserTest, FirstDuplicateWins) {
  // "scalex" comes first and matches the lookup for "scaleX" when case is ignored, so its 2 is
  // returned.
  Json* root = Json_create("{\"scalex\": 2, \"scaleX\": 3}");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(Json_getFloat(root, "scaleX", 0), 2);
  Json_dispose(root);
}

TEST_F(JsonParserTest, StringEscapes) {
  struct Case {
    const char* json;
    const char* expected;
  } cases[] = {
      {"\"a\\n\\t\\\"b\\/\"", "a\n\t\"b/"},
      {"\"\\u0041\\u00e9\\u20ac\"", "A\xC3\xA9\xE2\x82\xAC"},
      {"\"\\ud83d\\ude00\"", "\xF0\x9F\x98\x80"},
      {"\"x\\u0000y\"", "xy"},
      {"\"x\\udc00y\"", "xy"},
      {"\"x\\ud800y\"", "xy"},
      {"\"unterminated", "unterminated"},
      {"\"x\\u12\"", "xu12"},
      {"\"x\\", "x"},
  };
  for (const Case& c : cases) {
    Json* root = Json_create(c.json);
    ASSERT_NE(root, nullptr) << c.json;
    EXPECT_EQ(root->type, Json_String);
    EXPECT_STREQ(root->valueString, c.expected) << c.json;
    Json_dispose(root);
  }
}

TEST_F(JsonParserTest, FailuresReportThePosition) {
  struct Case {
    const char* json;
    const char* errorAt;
  } cases[] = {
      {"{\"a\" 1}", "1}"}, {"[1, 2", ""}, {"[1 2]", "2]"}, {"{1: 2}", "1: 2}"}, {"x", "x"}, {"", ""}, {"[,]", ",]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Json_create(c.json), nullptr) << c.json;
    ASSERT_NE(Json_getError(), nullptr);
    EXPECT_STREQ(Json_getError(), c.errorAt) << c.json;
  }
}

TEST_F(JsonParserTest, HostileNestingIsRefusedWithoutExhaustingTheStack) {
  std::string deep(100000, '[');
  // The 100000 openings are refused by the depth limit before they can exhaust the stack.
  EXPECT_EQ(Json_create(deep.c_str()), nullptr);
  std::string ok = std::string(JSON_MAX_DEPTH, '[') + std::string(JSON_MAX_DEPTH, ']');
  Json* root = Json_create(ok.c_str());
  ASSERT_NE(root, nullptr);
  Json_dispose(root);
  // The test accepts exactly `JSON_MAX_DEPTH` levels and refuses two levels more.
  std::string tooDeep = std::string(JSON_MAX_DEPTH + 2, '[') + std::string(JSON_MAX_DEPTH + 2, ']');
  EXPECT_EQ(Json_create(tooDeep.c_str()), nullptr);
}
