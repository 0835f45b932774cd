// The JSON printer: spacing, numbers, escapes and member replacement.
#include "data/json_tree.h"

#include <gtest/gtest.h>

#include <string>

#include "core/memory_manager.h"

namespace {

// Takes ownership of tree: it frees both the printed text, through MemoryManager, and the tree
// itself. A null tree prints "null".
std::string Printed(JsonValue* tree) {
  char* text = Json_Print(tree);
  std::string s = text;
  MemoryManager::Free(text);
  Json_Free(tree);
  return s;
}

}  // namespace

TEST(JsonTree, ScalarsAndEmptyContainers) {
  EXPECT_EQ(Printed(nullptr), "null");
  EXPECT_EQ(Printed(Json_NewNull()), "null");
  EXPECT_EQ(Printed(Json_NewBool(true)), "true");
  EXPECT_EQ(Printed(Json_NewBool(false)), "false");
  EXPECT_EQ(Printed(Json_NewDouble(3)), "3.000000");
  EXPECT_EQ(Printed(Json_NewDouble(-0.5)), "-0.500000");
  EXPECT_EQ(Printed(Json_NewInt32(-5)), "-5");
  EXPECT_EQ(Printed(Json_NewInt64(4294967297LL)), "4294967297");
  EXPECT_EQ(Printed(Json_NewInt64(INT64_MIN)), "-9223372036854775808");
  EXPECT_EQ(Printed(Json_NewObject()), "{ }");
  EXPECT_EQ(Printed(Json_NewArray()), "[ ]");
  // In six-decimal form 1e300 prints 301 integer digits plus a point and six decimals: 301 + 7 =
  // 308 bytes.
  EXPECT_EQ(Printed(Json_NewDouble(1e300)).size(), 301u + 7u);
}

TEST(JsonTree, StringEscapes) {
  EXPECT_EQ(Printed(Json_NewString("a/b\"\\\b\t\n\r\f\x01\x1f")), "\"a\\/b\\\"\\\\\\b\\t\\n\\r\\u000c\\u0001\\u001f\"");
  // Bytes at or above 0x80 pass through unchanged, so UTF-8 text is not escaped.
  EXPECT_EQ(Printed(Json_NewString("\xC3\xA9")), "\"\xC3\xA9\"");
  EXPECT_EQ(Printed(Json_NewString(nullptr)), "\"\"");
}

TEST(JsonTree, ContainersAndMemberReplacement) {
  JsonValue* array = Json_NewArray();
  Json_ArrayAdd(array, Json_NewDouble(1));
  Json_ArrayAdd(array, nullptr);
  Json_ArrayAdd(array, Json_NewString("x"));
  JsonValue* object = Json_NewObject();
  Json_ObjectPut(object, "a\n", Json_NewInt32(1));
  Json_ObjectPut(object, "l", array);
  Json_ObjectPut(object, "b", Json_NewInt32(2));
  // A name seen again replaces the earlier member and moves to the end.
  Json_ObjectPut(object, "a\n", Json_NewInt32(3));
  EXPECT_EQ(Printed(object), "{ \"l\": [ 1.000000, null, \"x\" ], \"b\": 2, \"a\\n\": 3 }");

  JsonValue* last = Json_NewObject();
  Json_ObjectPut(last, "a", Json_NewInt32(1));
  // A null value stores a JSON null member instead of removing the name.
  Json_ObjectPut(last, "a", nullptr);
  EXPECT_EQ(Printed(last), "{ \"a\": null }");
}
