// Variable lists: cells, buckets, the pool, saving and loading, printing.
#include <string>

#include "core/rvalue_conversions.h"
#include "data/buffer.h"
#include "data/variable_list.h"
#include "variable_fixture.h"

namespace {

using VariableList = VariableTest;

// Walks every bucket chain instead of trusting m_count, so a test can catch the two disagreeing.
int CountCells(CVariableList& list) {
  int n = 0;
  for (RVariable* bucket : list.m_buckets)
    for (RVariable* c = bucket; c != nullptr; c = c->m_pNext) ++n;
  return n;
}

TEST_F(VariableList, SetVarMakesOneIdCellAndReusesIt) {
  CVariableList list;
  RValue v = Real(4.5);
  list.SetVar(5, ARRAY_INDEX_NO_INDEX, &v);
  EXPECT_EQ(list.m_count, 1);
  ASSERT_NE(list.m_buckets[1], nullptr);
  EXPECT_EQ(list.m_buckets[1]->m_key.kind, VALUE_INT32);
  EXPECT_EQ(list.m_buckets[1]->m_key.v32, 5);
  RValue w = Real(6.0);
  // A second SetVar on the same id overwrites the existing cell in place, so the count stays 1.
  list.SetVar(5, ARRAY_INDEX_NO_INDEX, &w);
  EXPECT_EQ(list.m_count, 1);
  RVariable* cell = list.Find(5);
  ASSERT_EQ(cell, list.m_buckets[1]);
  EXPECT_EQ(cell->m_value.val, 6.0);
  EXPECT_TRUE(list.Exists(5));
  EXPECT_FALSE(list.Exists(9));
  // A name lookup never finds an id cell, even for the text of its id.
  EXPECT_EQ(list.Find("5"), nullptr);
  RValue out = Unset();
  EXPECT_TRUE(list.GetVar(5, ARRAY_INDEX_NO_INDEX, &out));
  EXPECT_EQ(out.val, 6.0);
}

TEST_F(VariableList, NameAndValueKeys) {
  CVariableList list;
  // Alloc with a name makes a name-keyed cell; Alloc with two RValues makes a value-keyed one.
  RVariable* named = CVariableList::Alloc("alpha");
  list.Add(named);
  EXPECT_EQ(list.Find("alpha"), named);
  EXPECT_EQ(list.Find("beta"), nullptr);
  RValue key = Real(2.0);
  RValue value = Real(7.0);
  RVariable* keyed = CVariableList::Alloc(&key, &value);
  list.Add(keyed);
  RValue probe = Real(2.0 + 1e-12);  // equal within the comparison epsilon
  EXPECT_EQ(list.Find(&probe), keyed);
  // Add makes the newest cell m_pLatest and links it through m_pLink to the one added before, a
  // chain separate from the buckets.
  EXPECT_EQ(list.m_pLatest, keyed);
  EXPECT_EQ(keyed->m_pLink, named);
  CVariableList copy;
  // Assign copies cells rather than sharing them: the copy finds "alpha" in a different cell.
  copy.Assign(&list);
  EXPECT_EQ(copy.m_count, 2);
  ASSERT_NE(copy.Find("alpha"), nullptr);
  EXPECT_NE(copy.Find("alpha"), named);
}

TEST_F(VariableList, GetVarOfAMissingId) {
  CVariableList list;
  RValue out = Unset();
  // A missing id with variable errors off succeeds and reads real 0. With them on, GetVar returns
  // false and writes a fixed nonzero real instead.
  EXPECT_TRUE(list.GetVar(3, ARRAY_INDEX_NO_INDEX, &out));
  EXPECT_EQ(out.kind, VALUE_REAL);
  EXPECT_EQ(out.val, 0.0);
  option_variableerrors = true;
  EXPECT_FALSE(list.GetVar(3, ARRAY_INDEX_NO_INDEX, &out));
  EXPECT_EQ(out.kind, VALUE_REAL);
  EXPECT_EQ(out.val, 12345678.9);
}

TEST_F(VariableList, RemovedCellsGoToThePoolAndAreReused) {
  CVariableList list;
  RValue v = Real(1);
  list.SetVar(2, ARRAY_INDEX_NO_INDEX, &v);
  // 2 and 6 share bucket 2, and the newer cell goes to the head, which leaves 2 second in the
  // chain.
  list.SetVar(6, ARRAY_INDEX_NO_INDEX, &v);  // same bucket, now first
  RVariable* second = list.Find(2);
  ASSERT_EQ(list.m_buckets[2]->m_pNext, second);
  list.Remove(second);
  EXPECT_EQ(list.m_count, 1);
  EXPECT_EQ(list.Find(2), nullptr);
  // A removed cell goes to the front of the shared free list with its value cleared to undefined.
  // The next Alloc reuses it, and the test frees it back so the pool is left as found.
  EXPECT_EQ(CVariableList::ms_freeEntries, second);
  EXPECT_EQ(second->m_value.kind, VALUE_UNDEFINED);
  EXPECT_EQ(CVariableList::Alloc(9), second);
  CVariableList::Free(second);
}

TEST_F(VariableList, SerialiseWritesTheRemainingCellsAndRoundTripsKnownNames) {
  g_subFunctionsOption = false;  // names of ids come from the legacy list
  int a = Variable_FindName("alpha");
  int b = Variable_FindName("beta");
  int c = Variable_FindName("gamma");
  CVariableList list;
  RValue v1 = Real(1.5);
  RValue v2 = Real(2.5);
  RValue v3 = Real(3.5);
  list.SetVar(a, ARRAY_INDEX_NO_INDEX, &v1);
  list.SetVar(b, ARRAY_INDEX_NO_INDEX, &v2);
  list.SetVar(c, ARRAY_INDEX_NO_INDEX, &v3);
  // Removing beta before saving checks that Serialise writes only the cells still present.
  list.Remove(list.Find(b));
  IBuffer buffer;
  list.Serialise(&buffer);
  // "gamma" is not a name of the loading game.
  FINALIZE_Code_Variable();
  // With the names cleared, registering "zeta" first gives it 100000, so "alpha" becomes 100001
  // instead of 100000. The loader must map saved cells by name, not by saved id.
  Variable_FindName("zeta");
  int a2 = Variable_FindName("alpha");
  CaptureConsole console;
  tagIConsole* saved = dbg_csol;
  // The console is swapped only around DeSerialise to capture the load warning, and restored
  // before any assertion runs.
  dbg_csol = &console;
  buffer.m_Position = 0;
  CVariableList loaded;
  loaded.DeSerialise(&buffer);
  dbg_csol = saved;
  EXPECT_EQ(console.text, "WARNING: Load game failed to find variable \"gamma\"\n");
  EXPECT_EQ(loaded.m_count, 1);
  EXPECT_EQ(CountCells(loaded), 1);
  RVariable* cell = loaded.Find(a2);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->m_hash, a2);  // loaded cells hash with the whole id
  EXPECT_EQ(cell->m_value.val, 1.5);
}

TEST_F(VariableList, SerialisedCountMatchesTheCells) {
  g_subFunctionsOption = false;
  int a = Variable_FindName("alpha");
  int b = Variable_FindName("beta");
  CVariableList list;
  RValue v = Real(1);
  list.SetVar(a, ARRAY_INDEX_NO_INDEX, &v);
  list.SetVar(b, ARRAY_INDEX_NO_INDEX, &v);
  list.Remove(list.Find(a));
  IBuffer buffer;
  list.Serialise(&buffer);
  buffer.m_Position = 0;
  RValue count{};
  // The stream starts with an s32 cell count, 1 after removing alpha, followed by each cell's
  // name, here "beta".
  buffer.Read(eBuffer_S32, &count);
  EXPECT_EQ(INT32_RValue(&count), 1);
  char* name = buffer.ReadString();
  EXPECT_STREQ(name, "beta");
  // ReadString hands back text that the caller frees with QJStrFree.
  QJStrFree(name);
}

std::string Printed(RValue* value) {
  CaptureConsole console;
  OutputValue(&console, value);
  return console.text;
}

TEST_F(VariableList, OutputValueByKind) {
  struct Case {
    RValue value;
    const char* text;
  } cases[] = {
      {Real(3.0), "3"},
      {Real(2.5), "2.500000"},
      {Real(-7.0), "-7"},
      {Real(1e12), "1000000000000"},
      {Real(-3e9), "-3000000000"},
  };
  // Whole reals print without decimals, even at 1e12 or -3e9; 2.5 prints with six decimals.
  for (Case& c : cases) EXPECT_EQ(Printed(&c.value), c.text);
  RValue v{};
  v.kind = VALUE_UNSET;
  EXPECT_EQ(Printed(&v), "unset");
  v.kind = VALUE_UNDEFINED;
  EXPECT_EQ(Printed(&v), "undefined");
  v.kind = VALUE_NULL;
  EXPECT_EQ(Printed(&v), "UNKNOWN TYPE!!!");
  v.kind = VALUE_REAL | 0x01000000u;  // a kind word with a mark bit
  // A kind word with an extra bit set is not matched as a real, so the dispatch compares the whole
  // word.
  EXPECT_EQ(Printed(&v), "UNKNOWN TYPE!!!");
  v.kind = VALUE_INT32;
  // v64 is zeroed first so the int32 written next leaves no stale high bits from the earlier real.
  v.v64 = 0;
  v.v32 = -12;
  EXPECT_EQ(Printed(&v), "-12");
  v.kind = VALUE_INT64;
  v.v64 = 1LL << 40;
  EXPECT_EQ(Printed(&v), "1099511627776");
  v.kind = VALUE_BOOL;
  v.val = 1.0;
  EXPECT_EQ(Printed(&v), "true");
  v.val = 0.0;
  EXPECT_EQ(Printed(&v), "false");
  v.kind = VALUE_PTR;
  v.ptr = nullptr;
  EXPECT_EQ(Printed(&v), "0x0");
  v.ptr = reinterpret_cast<void*>(0xabc0);
  EXPECT_EQ(Printed(&v), "0xabc0");
  v.kind = VALUE_OBJECT;
  EXPECT_EQ(Printed(&v), "[[Object 0xabc0]]");
  RValue s = g_undefined;
  QJCreateString(&s, "hi");
  EXPECT_EQ(Printed(&s), "\"hi\"");
  FREE_RValue(&s);
}

TEST_F(VariableList, OutputValueOfArrays) {
  RValue empty = g_undefined;
  empty.kind = VALUE_ARRAY;
  empty.pRefArray = ARRAY_RefAlloc(&empty);
  // An array with no rows prints as braces around two spaces.
  EXPECT_EQ(Printed(&empty), "{  }");
  FREE_RValue(&empty);

  RValue row = g_undefined;
  for (int i = 0; i < 40; ++i) {
    RValue e = Real(i);
    // Writing indices 0 to 39 grows row 0 to 40 elements; the printout stops after 30 of them with
    // "...".
    SET_RValue(&row, &e, i);
  }
  std::string expected = "{ { 0";
  for (int i = 1; i < 30; ++i) expected += " ," + std::to_string(i);
  expected += " ... },   }";
  EXPECT_EQ(Printed(&row), expected);
  FREE_RValue(&row);

  RValue rows = g_undefined;
  for (int r = 0; r < 32; ++r) {
    RValue e = Real(r);
    // Multiplying by ARRAY_ROW_STRIDE puts value r in row r. Of the 32 rows, only rows 0 to 29
    // print before the trailing "...".
    SET_RValue(&rows, &e, r * ARRAY_ROW_STRIDE);
  }
  std::string text = Printed(&rows);
  EXPECT_EQ(text.substr(text.size() - 15), "{ 29},   ...  }") << text;
  EXPECT_EQ(text.find("{ 30}"), std::string::npos);
  FREE_RValue(&rows);
}

TEST_F(VariableList, DumpPrintsNamesIdsAndValues) {
  // "hp" is registered in the legacy list as 100000, which Dump prints beside the name. A
  // name-keyed cell that was never set prints 0.
  int id = Variable_FindName("hp");
  g_subFunctionsOption = false;
  CVariableList list;
  RValue v = Real(10);
  list.SetVar(id, ARRAY_INDEX_NO_INDEX, &v);
  list.Add(CVariableList::Alloc("label"));
  CaptureConsole console;
  list.Dump(&console);
  EXPECT_NE(console.text.find("hp(100000) = 10\n"), std::string::npos) << console.text;
  EXPECT_NE(console.text.find("label = 0\n"), std::string::npos) << console.text;
}

}  // namespace
