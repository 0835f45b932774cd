// Variable names and ids: the name hash and map, recording and finding names, names of ids, pointer tables
// and the local-names block of the game data file.
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "code/variable_name_of_id.h"
#include "core/murmur_hash.h"
#include "variable_fixture.h"

namespace {

using VariableNames = VariableTest;

bool Ignore(CInstance*, int, RValue*) { return true; }

TEST(NameHash, MurmurHash3WithBit31Cleared) {
  EXPECT_EQ(CalcNameHash("hello"), 0x248BFA47u);
  EXPECT_EQ(MurmurHash3_x86_32("", 0, 0), 0u);
  // Reference values of the x86 32-bit variant with seed 0 (tail lengths 1 to 3 and whole blocks).
  EXPECT_EQ(MurmurHash3_x86_32("a", 1, 0), 0x3C2569B2u);
  EXPECT_EQ(MurmurHash3_x86_32("abc", 3, 0), 0xB3DD93FAu);
  EXPECT_EQ(MurmurHash3_x86_32("abcd", 4, 0), 0x43ED676Au);
  EXPECT_EQ(MurmurHash3_x86_32("Hello, world!", 13, 0), 0xC0363E43u);
  for (const char* s : {"x", "speed", "a long variable name"}) EXPECT_EQ(CalcNameHash(s) & 0x80000000u, 0u) << s;
}

TEST(NameHashMap, GrowsOnTheInsertionThatFindsMoreThanThreshold) {
  CNameHashMap map;
  std::vector<std::string> names;
  for (int i = 0; i < 78; ++i) names.push_back("name" + std::to_string(i));
  for (int i = 0; i < 77; ++i) map.Insert(names[i].c_str(), i);
  EXPECT_EQ(map.Size(), 128);
  EXPECT_EQ(map.Count(), 77);
  map.Insert(names[77].c_str(), 77);
  EXPECT_EQ(map.Size(), 256);
  for (int i = 0; i < 78; ++i) {
    std::string copy = names[i];  // lookup compares text, not pointers
    ASSERT_NE(map.Find(copy.c_str()), nullptr) << i;
    EXPECT_EQ(*map.Find(copy.c_str()), i);
  }
}

TEST(NameHashMap, InsertionComparesPointersLookupComparesText) {
  CNameHashMap map;
  char a[] = "score";
  char b[] = "score";
  map.Insert(a, 1);
  map.Insert(a, 2);  // the same pointer replaces
  EXPECT_EQ(map.Count(), 1);
  map.Insert(b, 3);  // another copy is another entry
  EXPECT_EQ(map.Count(), 2);
  EXPECT_EQ(*map.Find("score"), 2);
  // The empty name hashes to 0, which marks empty elements: it is stored and found all the same.
  char empty[] = "";
  map.Insert(empty, 9);
  ASSERT_NE(map.Find(""), nullptr);
  EXPECT_EQ(*map.Find(""), 9);
  EXPECT_EQ(map.Find("missing"), nullptr);
}

TEST(PointerTable, AddPointerFillsTheFirstHoleThenAppendsAndGrows) {
  cARRAY_OF_POINTERS table(5, 8);
  char names[6][4] = {"a", "b", "c", "d", "e", "f"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(table.AddPointer(names[i]), i);
  table.m_items[2] = nullptr;
  EXPECT_EQ(table.AddPointer(names[5]), 2);
  EXPECT_EQ(table.m_count, 5);
  EXPECT_EQ(table.m_capacity, 5);
  EXPECT_EQ(table.AddPointer(names[0]), 5);  // full: grows by its step
  EXPECT_EQ(table.m_capacity, 13);
  EXPECT_EQ(table.m_count, 6);
}

// AddName finds the same holes AddPointer would (those StoreAt leaves behind, in order), and a table grown a
// name at a time keeps growing its capacity by its step with every name in place.
TEST(PointerTable, AddNameFillsTheHolesStoreAtLeavesAndGrowsByTheStep) {
  cARRAY_OF_POINTERS table(4, 3);
  char names[6][4] = {"a", "b", "c", "d", "e", "f"};
  EXPECT_EQ(table.AddName(names[0]), 0);
  table.StoreAt(3, names[1]);  // slots 1 and 2 become holes
  EXPECT_EQ(table.m_count, 4);
  EXPECT_EQ(table.AddName(names[2]), 1);
  EXPECT_EQ(table.AddName(names[3]), 2);
  EXPECT_EQ(table.AddName(names[4]), 4);  // full: grows by its step
  EXPECT_EQ(table.m_capacity, 7);
  table.StoreAt(1, nullptr);  // an emptied slot is a hole again
  EXPECT_EQ(table.AddName(names[5]), 1);
  table.StoreAt(7, names[5]);  // outside the capacity: nothing stored
  EXPECT_EQ(table.m_count, 5);
  EXPECT_EQ(table.Get(7), nullptr);

  std::vector<std::string> many;
  for (int i = 0; i < 5000; ++i) many.push_back("n" + std::to_string(i));
  table.Reset(0);
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(table.AddName(many[static_cast<size_t>(i)].data()), i);
  EXPECT_EQ(table.m_capacity, 5001);  // 0 + 3 per growth
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(table.Get(i), many[static_cast<size_t>(i)].data());
  EXPECT_EQ(table.Get(5000), nullptr);
}

TEST(PointerTable, ResetToASizeTheMemoryManagerCannotGiveLeavesAnEmptyTable) {
  // A capacity without items would send later walks over the table through a null block.
  MMErrorHandlerFn saved = g_MMErrorHandler;
  g_MMErrorHandler = nullptr;  // a refused block gives null
  cARRAY_OF_POINTERS table(4, 8);
  table.Reset(0x7FFFFFFF);  // 16 GiB of pointers
  EXPECT_EQ(table.m_items, nullptr);
  EXPECT_EQ(table.m_capacity, 0);
  EXPECT_EQ(table.Get(5), nullptr);
  table.Reset(3);
  EXPECT_EQ(table.m_capacity, 3);
  g_MMErrorHandler = saved;
}

// A global slot named twice (a damaged file) holds the newer name; the older text is freed.
TEST_F(VariableNames, GlobalSlotNamedTwiceKeepsTheNewerName) {
  Code_Variable_Init(2, 3, 0);
  EXPECT_EQ(Code_Variable_Find_Set("lives", -5, 0), 100000);
  EXPECT_EQ(Code_Variable_Find_Set("score", -5, 0), 100000);
  EXPECT_EQ(Code_Variable_Find_Slot_From_Global_Name("score"), 0);
  EXPECT_EQ(Code_Variable_Find_Slot_From_Global_Name("lives"), -1);
}

TEST_F(VariableNames, FindSetByScope) {
  Code_Variable_Init(2, 3, 0);
  EXPECT_EQ(Code_Variable_Find_Set("hp", -1, 1), 100001);
  EXPECT_STREQ(g_VarNamesInstance.m_items[1], "hp");
  EXPECT_EQ(g_VarNamesInstance.m_count, 2);
  EXPECT_EQ(Code_Variable_Find_Slot_From_Local_Name("hp"), 1);  // the instance map
  EXPECT_EQ(Code_Variable_Find_Set("lives", -5, 0), 100000);
  EXPECT_EQ(Code_Variable_Find_Slot_From_Global_Name("lives"), 0);
  EXPECT_EQ(Code_Variable_Find_Slot_From_Local_Name("lives"), -1);
  // A slot beyond the global table is not stored; an instance slot beyond lives in the map only.
  EXPECT_EQ(Code_Variable_Find_Set("far", -5, 7), 100007);
  EXPECT_EQ(Code_Variable_Find_Slot_From_Global_Name("far"), -1);
  EXPECT_EQ(Code_Variable_Find_Set("wide", -1, 50), 100050);
  EXPECT_EQ(Code_Variable_Find_Slot_From_Local_Name("wide"), 50);
  EXPECT_EQ(g_VarNamesInstance.m_count, 2);
  // A slot whose id would pass INT_MAX names nothing, in any scope.
  for (int scope : {-1, -5, -7}) EXPECT_EQ(Code_Variable_Find_Set("huge", scope, INT_MAX), -1) << scope;
  EXPECT_EQ(Code_Variable_Find_Set("edge", -7, INT_MAX - 100000), INT_MAX);
  // Local scope records nothing.
  EXPECT_EQ(Code_Variable_Find_Set("x", -7, 3), 100003);
  EXPECT_EQ(Code_Variable_Find_Slot_From_Local_Name("x"), -1);
  EXPECT_EQ(Code_Variable_Find_Slot_From_Global_Name("x"), -1);
  // Resolve by name: global table, instance map, registry, else -1.
  Variable_BuiltIn_Add("speed", Ignore, nullptr, false);
  EXPECT_EQ(Code_Variable_Find_Set("lives", -6, -6), 100000);
  EXPECT_EQ(Code_Variable_Find_Set("hp", -6, -6), 100001);
  EXPECT_EQ(Code_Variable_Find_Set("speed", -6, -6), 0);
  EXPECT_EQ(Code_Variable_Find_Set("nobody", -6, -6), -1);
  // A negative slot outside that convention is refused, not stored.
  EXPECT_EQ(Code_Variable_Find_Set("bad", -1, -3), -1);
  EXPECT_EQ(Code_Variable_Find_Set("bad", -5, -1), -1);
  EXPECT_EQ(Code_Variable_Find_Slot_From_Local_Name("bad"), -1);
}

TEST_F(VariableNames, ArgumentsUnderTheCollectorIsFoundThroughTheMap) {
  g_fJSGarbageCollection = true;
  Code_Variable_Init(0, 2, 0);
  EXPECT_EQ(Code_Variable_Find_Set("arguments", -1, 10000000), 10100000);
  EXPECT_STREQ(Variable_GetName_Scope("f", -1, 10100000), "arguments");
  EXPECT_STREQ(Variable_GetName_Scope("f", -9, 10100000), "arguments");
  EXPECT_STREQ(Variable_GetName_Scope("f", 100005, 10100000), "arguments");  // an instance id as scope
}

TEST_F(VariableNames, NamesOfIds) {
  Code_Variable_Init(1, 1, 0);
  Code_Variable_Find_Set("g0", -5, 0);
  Code_Variable_Find_Set("i0", -1, 0);
  Variable_BuiltIn_Add("depth", Ignore, nullptr, false);
  struct Case {
    int scope;
    int id;
    const char* name;
  } cases[] = {
      {-5, 100000, "g0"},
      {-5, 100001, "<unknown variable>"},
      {-1, 100000, "i0"},
      {-11, 100000, "i0"},
      {-1, 100009, "<unknown variable>"},
      {-2, 100000, "<unknown variable>"},
      {-3, 100000, "<unknown variable>"},
      {-1, 99999, "<unknown variable>"},
  };
  for (const Case& c : cases) EXPECT_STREQ(Variable_GetName_Scope("fn", c.scope, c.id), c.name) << c.scope << " " << c.id;
  EXPECT_STREQ(Code_Variable_Find_Name("fn", -1, 0), "depth");
  EXPECT_STREQ(Code_Variable_Find_Name("fn", -1, 20000), "<unknown built-in variable>");
  EXPECT_STREQ(Code_Variable_Find_Name("fn", -1, -1), "<unknown built-in variable>");
  EXPECT_STREQ(Code_Variable_Find_Name("fn", -5, 100000), "g0");
  // Without the name tables the legacy list answers.
  g_subFunctionsOption = false;
  EXPECT_EQ(Variable_FindName("old"), 100000);
  EXPECT_STREQ(Variable_GetName_Scope("fn", -5, 100000), "old");
  EXPECT_STREQ(Variable_GetName_Scope("fn", -5, 100001), "<unknown variable>");
}

TEST_F(VariableNames, LegacyListAndBuiltInsFirst) {
  Variable_BuiltIn_Add("x", Ignore, nullptr, false);
  EXPECT_EQ(Code_Variable_Find("x"), 0);
  EXPECT_EQ(Variable_FindNameNoAlloc("a"), -1);
  EXPECT_EQ(Code_Variable_Find("a"), 100000);
  EXPECT_EQ(Code_Variable_Find("b"), 100001);
  EXPECT_EQ(Code_Variable_Find("a"), 100000);
  EXPECT_EQ(Variable_FindName("x"), 100002);  // no built-in step
  EXPECT_EQ(Variable_FindNameNoAlloc("b"), 100001);
  EXPECT_EQ(VarNumb, 3);
  EXPECT_STREQ(Variable_GetName(100001), "b");
  EXPECT_STREQ(Variable_GetName(100003), "<unknown variable>");
  EXPECT_STREQ(Variable_GetName(5), "<unknown variable>");
}

TEST_F(VariableNames, NewFindByKind) {
  Code_Variable_Init(1, 1, 0);
  Code_Variable_Find_Set("inst", -1, 0);
  Code_Variable_Find_Set("glob", -5, 0);
  Variable_BuiltIn_Add("image_index", Ignore, nullptr, false);
  for (EVariableType kind : {eVT_Global, eVT_Instance, eVT_Local, eVT_Any})
    EXPECT_EQ(New_Code_Variable_Find("image_index", kind), 0) << kind;
  EXPECT_EQ(New_Code_Variable_Find("inst", eVT_Instance), 100000);
  EXPECT_EQ(New_Code_Variable_Find("inst", eVT_Global), -1);
  EXPECT_EQ(New_Code_Variable_Find("glob", eVT_Global), 100000);
  EXPECT_EQ(New_Code_Variable_Find("glob", eVT_Instance), -1);
  EXPECT_EQ(New_Code_Variable_Find("glob", eVT_Any), 100000);
  EXPECT_EQ(New_Code_Variable_Find("inst", eVT_Local), -1);  // no function runs
}

TEST_F(VariableNames, SlotFromNameUsesTheGlobalTableOnlyForTheGlobalObjectWithoutCollector) {
  Code_Variable_Init(0, 0, 0);
  QJObjectBase* global = Global(0);
  QJObjectBase other(0, VALUE_UNSET);
  EXPECT_EQ(Code_Variable_Find_Slot_From_Name(global, "score"), -1);
  EXPECT_EQ(Code_Variable_FindAlloc_Slot_From_Name(global, "score"), 0);
  EXPECT_EQ(Code_Variable_FindAlloc_Slot_From_Name(global, "score"), 0);
  EXPECT_EQ(Code_Variable_Find_Slot_From_Global_Name("score"), 0);
  EXPECT_EQ(Code_Variable_Find_Slot_From_Name(&other, "score"), -1);
  EXPECT_EQ(Code_Variable_FindAlloc_Slot_From_Name(&other, "hp"), 0);
  EXPECT_EQ(Code_Variable_FindAlloc_Slot_From_Name(&other, "mp"), 1);
  EXPECT_EQ(g_VarNamesInstance.m_items[1], g_instanceVarLookup->Elements()[g_instanceVarLookup->FindIndex("mp")].k);
  g_fJSGarbageCollection = true;  // now the global object shares the instance numbering
  EXPECT_EQ(Code_Variable_Find_Slot_From_Name(global, "mp"), 1);
  EXPECT_EQ(Code_Variable_Find_Slot_From_Name(global, "score"), -1);
}

// A file image: the block at `blockAt`, names after it.
struct Image {
  std::vector<uint8_t> bytes;
  void I32(int32_t v) {
    uint8_t b[4];
    std::memcpy(b, &v, 4);
    bytes.insert(bytes.end(), b, b + 4);
  }
  uint32_t Text(const char* s) {
    auto at = static_cast<uint32_t>(bytes.size());
    bytes.insert(bytes.end(), s, s + std::strlen(s) + 1);
    return at;
  }
};

// Image: [pad 4][names][block]. Offsets patched in after the names are placed.
Image LocalNamesImage(uint32_t* blockAt) {
  Image img;
  img.I32(0);
  uint32_t f = img.Text("zsl_Script_main");
  uint32_t a = img.Text("count");
  uint32_t b = img.Text("total");
  uint32_t g = img.Text("helper");
  *blockAt = static_cast<uint32_t>(img.bytes.size());
  img.I32(2);                    // functions
  img.I32(2);                    // locals of main
  img.I32(static_cast<int32_t>(f));
  img.I32(0), img.I32(static_cast<int32_t>(a));
  img.I32(0), img.I32(static_cast<int32_t>(b));
  img.I32(1);                    // locals of helper
  img.I32(static_cast<int32_t>(g));
  img.I32(0), img.I32(0);        // a null name
  return img;
}

TEST_F(VariableNames, LocalNamesBlockBuildsTheTables) {
  uint32_t blockAt = 0;
  Image img = LocalNamesImage(&blockAt);
  ASSERT_TRUE(Code_Variable_Read_Local_Names(img.bytes.data(), img.bytes.size(), img.bytes.data() + blockAt));
  ASSERT_EQ(g_numFunctionsForLocalVars, 2);
  EXPECT_STREQ(Variable_GetName_Scope("zsl_Script_main", -7, 100001), "total");
  EXPECT_STREQ(Variable_GetName_Scope("zsl_Script_main", -12, 100000), "count");
  EXPECT_STREQ(Variable_GetName_Scope("zsl_Script_main", -7, 100002), "<unknown variable>");
  EXPECT_STREQ(Variable_GetName_Scope("helper", -7, 100000), "<unknown variable>");  // null name
  EXPECT_STREQ(Variable_GetName_Scope("nobody", -7, 100000), "<unknown variable>");
}

TEST_F(VariableNames, LocalNamesOutsideTheImageFailOnLoad) {
  uint32_t blockAt = 0;
  Image good = LocalNamesImage(&blockAt);
  struct Case {
    const char* what;
    size_t offsetInBlock;  // byte of the block to overwrite
    int32_t value;
  } cases[] = {
      {"function count past the image", 0, 1000000},
      {"negative function count", 0, -1},
      {"local count past the image", 4, 0x7FFFFFFF},
      {"function name offset past the image", 8, 100000},
      {"local name offset past the image", 16, 0x7FFFFFF0},
  };
  g_fSuppressErrors = true;
  for (const Case& c : cases) {
    Image img = good;
    std::memcpy(&img.bytes[blockAt + c.offsetInBlock], &c.value, 4);
    Code_Error_Occured = false;
    EXPECT_FALSE(Code_Variable_Read_Local_Names(img.bytes.data(), img.bytes.size(), img.bytes.data() + blockAt))
        << c.what;
    EXPECT_TRUE(Code_Error_Occured) << c.what;
    EXPECT_EQ(g_numFunctionsForLocalVars, 0) << c.what;
  }
  // A name without its terminator inside the image.
  Image cut = good;
  cut.bytes.push_back('z');
  int32_t last = static_cast<int32_t>(cut.bytes.size() - 1);
  std::memcpy(&cut.bytes[blockAt + 8], &last, 4);
  EXPECT_FALSE(Code_Variable_Read_Local_Names(cut.bytes.data(), cut.bytes.size(), cut.bytes.data() + blockAt));
  g_fSuppressErrors = false;
  EXPECT_EXIT(Code_Variable_Read_Local_Names(good.bytes.data(), blockAt + 6, good.bytes.data() + blockAt),
              testing::ExitedWithCode(1), "Error on load");
}

}  // namespace
