// json_decode and the JSON readers that build ds_maps and ds_lists.
#include "data/json_decode.h"

#include <gtest/gtest.h>

#include <string>

#include "data/json_encode.h"
#include "data/json_test_support.h"
#include "support/memory_refusal.h"

namespace {

// Fixture on DsWorld. Decode runs the json_decode built-in and returns its real result as an int
// handle, where -1 means failure.
class JsonDecode : public DsWorld {
 protected:
  static int Decode(RValue value) {
    ArgList args{value};
    RValue result = CallBuiltin(F_JsonDecode, args);
    EXPECT_EQ(KindOf(&result), VALUE_REAL);
    const int handle = static_cast<int>(result.val);
    FREE_RValue(&result);
    return handle;
  }
  static int Decode(const char* text) { return Decode(Str(text)); }

  // The list a map member names with the list mark, or null (with a failure) when it names none.
  static CDS_List* NestedList(int map, const char* key) {
    const RValue* member = Member(map, key);
    EXPECT_NE(member, nullptr) << key;
    if (member == nullptr) return nullptr;
    // A nested container is stored as a real whose kind carries the list mark;
    // DsValue_NestedHandle reads the handle back from it.
    EXPECT_EQ(member->kind, VALUE_REAL | DS_MARK_LIST) << key;
    return DsList_Get(DsValue_NestedHandle(member));
  }

  static void ExpectReal(const RValue* v, double number) {
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->kind, VALUE_REAL);
    EXPECT_EQ(v->val, number);
  }
};

}  // namespace

TEST_F(JsonDecode, BareArrayBecomesANestedListUnderDefault) {
  // A top-level array has no member names, so it is stored as a nested list under the key
  // "default".
  const int map = Decode("[1,2]");
  ASSERT_GE(map, 0);
  CDS_List* list = NestedList(map, "default");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Size(), 2);
  ExpectReal(list->GetValue(0), 1);
  ExpectReal(list->GetValue(1), 2);
}

TEST_F(JsonDecode, TextThatIsNotJsonIsTheStringUnderDefault) {
  struct Case {
    const char* text;
    const char* value;
  };
  // Each of these texts, including the leading blanks and the empty text, is stored unchanged as a
  // string under "default".
  const Case cases[] = {{"hello", "hello"}, {"{ bad", "{ bad"}, {"  [1, 2", "  [1, 2"}, {"", ""}};
  for (const Case& c : cases) {
    const int map = Decode(c.text);
    ASSERT_GE(map, 0) << c.text;
    EXPECT_EQ(JText(Member(map, "default")), c.value) << c.text;
  }
  // A number argument becomes its text with two decimals.
  EXPECT_EQ(JText(Member(Decode(MakeReal(5)), "default")), "5.00");
}

TEST_F(JsonDecode, UnparsableTextGivesMinusOne) {
  // A malformed object gives -1, and no map is left behind.
  EXPECT_EQ(Decode("{\"a\":}"), -1);
  EXPECT_EQ(CountDsMapEntries(), 0);
}

TEST_F(JsonDecode, MembersAndValues) {
  // The byte-order mark and outer blanks are accepted. The null member is not stored, so 6 of the
  // 7 members remain. true and false become 1 and 0. 9007199254740993 is above 2^53 and becomes
  // the double 9007199254740992.
  const int map = Decode("\xEF\xBB\xBF {\"a\":null,\"b\":1,\"t\":true,\"f\":false,\"d\":2.5,\"s\":\"x\\u00e9\","
                         "\"big\":9007199254740993} ");
  ASSERT_GE(map, 0);
  EXPECT_EQ(DsMap_Get(map)->Size(), 6);
  EXPECT_EQ(Member(map, "a"), nullptr);
  ExpectReal(Member(map, "b"), 1);
  ExpectReal(Member(map, "t"), 1);
  ExpectReal(Member(map, "f"), 0);
  ExpectReal(Member(map, "d"), 2.5);
  EXPECT_EQ(JText(Member(map, "s")), "x\xC3\xA9");
  ExpectReal(Member(map, "big"), 9007199254740992.0);
}

TEST_F(JsonDecode, ArraysOfObjectsHoldMarkedMapsAndNullIsZero) {
  const int map = Decode("{\"l\":[{\"x\":1},null]}");
  ASSERT_GE(map, 0);
  CDS_List* list = NestedList(map, "l");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Size(), 2);
  // An object inside an array is stored as a real carrying the map mark. A null inside an array
  // becomes 0 instead of being dropped.
  EXPECT_EQ(list->GetValue(0)->kind, VALUE_REAL | DS_MARK_MAP);
  ExpectReal(Member(DsValue_NestedHandle(list->GetValue(0)), "x"), 1);
  ExpectReal(list->GetValue(1), 0);
  // Destroying the outer map takes the nested containers with it.
  DsMap_Destroy(map);
  EXPECT_EQ(CountDsMapEntries(), 0);
  EXPECT_EQ(CountDsListEntries(), 0);
}

TEST_F(JsonDecode, EncodedMapsDecodeToTheSameContent) {
  const int source = Decode("{\"n\":{\"l\":[1,\"two\",[3]]},\"s\":\"a/b\\n\"}");
  char* text = nullptr;
  DSMapToJSON(source, &text);
  ASSERT_NE(text, nullptr);
  // Passing -1 makes JSONToDSMap create a new map and return its handle. The second encode
  // matching the first shows that the content survived the round trip.
  const int copy = JSONToDSMap(text, -1);
  ASSERT_GE(copy, 0);
  EXPECT_NE(copy, source);
  char* again = nullptr;
  DSMapToJSON(copy, &again);
  EXPECT_STREQ(again, text);
  MemoryManager::Free(text);
  MemoryManager::Free(again);
}

TEST_F(JsonDecode, ReadersIntoExistingContainers) {
  char object[] = "{\"k\":1}";
  char array[] = "{\"items\":[4,5]}";
  char notObject[] = "[1]";
  char broken[] = "{";
  const int map = NewMap();
  // When the target map already exists, the call returns -1 but still fills the map. A top-level
  // array or broken text also gives -1.
  EXPECT_EQ(JSONToDSMap(object, map), -1);
  ExpectReal(Member(map, "k"), 1);
  EXPECT_EQ(JSONToDSMap(notObject, -1), -1);
  EXPECT_EQ(JSONToDSMap(broken, -1), -1);

  char key[] = "items";
  char missing[] = "none";
  // JSONToDSList reads the array under the key. With -1 it makes a new list; with an existing list
  // it appends, so the size goes from 2 to 4. A missing key gives -1.
  const int list = JSONToDSList(array, key, -1);
  ASSERT_GE(list, 0);
  EXPECT_EQ(DsList_Get(list)->Size(), 2);
  EXPECT_EQ(JSONToDSList(array, key, list), list);
  EXPECT_EQ(DsList_Get(list)->Size(), 4);
  EXPECT_EQ(JSONToDSList(array, missing, -1), -1);
}

TEST_F(JsonDecode, TextWhoseWrappedCopyIsRefusedGivesMinusOne) {
  const std::string member = "{ \"k\": \"" + std::string(6000, 'x') + "\" }";
  const std::string plain(6000, 'y');
  for (const std::string* text : {&member, &plain}) {
    // The argument is built before the 4096 limit is set, so only the decode's own copy of the
    // 6000-character text meets the limit; that copy is refused and a report is recorded.
    RValue argument = Str(text->c_str());  // made before the limit is set
    MemoryRefusal refusal(4096);
    EXPECT_EQ(Decode(argument), -1) << text->substr(0, 10);
    EXPECT_FALSE(MemoryRefusal::Reports().empty());
  }
}
