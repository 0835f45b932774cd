// The variable built-ins, called as functions with a fixture of one instance built-in below
// g_nStartGlobalVariables and one global built-in above it.
#include <algorithm>
#include <string>
#include <vector>

#include "code/variable_functions.h"
#include "variable_fixture.h"

namespace {

// Getter for the "x" built-in. It frees whatever `out` already holds, then writes the instance's
// i_x as a real, or -1 when no instance is passed.
bool GetX(CInstance* self, int, RValue* out) {
  FREE_RValue(out);
  out->kind = VALUE_REAL;
  out->val = self != nullptr ? static_cast<CInstance*>(self)->i_x : -1.0;
  return true;
}
// Setter for "x". It narrows the incoming real to float and dereferences self, so it is only
// reached with an instance.
bool SetX(CInstance* self, int, RValue* value) {
  self->i_x = static_cast<float>(value->val);
  return true;
}
// Storage behind the "room" built-in. SetUp puts it back to 3 because tests write to it, for
// example 5 in GlobalExistsGetAndSet.
double g_room = 3;
bool GetRoom(CInstance*, int, RValue* out) {
  FREE_RValue(out);
  out->kind = VALUE_REAL;
  out->val = g_room;
  return true;
}
bool SetRoom(CInstance*, int, RValue* value) {
  g_room = value->val;
  return true;
}

class VariableFunctions : public VariableTest {
 protected:
  void SetUp() override {
    VariableTest::SetUp();
    // Registering "x" while g_nStartGlobalVariables is still 0, then raising it to 1 before adding
    // "room", puts "x" below the boundary as an instance built-in and "room" at it as a global
    // one. Swapping these steps would swap their scopes.
    Variable_BuiltIn_Add("x", GetX, SetX, true);
    g_nStartGlobalVariables = 1;
    Variable_BuiltIn_Add("room", GetRoom, SetRoom, true);
    g_room = 3;
  }
  void TearDown() override {
    // The last call may have left a string or array in m_result. It is freed before the base
    // fixture tears down the variable tables.
    FREE_RValue(&m_result);
    VariableTest::TearDown();
  }

  // Copies at most three arguments into a local array, frees the previous result and runs the
  // routine with no other instance. It then frees the argument copies, so callers can pass
  // temporaries like Str("x"). The returned reference changes on the next Call.
  RValue& Call(BuiltinRoutine routine, std::initializer_list<RValue> argList, CInstance* self = nullptr) {
    RValue args[3];
    int n = 0;
    for (const RValue& a : argList) args[n++] = a;
    FREE_RValue(&m_result);
    routine(m_result, self, nullptr, n, args);
    for (int i = 0; i < n; ++i) FREE_RValue(&args[i]);
    return m_result;
  }
  // Checks the kind as well as the value, so a real 1 or 0 in place of a bool fails.
  static bool IsTrue(RValue const& v) { return v.kind == VALUE_BOOL && v.val != 0.0; }
  static bool IsFalse(RValue const& v) { return v.kind == VALUE_BOOL && v.val == 0.0; }

  RValue m_result = g_undefined;
};

TEST_F(VariableFunctions, GlobalExistsGetAndSet) {
  Global(4);
  EXPECT_TRUE(IsFalse(Call(F_VariableGlobalExists, {Str("x")})));
  EXPECT_TRUE(IsTrue(Call(F_VariableGlobalExists, {Str("room")})));
  EXPECT_TRUE(IsFalse(Call(F_VariableGlobalExists, {Str("n")})));
  Call(F_VariableGlobalSet, {Str("n"), Real(3)});
  EXPECT_TRUE(IsTrue(Call(F_VariableGlobalExists, {Str("n")})));
  // The first global set by name takes slot 0 of the global name table.
  EXPECT_EQ(Code_Variable_Find_Slot_From_Global_Name("n"), 0);
  RValue& n = Call(F_VariableGlobalGet, {Str("n")});
  EXPECT_EQ(n.kind, VALUE_REAL);
  EXPECT_EQ(n.val, 3.0);
  // Unknown names and instance built-ins read as undefined rather than raising an error.
  EXPECT_EQ(Call(F_VariableGlobalGet, {Str("never")}).kind, VALUE_UNDEFINED);
  EXPECT_EQ(Call(F_VariableGlobalGet, {Str("x")}).kind, VALUE_UNDEFINED);
  EXPECT_EQ(Call(F_VariableGlobalGet, {Str("room")}).val, 3.0);
  Call(F_VariableGlobalSet, {Str("room"), Real(5)});
  EXPECT_EQ(g_room, 5.0);
  Call(F_VariableGlobalSet, {Str("x"), Real(5)});  // an instance built-in: nothing
  // Setting an instance built-in globally also records no global name.
  EXPECT_EQ(Code_Variable_Find_Slot_From_Global_Name("x"), -1);
}

TEST_F(VariableFunctions, InstanceGetSetAndExists) {
  CObjectTW* object = Object(0, "obj");
  CInstance* a = Instance(100001, object);
  CInstance* b = Instance(100002, object);
  a->i_x = 12;
  // -4, an id with no instance, and a real instance lacking the variable all read as undefined.
  EXPECT_EQ(Call(F_VariableInstanceGet, {Real(-4), Str("x")}).kind, VALUE_UNDEFINED);
  EXPECT_EQ(Call(F_VariableInstanceGet, {Real(100009), Str("x")}).kind, VALUE_UNDEFINED);
  EXPECT_EQ(Call(F_VariableInstanceGet, {Real(100001), Str("hp")}).kind, VALUE_UNDEFINED);
  // Get still reads a deactivated instance; only the exists checks below skip it.
  a->m_InstFlags = INSTANCE_FLAG_DEACTIVATED;
  EXPECT_EQ(Call(F_VariableInstanceGet, {Real(100001), Str("x")}).val, 12.0);
  Call(F_VariableInstanceSet, {Real(100002), Str("hp"), Real(40)});
  EXPECT_EQ(Call(F_VariableInstanceGet, {Real(100002), Str("hp")}).val, 40.0);
  Call(F_VariableInstanceSet, {Real(100002), Str("x"), Real(6)});
  EXPECT_EQ(b->i_x, 6.0f);
  // exists: deactivated and marked instances are skipped; one active holder is enough.
  Call(F_VariableInstanceSet, {Real(100001), Str("mp"), Real(1)});
  // "mp" lives only on the deactivated a, so -3 misses it, while "hp" on the active b is found.
  // Index 0 is the object's own index.
  EXPECT_TRUE(IsFalse(Call(F_VariableInstanceExists, {Real(-3), Str("mp")})));
  EXPECT_TRUE(IsTrue(Call(F_VariableInstanceExists, {Real(-3), Str("hp")})));
  EXPECT_TRUE(IsTrue(Call(F_VariableInstanceExists, {Real(0), Str("hp")})));
  EXPECT_TRUE(IsFalse(Call(F_VariableInstanceExists, {Real(-3), Str("unknown")})));
  EXPECT_TRUE(IsTrue(Call(F_VariableInstanceExists, {Real(-1), Str("hp")}, b)));
  EXPECT_TRUE(IsFalse(Call(F_VariableInstanceExists, {Real(-4), Str("hp")})));
  // Called directly on a, the helper skips the active filter, so a still reports "mp". A null
  // instance reports false.
  EXPECT_TRUE(DoVariableInstanceExists(a, "mp"));
  EXPECT_FALSE(DoVariableInstanceExists(nullptr, "mp"));
}

// Collects the strings of row 0 and sorts them, so the test does not depend on the order the slot
// map is walked.
std::vector<std::string> Names(RValue const& array) {
  std::vector<std::string> got;
  // An array with no rows gives an empty list instead of reading m_Array[0].
  if (array.pRefArray->length == 0) return got;
  for (int i = 0; i < array.pRefArray->m_Array[0].length; ++i)
    got.push_back(array.pRefArray->m_Array[0].arr[i].pRefString->m_thing);
  std::sort(got.begin(), got.end());
  return got;
}

TEST_F(VariableFunctions, GetNamesListsSetSlotMapCells) {
  for (bool collector : {false, true}) {
    // Under the collector the global object numbers its slots like instances.
    g_fJSGarbageCollection = collector;
    QJObjectBase* global = Global(4);
    int a = Code_Variable_FindAlloc_Slot_From_Name(global, "alpha");
    int b = Code_Variable_FindAlloc_Slot_From_Name(global, "beta");
    Code_Variable_FindAlloc_Slot_From_Name(global, "gamma");  // has a slot, never set
    RValue v = Real(1);
    // Variable_Global_SetVar takes ids, which are slot plus 100000.
    Variable_Global_SetVar(a + 100000, ARRAY_INDEX_NO_INDEX, &v);
    Variable_Global_SetVar(b + 100000, ARRAY_INDEX_NO_INDEX, &v);
    // Creates an unset cell at slot 2, gamma's slot. The listing must leave out cells that exist
    // but hold no value.
    global->InternalGetQJVar(2);  // an unset cell in the map
    RValue& names = Call(F_VariableInstanceGetNames, {Real(-5)});
    ASSERT_EQ(names.kind, VALUE_ARRAY);
    EXPECT_EQ(Names(names), (std::vector<std::string>{"alpha", "beta"})) << collector;
    // Nulled so the next Global(4) starts fresh and TearDown does not delete it a second time.
    delete g_pGlobal;
    g_pGlobal = nullptr;
  }
}

TEST_F(VariableFunctions, GetNamesOfObjectsWithoutSlotMap) {
  // An instance keeps its cells in its slot array: no names. A missing instance: the empty array too.
  Instance(100001, nullptr);
  // Only 100001 exists, and it keeps its cells in a slot array. 100002 and -7 name no instance;
  // all three give an empty array.
  for (double id : {100001.0, 100002.0, -7.0}) {
    RValue& none = Call(F_VariableInstanceGetNames, {Real(id)});
    ASSERT_EQ(none.kind, VALUE_ARRAY) << id;
    EXPECT_EQ(none.pRefArray->length, 0) << id;
  }
}

}  // namespace
