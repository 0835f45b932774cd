// The built-in function table: growth, lookup order, index spaces and the entry accessor.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "code/function_table.h"

namespace {

MX_BUILTIN(RoutineA) {}
MX_BUILTIN(RoutineB) {}

// Each test starts and ends with an empty table and g_fQJC cleared. Both are globals shared by
// every test, so without this reset an earlier test's entries would shift every index checked
// here.
class FunctionTable : public ::testing::Test {
 protected:
  void SetUp() override {
    FINALIZE_Code_Function();
    g_fQJC = false;
  }
  void TearDown() override {
    FINALIZE_Code_Function();
    g_fQJC = false;
  }
};

// Before the first Function_Add there is no storage, and both the count and the capacity are zero.
// A failed lookup overwrites the caller's 7 with -1 instead of leaving it alone.
TEST_F(FunctionTable, EmptyUntilFirstAdd) {
  EXPECT_EQ(the_functions, nullptr);
  EXPECT_EQ(the_numb, 0);
  EXPECT_EQ(g_CurrentMaxLength, 0);
  int index = 7;
  EXPECT_FALSE(Code_Function_Find("abs", &index));
  EXPECT_EQ(index, -1);
}

// Capacity grows in steps of 500. The 500th add (i == 499) still leaves capacity at 500, and the
// 501st lifts it to 1000. Indices keep insertion order across the growth. The bool is stored in
// flag as 0 or 1, and unused is stored as -1.
TEST_F(FunctionTable, GrowsBy500AndKeepsIndices) {
  for (int i = 0; i < 501; ++i) {
    Function_Add(("fn_" + std::to_string(i)).c_str(), RoutineA, i % 4, i % 2 == 1);
    if (i == 499) {
      EXPECT_EQ(g_CurrentMaxLength, 500);
    }
  }
  EXPECT_EQ(the_numb, 501);
  EXPECT_EQ(g_CurrentMaxLength, 1000);
  for (int i = 0; i < 501; ++i) {
    int index = -1;
    ASSERT_TRUE(Code_Function_Find(("fn_" + std::to_string(i)).c_str(), &index));
    EXPECT_EQ(index, i);
    EXPECT_EQ(the_functions[i].argc, i % 4);
    EXPECT_EQ(the_functions[i].flag, i % 2);
    EXPECT_EQ(the_functions[i].unused, -1);
  }
  // New space past the count is zero-filled.
  EXPECT_EQ(the_functions[501].name[0], '\0');
  EXPECT_EQ(the_functions[999].routine, nullptr);
}

// Lookup returns the first match in insertion order, so the second "dup" at index 2 can never be
// reached by name. Function_Replace also changes only entry 0. Replacing an unknown name changes
// no entry.
TEST_F(FunctionTable, DuplicateNamesReachOnlyTheFirstEntry) {
  Function_Add("dup", RoutineA, 1, false);
  Function_Add("other", RoutineA, 0, false);
  Function_Add("dup", RoutineA, 2, true);
  int index = -1;
  ASSERT_TRUE(Code_Function_Find("dup", &index));
  EXPECT_EQ(index, 0);
  Function_Replace("dup", RoutineB);
  EXPECT_EQ(the_functions[0].routine, RoutineB);
  EXPECT_EQ(the_functions[2].routine, RoutineA);
  Function_Replace("missing", RoutineB);
  EXPECT_EQ(the_functions[1].routine, RoutineA);
}

// Matching is exact and case-sensitive. A null or empty name fails, and so do a prefix, a trailing
// space and extra characters. Every failure writes -1 to the index.
TEST_F(FunctionTable, LookupIsExactAndRejectsEmptyNames) {
  Function_Add("abs", RoutineA, 1, false);
  int index = 5;
  EXPECT_FALSE(Code_Function_Find(nullptr, &index));
  EXPECT_EQ(index, -1);
  index = 5;
  EXPECT_FALSE(Code_Function_Find("", &index));
  EXPECT_EQ(index, -1);
  for (const char* name : {"ABS", "ab", "abs ", "absx"}) {
    EXPECT_FALSE(Code_Function_Find(name, &index)) << name;
    EXPECT_EQ(index, -1);
  }
}

// Indices below the count give the stored argc, whether 3 or -1. Index 2 (past the count), -1 and
// 99999 give -100. Indices from 100000 through 499999 give -1. Indices from 500000 up give -100
// again.
TEST_F(FunctionTable, ArgumentCountsByIndexSpace) {
  Function_Add("f0", RoutineA, 3, false);
  Function_Add("f1", RoutineA, -1, false);
  struct Case {
    int index;
    int expected;
  } cases[] = {
      {0, 3},       {1, -1},       {2, -100},       {-1, -100},       {99999, -100},
      {100000, -1}, {100007, -1},  {499999, -1},    {500000, -100},   {500042, -100},
  };
  for (const Case& c : cases) EXPECT_EQ(Function_GetArguments(c.index), c.expected) << c.index;
}

// An out-of-range index leaves all four outputs as they were, including indices in the 100000 and
// 500000 spaces. A valid index hands back the stored name pointer itself, so the name is not
// copied, and flag comes back as the int 1.
TEST_F(FunctionTable, EntryAccessorLeavesOutputsOutsideTheTable) {
  Function_Add("f0", RoutineA, 2, true);
  const char* name = "untouched";
  BuiltinRoutine routine = RoutineB;
  int argc = 77;
  int flag = 55;
  for (int index : {-1, 1, 100000, 500000}) {
    Code_Function_GET_the_function(index, &name, &routine, &argc, &flag);
    EXPECT_STREQ(name, "untouched");
    EXPECT_EQ(routine, RoutineB);
    EXPECT_EQ(argc, 77);
    EXPECT_EQ(flag, 55);
  }
  Code_Function_GET_the_function(0, &name, &routine, &argc, &flag);
  EXPECT_EQ(name, the_functions[0].name);
  EXPECT_EQ(routine, RoutineA);
  EXPECT_EQ(argc, 2);
  EXPECT_EQ(flag, 1);
}

// While g_fQJC is false, "script_execute" is reported at 499999 instead of its table slot 1.
// Setting g_fQJC makes the same lookup return the ordinary table index.
TEST_F(FunctionTable, ScriptExecuteIsTheInterpretersOwnOnlyForBytecode) {
  Function_Add("abs", RoutineA, 1, false);
  Function_Add("script_execute", RoutineA, -1, false);
  int index = -1;
  ASSERT_TRUE(Code_Function_Find("script_execute", &index));
  EXPECT_EQ(index, 499999);
  g_fQJC = true;
  ASSERT_TRUE(Code_Function_Find("script_execute", &index));
  EXPECT_EQ(index, 1);
}

// The one registered name of 64 characters is stored terminated, keeps its place and is found by name.
TEST_F(FunctionTable, SixtyFourCharacterNameRegistersAndIsFound) {
  // The length assert guards the test's premise. The names registered before and after it check
  // that the long name does not disturb its neighbours' indices.
  const char* longName = "switch_irsensor_moment_config_set_preprocess_intensity_threshold";
  ASSERT_EQ(std::strlen(longName), 64u);
  Function_Add("before", RoutineA, 0, false);
  Function_Add(longName, RoutineB, 1, true);
  Function_Add("after", RoutineA, 0, false);
  int index = -1;
  ASSERT_TRUE(Code_Function_Find(longName, &index));
  EXPECT_EQ(index, 1);
  EXPECT_STREQ(the_functions[1].name, longName);
  ASSERT_TRUE(Code_Function_Find("after", &index));
  EXPECT_EQ(index, 2);
}

// Names longer than the field are cut so they stay terminated.
TEST_F(FunctionTable, OverlongNameIsCutToTheField) {
  // For a 200-character name, the stored length is BUILTIN_NAME_FIELD - 1, which leaves the last
  // byte of the field for the terminator.
  const std::string longName(200, 'x');
  Function_Add(longName.c_str(), RoutineA, 0, false);
  EXPECT_EQ(std::strlen(the_functions[0].name), static_cast<size_t>(BUILTIN_NAME_FIELD - 1));
}

}  // namespace
