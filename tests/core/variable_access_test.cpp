// Variable access: direct, through target codes, compiled-script slots, the registry, globals, declared globals,
// the globals block of a saved game and the scope chain.
#include <string>
#include <unordered_map>

#include "code/function_table.h"
#include "core/murmur_hash.h"
#include "core/variable_scope_resolver.h"
#include "data/buffer.h"
#include "data/variable_global_save.h"
#include "script/script_ref.h"
#include "variable_fixture.h"

namespace {

using VariableAccess = VariableTest;

// Counts setter calls, so a test can tell whether a write reached a built-in's setter.
int g_setterCalls = 0;
bool CountingSetter(CInstance*, int, RValue*) {
  ++g_setterCalls;
  return true;
}
// A getter that always yields 7.0, releasing whatever out held first.
bool ReadSeven(CInstance*, int, RValue* out) {
  FREE_RValue(out);
  out->kind = VALUE_REAL;
  out->val = 7.0;
  return true;
}

TEST_F(VariableAccess, DirectBuiltInsUseTheRegistry) {
  g_setterCalls = 0;
  // Built-in ids follow registration order: "fixed" is 0 and "free" is 1.
  Variable_BuiltIn_Add("fixed", ReadSeven, nullptr, true);
  Variable_BuiltIn_Add("free", ReadSeven, CountingSetter, false);
  CInstance* inst = Instance(100001, nullptr);
  RValue v = Real(1);
  // A built-in registered without a setter refuses the write, and no setter is called.
  EXPECT_FALSE(Variable_SetValue_Direct(inst, 0, ARRAY_INDEX_NO_INDEX, &v));
  EXPECT_EQ(g_setterCalls, 0);
  EXPECT_TRUE(Variable_SetValue_Direct(inst, 1, ARRAY_INDEX_NO_INDEX, &v));
  EXPECT_EQ(g_setterCalls, 1);
  // A built-in read goes through its getter, so it yields 7 whatever was written.
  EXPECT_EQ(ReadReal(inst, 0), 7.0);
  // Ids no entry has reach nothing.
  RValue out = Unset();
  // 2 and 499 lie below the 500-entry limit but are unregistered, 20000 lies below the user ids
  // that start at 100000, and -5 is negative. Every one fails and leaves out unset.
  for (int id : {2, 499, 20000, -5}) {
    EXPECT_FALSE(Variable_GetValue_Direct(inst, id, ARRAY_INDEX_NO_INDEX, &out)) << id;
    EXPECT_FALSE(Variable_SetValue_Direct(inst, id, ARRAY_INDEX_NO_INDEX, &v)) << id;
  }
  EXPECT_EQ(out.kind, VALUE_UNSET);
}

TEST_F(VariableAccess, DirectUserVariablesAndObjectsWithoutSlots) {
  CInstance* inst = Instance(100001, nullptr);
  RValue v = Real(3);
  // User ids index the instance's slots from 100000, so id 100002 is slot 2.
  EXPECT_TRUE(Variable_SetValue_Direct(inst, 100002, ARRAY_INDEX_NO_INDEX, &v));
  EXPECT_EQ(inst->m_slots[2].val, 3.0);
  EXPECT_EQ(inst->m_slots[2].flags, 7u);  // a first value gets the flags 7
  inst->m_slots[2].flags = 1;
  EXPECT_TRUE(Variable_SetValue_Direct(inst, 100002, ARRAY_INDEX_NO_INDEX, &v));
  EXPECT_EQ(inst->m_slots[2].flags, 1u);  // later values keep them
  EXPECT_EQ(ReadReal(inst, 100002), 3.0);

  // On an object with no slots, the write answers true yet creates no slot map, and the read
  // fails.
  QJObjectBase empty(0, VALUE_UNSET);
  EXPECT_TRUE(Variable_SetValue_Direct(&empty, 100000, ARRAY_INDEX_NO_INDEX, &v));
  EXPECT_EQ(empty.m_slotMap, nullptr);
  RValue out = Unset();
  EXPECT_FALSE(Variable_GetValue_Direct(&empty, 100000, ARRAY_INDEX_NO_INDEX, &out));
  EXPECT_EQ(out.kind, VALUE_UNSET);
}

TEST_F(VariableAccess, ReadsThroughTargets) {
  CObjectTW* parent = Object(0, "obj_parent");
  CObjectTW* child = Object(1, "obj_child", parent);
  CInstance* a = Instance(100001, child);
  a->m_slots[0] = Real(11);
  RValue out = Unset();
  // Target -3 reads from the single instance here.
  EXPECT_TRUE(Variable_GetValue(-3, 100000, ARRAY_INDEX_NO_INDEX, &out));
  EXPECT_EQ(out.val, 11.0);
  EXPECT_TRUE(Variable_GetValue(100001, 100000, ARRAY_INDEX_NO_INDEX, &out));
  a->m_InstFlags = INSTANCE_FLAG_DEACTIVATED;  // still found by id
  EXPECT_TRUE(Variable_GetValue(100001, 100000, ARRAY_INDEX_NO_INDEX, &out));
  EXPECT_FALSE(g_fInstanceNotFound);
  out = Unset();
  // While a is deactivated, it is found by id but not through -3 or its object index 1. Once
  // marked, it is not found even by id; -1, -2 and the unused id 100999 fail too. Every failure
  // sets g_fInstanceNotFound and leaves out unset.
  for (int target : {-3, -1, -2, 1, 100001, 100999}) {
    if (target == 100001) a->m_InstFlags = INSTANCE_FLAG_MARKED;
    EXPECT_FALSE(Variable_GetValue(target, 100000, ARRAY_INDEX_NO_INDEX, &out)) << target;
    EXPECT_TRUE(g_fInstanceNotFound) << target;
    EXPECT_EQ(out.kind, VALUE_UNSET) << target;
  }
  // A queued instance of a child object is found for the parent's index; the compiled path wants its own index.
  a->m_InstFlags = 0;
  // The instance now sits only in the change queue, no longer in its object's list.
  InstanceQueue_Add(g_InstanceChangeArray, a);
  child->RemoveInstance(a);
  EXPECT_TRUE(Variable_GetValue(0, 100000, ARRAY_INDEX_NO_INDEX, &out));
  EXPECT_EQ(out.val, 11.0);
  out = Unset();
  // The compiled read takes a slot index (0, not 100000) and looks only under the instance's own
  // object index.
  EXPECT_FALSE(QJZSL_Variable_GetValue(0, 0, ARRAY_INDEX_NO_INDEX, &out));
  EXPECT_TRUE(QJZSL_Variable_GetValue(1, 0, ARRAY_INDEX_NO_INDEX, &out));
  EXPECT_EQ(out.val, 11.0);
  // An instance id or object index gives the object's name. An unknown index gives "<undefined>",
  // and -1 gives "<unknown_object>". -3 names the first instance's object while one is reachable.
  EXPECT_STREQ(Variable_GetObjectName(100001, 0), "obj_child");
  EXPECT_STREQ(Variable_GetObjectName(1, 0), "obj_child");
  EXPECT_STREQ(Variable_GetObjectName(7, 0), "<undefined>");
  EXPECT_STREQ(Variable_GetObjectName(-1, 0), "<unknown_object>");
  EXPECT_STREQ(Variable_GetObjectName(-3, 0), "obj_child");
  a->m_InstFlags = INSTANCE_FLAG_MARKED;
  g_fInstanceNotFound = false;
  EXPECT_STREQ(Variable_GetObjectName(-3, 0), "<unknown_object>");
  EXPECT_TRUE(g_fInstanceNotFound);
  EXPECT_STREQ(Variable_GetObjectName(100001, 0), "<unknown_object>");
}

TEST_F(VariableAccess, WritesReachListsAndQueues) {
  CObjectTW* parent = Object(0, "obj_parent");
  CObjectTW* child = Object(1, "obj_child", parent);
  CInstance* listed = Instance(100001, parent);
  CInstance* queued = Instance(100002, child, true, false);
  CInstance* activating = Instance(100003, parent, true, false);
  CInstance* inactive = Instance(100004, parent);
  inactive->m_InstFlags = INSTANCE_FLAG_DEACTIVATED;
  InstanceQueue_Add(g_InstanceChangeArray, queued);
  InstanceQueue_Add(g_InstanceActivateDeactive, activating);
  RValue v = Real(5);
  // A write by the parent index reaches the listed instance, the child's queued one and the one
  // awaiting activation, but not the deactivated one.
  EXPECT_TRUE(Variable_SetValue(0, 100001, ARRAY_INDEX_NO_INDEX, &v));
  for (CInstance* inst : {listed, queued, activating}) EXPECT_EQ(inst->m_slots[1].val, 5.0) << inst->i_id;
  EXPECT_EQ(inactive->m_slots[1].kind, VALUE_UNSET);
  // The compiled path: own index only, and not the activation queue.
  RValue w = Real(9);
  // The compiled write at index 0 skips the child's queued instance and the activation queue; the
  // child's own index 1 reaches the queued one.
  EXPECT_TRUE(QJZSL_Variable_SetValue(0, 2, ARRAY_INDEX_NO_INDEX, &w));
  EXPECT_EQ(listed->m_slots[2].val, 9.0);
  EXPECT_EQ(queued->m_slots[2].kind, VALUE_UNSET);
  EXPECT_EQ(activating->m_slots[2].kind, VALUE_UNSET);
  EXPECT_TRUE(QJZSL_Variable_SetValue(1, 2, ARRAY_INDEX_NO_INDEX, &w));
  EXPECT_EQ(queued->m_slots[2].val, 9.0);
  // Everyone active in the room, and one by id.
  EXPECT_TRUE(Variable_SetValue(-3, 100003, ARRAY_INDEX_NO_INDEX, &w));
  // Target -3 reached the instance waiting in the activation queue but not the deactivated one.
  EXPECT_EQ(activating->m_slots[3].val, 9.0);
  EXPECT_EQ(inactive->m_slots[3].kind, VALUE_UNSET);
  // A write by id reaches even a deactivated instance.
  EXPECT_TRUE(Variable_SetValue(100004, 100000, ARRAY_INDEX_NO_INDEX, &w));
  EXPECT_EQ(inactive->m_slots[0].val, 9.0);
  EXPECT_FALSE(Variable_SetValue(-4, 100000, ARRAY_INDEX_NO_INDEX, &w));
  EXPECT_FALSE(Variable_SetValue(100004, 20000, ARRAY_INDEX_NO_INDEX, &w));  // no such variable id
  // A missing instance: the compiled write answers true and stores nothing.
  EXPECT_TRUE(QJZSL_Variable_SetValue(100123, 0, ARRAY_INDEX_NO_INDEX, &w));
  // Target -2 fails on the compiled path.
  EXPECT_FALSE(QJZSL_Variable_SetValue(-2, 0, ARRAY_INDEX_NO_INDEX, &w));
}

// The "fixed" entry now has no setter, and the flag that was true in the first test is false here.
TEST_F(VariableAccess, WriteResultsOfBuiltIns) {
  g_setterCalls = 0;
  Variable_BuiltIn_Add("fixed", ReadSeven, nullptr, false);
  Variable_BuiltIn_Add("free", ReadSeven, CountingSetter, false);
  Instance(100001, nullptr);
  Instance(100002, nullptr);
  RValue v = Real(1);
  // A built-in with no setter refuses the write even through -3.
  EXPECT_FALSE(Variable_SetValue(-3, 0, ARRAY_INDEX_NO_INDEX, &v));
  EXPECT_EQ(g_setterCalls, 0);
  // Target -3 calls the setter once for each of the two instances.
  EXPECT_TRUE(Variable_SetValue(-3, 1, ARRAY_INDEX_NO_INDEX, &v));
  EXPECT_EQ(g_setterCalls, 2);
}

TEST_F(VariableAccess, WritesThatReachNoInstanceAreErrors) {
  Object(4, "obj_lonely");
  CInstance* off = Instance(100001, nullptr);
  off->m_InstFlags = INSTANCE_FLAG_DEACTIVATED;
  RValue v = Real(1);
  // A write that reaches no instance ends the process with code 1. For an object index, the
  // message also gives the object's name, "(null)" for an unknown index; the parentheses are
  // escaped because the matcher reads a regular expression.
  EXPECT_EXIT(Variable_SetValue(-3, 100000, ARRAY_INDEX_NO_INDEX, &v), testing::ExitedWithCode(1),
              "Unable to find any instance for object index '-3'");
  EXPECT_EXIT(Variable_SetValue(4, 100000, ARRAY_INDEX_NO_INDEX, &v), testing::ExitedWithCode(1),
              "Unable to find any instance for object index '4' name 'obj_lonely'");
  EXPECT_EXIT(Variable_SetValue(9, 100000, ARRAY_INDEX_NO_INDEX, &v), testing::ExitedWithCode(1),
              "Unable to find any instance for object index '9' name '\\(null\\)'");
  EXPECT_EXIT(Variable_SetValue(100777, 100000, ARRAY_INDEX_NO_INDEX, &v), testing::ExitedWithCode(1),
              "Unable to find any instance for object index '100777'");
  // With errors suppressed, the same failure returns false and sets Code_Error_Occured instead.
  g_fSuppressErrors = true;
  EXPECT_FALSE(Variable_SetValue(100777, 100000, ARRAY_INDEX_NO_INDEX, &v));
  EXPECT_TRUE(Code_Error_Occured);
}

TEST_F(VariableAccess, RegistryHoldsFiveHundredEntries) {
  for (int i = 0; i < 500; ++i) Variable_BuiltIn_Add(("var" + std::to_string(i)).c_str(), ReadSeven, nullptr, false);
  // The registry holds at most 500 built-ins.
  EXPECT_EQ(builtin_numb, 500);
  testing::internal::CaptureStderr();
  // The 501st entry prints an internal error and is dropped: the count stays at 500, and the name
  // cannot be found.
  Variable_BuiltIn_Add("one_too_many", ReadSeven, nullptr, false);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "INTERNAL ERROR: Adding too many variables\n");
  EXPECT_EQ(builtin_numb, 500);
  EXPECT_EQ(Variable_BuiltIn_Find("one_too_many"), -1);
  EXPECT_EQ(Variable_BuiltIn_Find("var499"), 499);
  EXPECT_STREQ(Variable_BuiltIn_Find_Name(499), "var499");
  EXPECT_STREQ(Variable_BuiltIn_Find_Name(500), "<unknown built-in variable>");
  // Shutdown frees the names and empties the map with them.
  FINALIZE_Variable_Main();
  EXPECT_EQ(builtin_numb, 0);
  EXPECT_EQ(Variable_BuiltIn_Find("var0"), -1);
  EXPECT_EQ(g_builtinVarLookup->Count(), 0);
}

TEST_F(VariableAccess, RegistryKeepsItsOwnNameAndComparesText) {
  // The registry keeps its own copy, so changing the caller's string afterwards leaves the lookup
  // intact.
  std::string name = "temporary";
  Variable_BuiltIn_Add(name.c_str(), ReadSeven, nullptr, false);
  name = "overwritten";
  EXPECT_EQ(Variable_BuiltIn_Find("temporary"), 0);
  // Two names whose 31-bit hashes collide: only the registered one is found.
  std::unordered_map<uint32_t, std::string> seen;
  // Names "n0", "n1", ... are hashed until two share a CalcNameHash value. With 31 bits, this
  // takes on the order of tens of thousands of names.
  std::string a, b;
  for (int i = 0; a.empty(); ++i) {
    std::string n = "n" + std::to_string(i);
    auto [it, fresh] = seen.emplace(CalcNameHash(n.c_str()), n);
    if (!fresh) a = it->second, b = n;
  }
  ASSERT_EQ(CalcNameHash(a.c_str()), CalcNameHash(b.c_str()));
  Variable_BuiltIn_Add(a.c_str(), ReadSeven, nullptr, false);
  // a gets id 1 because "temporary" took 0. b has the same hash but different text and is not
  // found, so a lookup compares the text as well as the hash.
  EXPECT_EQ(Variable_BuiltIn_Find(a.c_str()), 1);
  EXPECT_EQ(Variable_BuiltIn_Find(b.c_str()), -1);
}

TEST_F(VariableAccess, DeclaredGlobals) {
  Variable_Global_Init();
  // The declared-globals table starts with 10000 entries, one per global id from 100000.
  EXPECT_EQ(globdecl.length, 10000);
  // Ids below 100000 are ignored.
  Variable_Global_Declare(5);  // not a global id
  Variable_Global_Declare(100003);
  EXPECT_TRUE(Variable_Global_Declared(100003));
  EXPECT_FALSE(Variable_Global_Declared(100004));
  EXPECT_FALSE(Variable_Global_Declared(3));
  // Index 12500 lies past the table, which grows to 13000 entries.
  Variable_Global_Declare(112500);
  EXPECT_EQ(globdecl.length, 13000);
  EXPECT_TRUE(Variable_Global_Declared(112500));
  EXPECT_FALSE(Variable_Global_Declared(113000));
}

TEST_F(VariableAccess, GlobalsBlockRoundTrips) {
  // The saved block covers three globals and the declaration flags.
  g_nGlobalVariables = 3;
  Global(3);
  Variable_Global_Init();
  RValue v = Real(4);
  Variable_Global_SetVar(100000, ARRAY_INDEX_NO_INDEX, &v);
  RValue s = g_undefined;
  QJCreateString(&s, "text");
  Variable_Global_SetVar(100002, ARRAY_INDEX_NO_INDEX, &s);
  FREE_RValue(&s);
  Variable_Global_Declare(100002);
  IBuffer buffer;
  Variable_Global_Serialise(&buffer);
  // Change everything, then load.
  RValue z = Real(0);
  // Both saved globals are overwritten, and Init clears the declarations, so only the load can
  // restore them.
  Variable_Global_SetVar(100000, ARRAY_INDEX_NO_INDEX, &z);
  Variable_Global_SetVar(100002, ARRAY_INDEX_NO_INDEX, &z);
  Variable_Global_Init();
  buffer.m_Position = 0;
  ASSERT_TRUE(Variable_Global_DeSerialise(&buffer));
  EXPECT_EQ(ReadReal(g_pGlobal, 100000), 4.0);
  RValue out = Unset();
  Variable_GetValue_Direct(g_pGlobal, 100002, ARRAY_INDEX_NO_INDEX, &out);
  ASSERT_EQ(out.kind, VALUE_STRING);
  EXPECT_STREQ(out.pRefString->m_thing, "text");
  FREE_RValue(&out);
  Variable_GetValue_Direct(g_pGlobal, 100001, ARRAY_INDEX_NO_INDEX, &out);
  // Global 100001 was never set, so it is still unset after the load.
  EXPECT_EQ(out.kind, VALUE_UNSET);
  // The table comes back at 10,000 entries and keeps only the declarations that were saved.
  EXPECT_EQ(globdecl.length, 10000);
  EXPECT_TRUE(Variable_Global_Declared(100002));
  EXPECT_FALSE(Variable_Global_Declared(100001));
  // A game with another global count refuses the block.
  g_nGlobalVariables = 4;
  buffer.m_Position = 0;
  EXPECT_EXIT(Variable_Global_DeSerialise(&buffer), testing::ExitedWithCode(1), "Save game format has changed");
  g_fSuppressErrors = true;
  buffer.m_Position = 0;
  EXPECT_FALSE(Variable_Global_DeSerialise(&buffer));
  EXPECT_TRUE(Code_Error_Occured);
}

TEST_F(VariableAccess, GlobalsBlockWithAnImpossibleFlagCountIsRefused) {
  g_nGlobalVariables = 0;
  IBuffer buffer;
  RValue n = Real(0);
  // A block for zero globals whose second value claims 1000000 flags that the buffer does not
  // hold.
  buffer.Write(eBuffer_S32, &n);
  n.val = 1000000;  // flags that are not there
  buffer.Write(eBuffer_S32, &n);
  buffer.m_Position = 0;
  EXPECT_FALSE(Variable_Global_DeSerialise(&buffer));
  // A count of 0 frees the table.
  Variable_Global_Init();
  // A block of two zeros loads, and the loader frees the table, leaving a length of 0.
  IBuffer empty;
  n.val = 0;
  empty.Write(eBuffer_S32, &n);
  empty.Write(eBuffer_S32, &n);
  empty.m_Position = 0;
  EXPECT_TRUE(Variable_Global_DeSerialise(&empty));
  EXPECT_EQ(globdecl.length, 0);
}

TEST_F(VariableAccess, GlobalsBlockCutShortLeavesTheGlobalsAsTheyWere) {
  g_nGlobalVariables = 2;
  Global(2);
  Variable_Global_Init();
  RValue v = Real(7);
  Variable_Global_SetVar(100001, ARRAY_INDEX_NO_INDEX, &v);
  IBuffer saved;
  Variable_Global_Serialise(&saved);
  RValue changed = Real(9);
  Variable_Global_SetVar(100001, ARRAY_INDEX_NO_INDEX, &changed);
  Variable_Global_Declare(100000);
  // Every cut before the block's end: the second global keeps 9, the declaration stays.
  for (int cut = 0; cut < saved.m_UsedSize; ++cut) {
    // A fixed buffer of exactly cut bytes holds the first cut bytes of the saved block. Every cut
    // must fail and keep global 100001 at 9 and the declaration of 100000.
    IBuffer part(cut, eBuffer_Fixed, 1);
    saved.Copy(0, cut, &part, 0);
    EXPECT_FALSE(Variable_Global_DeSerialise(&part)) << cut;
    EXPECT_EQ(ReadReal(g_pGlobal, 100001), 9.0) << cut;
    EXPECT_TRUE(Variable_Global_Declared(100000)) << cut;
  }
}

// A native routine that releases result and returns 42.
void NativeRoutine(RValue& result, CInstance*, CInstance*, int, RValue*) {
  FREE_RValue(&result);
  result.kind = VALUE_REAL;
  result.val = 42;
}

TEST_F(VariableAccess, UnsetGlobalNamedLikeAFunctionReadsAsAReference) {
  Function_Add("do_thing", NativeRoutine, 0, false);
  // Names global slots 0 and 1 "do_thing" and "plain"; only the first matches a registered
  // function.
  Code_Variable_Init(2, 0, 0);
  Code_Variable_Find_Set("do_thing", -5, 0);
  Code_Variable_Find_Set("plain", -5, 1);
  Global(2);
  RValue out = Unset();
  // Reading an unset global named like a function yields a script reference to that native
  // routine. The caller owns the new object and must unregister it before deleting it.
  EXPECT_TRUE(Variable_Global_GetVar(100000, ARRAY_INDEX_NO_INDEX, &out));
  ASSERT_EQ(out.kind, VALUE_OBJECT);
  ASSERT_EQ(out.pObj->m_kind, OBJECT_KIND_SCRIPTREF);
  EXPECT_EQ(static_cast<CScriptRef*>(out.pObj)->m_nativeFunction, NativeRoutine);
  UnregisterObject(out.pObj);
  delete out.pObj;
  out = Unset();
  // An unset global with an ordinary name stays unset.
  Variable_Global_GetVar(100001, ARRAY_INDEX_NO_INDEX, &out);
  EXPECT_EQ(out.kind, VALUE_UNSET);
  // Clears the function table so later tests start without "do_thing".
  FINALIZE_Code_Function();
}

TEST_F(VariableAccess, WithoutTheFunctionTablesAnswerAFunctionNameReadsAsUnset) {
  Function_Add("do_thing", NativeRoutine, 0, false);
  Code_Variable_Init(1, 0, 0);
  Code_Variable_Find_Set("do_thing", -5, 0);
  Global(1);
  // Without the function-reference table, the same read stays unset; the table is put back at
  // once.
  auto* registered = g_pFunctionReference;
  g_pFunctionReference = nullptr;
  RValue out = Unset();
  Variable_Global_GetVar(100000, ARRAY_INDEX_NO_INDEX, &out);
  g_pFunctionReference = registered;
  EXPECT_EQ(out.kind, VALUE_UNSET);
  FINALIZE_Code_Function();
}

TEST_F(VariableAccess, ScopeChain) {
  QJObjectBase* outer = Global(2);
  QJObjectBase inner(2, VALUE_UNSET);
  QJObjectBase storeless(0, VALUE_UNSET);
  // The chain runs head inner (2 slots), then storeless (no slots), then outer (the 2-slot
  // global).
  inner.m_pScope = &storeless;
  storeless.m_pScope = outer;
  g_pScopeHead = &inner;
  // Variable 100001 is held by no scope, so the write below lands in the head.
  RValue v = Real(8);
  // A variable no scope holds is written to the head.
  EXPECT_TRUE(Variable_Scope_SetVar(100001, ARRAY_INDEX_NO_INDEX, &v));
  EXPECT_EQ(ReadReal(&inner, 100001), 8.0);
  // One an outer scope holds is written there.
  Variable_SetValue_Direct(outer, 100000, ARRAY_INDEX_NO_INDEX, &v);
  // Variable 100000 is now held by outer, so the scope write goes there and the head's slot 0
  // stays unset.
  RValue w = Real(9);
  EXPECT_TRUE(Variable_Scope_SetVar(100000, ARRAY_INDEX_NO_INDEX, &w));
  EXPECT_EQ(ReadReal(outer, 100000), 9.0);
  EXPECT_EQ(inner.InternalGetQJVar(0)->kind, VALUE_UNSET);
  RValue out = Unset();
  EXPECT_TRUE(Variable_Scope_GetVar(100000, ARRAY_INDEX_NO_INDEX, &out));
  EXPECT_EQ(out.val, 9.0);
  // Deleting: a non-configurable variable stays; a configurable one goes.
  outer->InternalGetQJVar(0)->flags = RVALUE_FLAG_WRITABLE;
  // Only the writable flag is set, without configurable, so the delete is refused and the value
  // stays.
  EXPECT_FALSE(Variable_Scope_DeleteVar(100000, ARRAY_INDEX_NO_INDEX));
  EXPECT_EQ(ReadReal(outer, 100000), 9.0);
  // The head's variable was created by a scope write, and it deletes.
  EXPECT_TRUE(Variable_Scope_DeleteVar(100001, ARRAY_INDEX_NO_INDEX));
  EXPECT_EQ(inner.InternalGetQJVar(1)->kind, VALUE_UNSET);
  EXPECT_TRUE(Variable_Scope_DeleteVar(100001, ARRAY_INDEX_NO_INDEX));  // held by nobody
  // An unset variable: out stays unset; the result is the last read's (false when no scope could be read).
  out = Real(1);
  EXPECT_TRUE(Variable_Scope_GetVar(100001, ARRAY_INDEX_NO_INDEX, &out));
  EXPECT_EQ(out.kind, VALUE_UNSET);
  // A head with no slots and no outer scope has nothing to read, so the call answers false.
  g_pScopeHead = &storeless;
  storeless.m_pScope = nullptr;
  EXPECT_FALSE(Variable_Scope_GetVar(100001, ARRAY_INDEX_NO_INDEX, &out));
  EXPECT_EQ(out.kind, VALUE_UNSET);
  // Clears the head so later tests do not reach these stack objects.
  g_pScopeHead = nullptr;
}

double g_accessorStored = 0;
// Stores the argument only when called with exactly one.
void AccessorSetter(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc == 1) g_accessorStored = args[0].val;
}

// Wraps an object pointer as an object-kind value.
RValue ObjectValue(QJObjectBase* obj) {
  RValue v{};
  v.kind = VALUE_OBJECT;
  v.pObj = obj;
  return v;
}

TEST_F(VariableAccess, ScopeChainCallsAccessors) {
  QJObjectBase* scope = Global(1);
  auto* getter = new CScriptRef(0, VALUE_UNSET);
  getter->m_nativeFunction = NativeRoutine;
  auto* setter = new CScriptRef(0, VALUE_UNSET);
  setter->m_nativeFunction = AccessorSetter;
  // An accessor record holds the getter script reference in slot 0 and the setter in slot 1.
  auto* record = new QJObjectBase(2, VALUE_UNSET);
  record->m_kind = OBJECT_KIND_ACCESSOR;
  *record->InternalGetQJVar(0) = ObjectValue(getter);
  *record->InternalGetQJVar(1) = ObjectValue(setter);
  *scope->InternalGetQJVar(0) = ObjectValue(record);
  RValue out = Unset();
  EXPECT_TRUE(Variable_Scope_GetVar(100000, ARRAY_INDEX_NO_INDEX, &out));
  EXPECT_EQ(out.kind, VALUE_REAL);
  EXPECT_EQ(out.val, 42.0);
  RValue v = Real(6);
  g_accessorStored = 0;
  EXPECT_TRUE(Variable_Scope_SetVar(100000, ARRAY_INDEX_NO_INDEX, &v));
  EXPECT_EQ(g_accessorStored, 6.0);
  EXPECT_EQ(scope->InternalGetQJVar(0)->pObj, record);  // the record stays in place
  // The script references are registered objects, so each is unregistered before its delete.
  for (CScriptRef* ref : {getter, setter}) {
    UnregisterObject(ref);
    delete ref;
  }
  delete record;
}

TEST_F(VariableAccess, GlobalAndScopeWritesHoldTheirObjectOnTheContextStack) {
  g_fJSGarbageCollection = true;
  Global(1);
  RValue v = Real(1);
  // With JS collection on, each of these writes pushes the target object onto the context stack
  // and pops it again.
  EXPECT_TRUE(Variable_Global_SetVar(100000, ARRAY_INDEX_NO_INDEX, &v));
  EXPECT_TRUE(Variable_Scope_SetVar(100000, ARRAY_INDEX_NO_INDEX, &v));
  EXPECT_EQ(g_ContextStackTop, 0);  // pushed and popped again
  EXPECT_GE(g_ContextStackMax, 1);
}

}  // namespace

namespace {
// Puts the registered scope resolver back when a test that replaced it ends.
struct ScopeResolverRestore {
  // Copies the resolver registered when the guard is made.
  VariableScopeResolver saved = g_VariableScope;
  ~ScopeResolverRestore() { g_VariableScope = saved; }
};

// Resolves only instance id 100001 and nothing else.
QJObjectBase* OnlyInstance100001(int target) {
  return target == 100001 ? CInstance::ms_ID2Instance.Find(100001) : nullptr;
}
}  // namespace

TEST_F(VariableAccess, WithoutTheRunnersAnswersNoTargetReachesAnInstance) {
  ScopeResolverRestore restore;
  CObjectTW* object = Object(4, "obj_here");
  CInstance* inst = Instance(100001, object);
  RValue five = Real(5);
  Variable_AssignCell(Variable_SlotCell(inst, 0), &five, ARRAY_INDEX_NO_INDEX);
  // With the default resolver, no target reaches an instance. Names come out as placeholders, and
  // ObjectIndexOf answers -1.
  Variable_ResetScopeResolver();
  RValue out = Unset();
  for (int target : {-3, 4, 100001}) {
    EXPECT_FALSE(Variable_GetValue(target, 100000, ARRAY_INDEX_NO_INDEX, &out)) << target;
    EXPECT_TRUE(g_fInstanceNotFound) << target;
    EXPECT_FALSE(QJZSL_Variable_GetValue(target, 0, ARRAY_INDEX_NO_INDEX, &out)) << target;
  }
  EXPECT_EQ(KindOf(&out), VALUE_UNSET);
  EXPECT_STREQ(Variable_ObjectIndexName(4), "<undefined>");
  EXPECT_STREQ(Variable_GetObjectName(100001, 0), "<unknown_object>");
  EXPECT_EQ(Variable_ObjectIndexOf(inst), -1);
  g_fSuppressErrors = true;
  RValue v = Real(9);
  EXPECT_FALSE(Variable_SetValue(100001, 100000, ARRAY_INDEX_NO_INDEX, &v));
  EXPECT_TRUE(Code_Error_Occured);
  // The refused write left the value set directly through the slot cell.
  EXPECT_EQ(ReadReal(inst, 100000), 5.0);

  // A resolver with only some answers keeps the defaults for the rest.
  VariableScopeResolver partial{};
  // Only first is set: id 100001 is found now, while object index 4 still goes through the
  // defaults and stays unresolved.
  partial.first = OnlyInstance100001;
  Variable_RegisterScopeResolver(partial);
  EXPECT_TRUE(Variable_GetValue(100001, 100000, ARRAY_INDEX_NO_INDEX, &out));
  EXPECT_EQ(out.val, 5.0);
  EXPECT_FALSE(Variable_GetValue(4, 100000, ARRAY_INDEX_NO_INDEX, &out));
  EXPECT_STREQ(Variable_ObjectIndexName(4), "<undefined>");
}
