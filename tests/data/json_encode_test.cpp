// json_encode over ds_maps with nested maps and lists.
#include "data/json_encode.h"

#include <gtest/gtest.h>

#include <string>

#include "core/crc.h"
#include "data/json_test_support.h"
#include "support/memory_refusal.h"

namespace {

class JsonEncode : public DsWorld {
 protected:
  static std::string Encode(RValue map) {
    ArgList args{map};
    RValue result = CallBuiltin(F_JsonEncode, args);
    std::string text = JText(&result);
    FREE_RValue(&result);
    return text;
  }
  static std::string Encode(int map) { return Encode(MakeReal(map)); }
};

}  // namespace

TEST_F(JsonEncode, MembersFollowBucketOrderNotInsertionOrder) {
  // In a map of 256 buckets "b" lies in bucket 6 and "a" in bucket 188.
  EXPECT_EQ(CalcCRC_string("b") & 255, 6u);
  EXPECT_EQ(CalcCRC_string("a") & 255, 188u);
  const int map = NewMap();
  Put(map, Str("a"), MakeReal(1));
  Put(map, Str("b"), Str("x"));
  EXPECT_EQ(Encode(map), "{ \"b\": \"x\", \"a\": 1.000000 }");
  EXPECT_EQ(Encode(NewMap()), "{ }");
}

TEST_F(JsonEncode, NestedListsAndMaps) {
  const int list = NewList();
  Append(list, MakeReal(1));
  Append(list, Str("x"));
  const int map = NewMap();
  Put(map, Str("l"), JMarked(list, DS_MARK_LIST));
  EXPECT_EQ(Encode(map), "{ \"l\": [ 1.000000, \"x\" ] }");

  const int empty = NewMap();
  Put(empty, Str("l"), JMarked(NewList(), DS_MARK_LIST));
  EXPECT_EQ(Encode(empty), "{ \"l\": [ ] }");

  const int outer = NewMap();
  const int inner = NewMap();
  Put(inner, Str("k"), Bool(true));
  Put(outer, Str("m"), JMarked(inner, DS_MARK_MAP));
  Put(outer, Str("gone"), JMarked(999, DS_MARK_MAP));  // names no map: null
  const std::string text = Encode(outer);
  EXPECT_NE(text.find("\"m\": { \"k\": true }"), std::string::npos) << text;
  EXPECT_NE(text.find("\"gone\": null"), std::string::npos) << text;
}

TEST_F(JsonEncode, ValueKinds) {
  struct Case {
    RValue value;
    const char* json;
  };
  Case cases[] = {
      {Str("a/b\"\\\b\t\n\r\f\x01"), "\"a\\/b\\\"\\\\\\b\\t\\n\\r\\u000c\\u0001\""},
      {Bool(true), "true"},
      {Bool(false), "false"},
      {MakeUndefined(), "null"},
      {Int32(-5), "-5"},
      // The whole 64-bit value, not its low 32 bits.
      {MakeInt64(4294967297LL), "4294967297"},
      {MakeReal(3), "3.000000"},
  };
  for (Case& c : cases) {
    const int map = NewMap();
    Put(map, Str("v"), c.value);
    EXPECT_EQ(Encode(map), std::string("{ \"v\": ") + c.json + " }") << c.json;
  }
}

TEST_F(JsonEncode, NumberKeysAreNamedByTheirIntegerPart) {
  const int map = NewMap();
  Put(map, MakeReal(2.7), Str("x"));
  EXPECT_EQ(Encode(map), "{ \"2\": \"x\" }");

  const int ints = NewMap();
  Put(ints, Int32(-3), Str("i"));
  EXPECT_EQ(Encode(ints), "{ \"-3\": \"i\" }");

  // Two keys with one name: one member holding the value of the later key in bucket order, placed last.
  const int two = NewMap();
  Put(two, MakeReal(1.2), Str("p"));
  Put(two, MakeReal(1.7), Str("q"));
  const Hash<MapStore>& table = DsMap_Get(two)->Table();
  const MapNode* last = table.Last();
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(Encode(two), "{ \"1\": \"" + JText(&last->m_pObj->m_value) + "\" }");
}

TEST_F(JsonEncode, ContainersOnTheEncodingPathAreNull) {
  const int map = NewMap();
  Put(map, Str("self"), JMarked(map, DS_MARK_MAP));
  EXPECT_EQ(Encode(map), "{ \"self\": null }");

  const int list = NewList();
  Append(list, MakeReal(1));
  Append(list, JMarked(list, DS_MARK_LIST));
  const int holder = NewMap();
  Put(holder, Str("l"), JMarked(list, DS_MARK_LIST));
  EXPECT_EQ(Encode(holder), "{ \"l\": [ 1.000000, null ] }");

  // The same container twice side by side is not a cycle.
  const int shared = NewList();
  const int both = NewMap();
  Put(both, Str("x"), JMarked(shared, DS_MARK_LIST));
  Put(both, Str("y"), JMarked(shared, DS_MARK_LIST));
  const std::string text = Encode(both);
  EXPECT_NE(text.find("\"x\": [ ]"), std::string::npos) << text;
  EXPECT_NE(text.find("\"y\": [ ]"), std::string::npos) << text;
}

TEST_F(JsonEncode, NoMapGivesEmptyText) {
  EXPECT_EQ(Encode(-1), "");
  EXPECT_EQ(Encode(5), "");
  const int map = NewMap();
  DsMap_Destroy(map);
  EXPECT_EQ(Encode(map), "");
}

TEST_F(JsonEncode, DSMapToJSONReplacesTheTextOnlyForAMap) {
  const int map = NewMap();
  Put(map, Str("a"), MakeReal(1));
  char* text = static_cast<char*>(MemoryManager::Alloc(4, MX_TAG, true));
  DSMapToJSON(-1, &text);
  EXPECT_STREQ(text, "");
  DSMapToJSON(map, &text);
  EXPECT_STREQ(text, "{ \"a\": 1.000000 }");
  MemoryManager::Free(text);
}

TEST_F(JsonEncode, ATextWithAPieceRefusedByTheMemoryManagerIsEmpty) {
  // Each control character prints as a six-byte escape. When the escape that meets the limit is refused, the
  // closing quote and brace would still fit: the text must not come out with the escapes after it missing.
  // The leading letters move where the refusal falls.
  for (int lead = 0; lead < 7; ++lead) {
    SCOPED_TRACE(lead);
    const int map = NewMap();
    Put(map, Str("k"), Str((std::string(static_cast<size_t>(lead), 'a') + std::string(300, '\x01')).c_str()));
    MemoryRefusal refusal(1024);
    EXPECT_EQ(Encode(map), "");
    EXPECT_EQ(MemoryRefusal::Reports().size(), 1u);
  }
}
