// Script objects: properties, the Add family, pooling and release.
#include <cstring>

#include "core/context_stack.h"
#include "script_fixture.h"
#include "script/js_property.h"
#include "script/value_cell_pool.h"

using QJObjectBaseTest = ScriptObjectsTest;

// A directly constructed object takes its counters from ms_currentCounter. It stays out of
// g_slotObjects: its slot index is -1 and the registry count stays 0.
TEST_F(QJObjectBaseTest, ConstructionInitialisesEveryFieldAndDoesNotRegister) {
  // Setting the counter to 42 shows that both the mark counter and the create counter copy it.
  QJObjectBase::ms_currentCounter = 42;
  QJObjectBase obj(3, VALUE_UNDEFINED);
  EXPECT_EQ(obj.m_numSlots, 3u);
  EXPECT_EQ(obj.m_capacity, 3u);
  EXPECT_EQ(obj.m_slots, nullptr);
  EXPECT_EQ(obj.m_markCounter, 42);
  EXPECT_EQ(obj.m_createCounter, 42);
  EXPECT_EQ(obj.m_generation, 0);
  EXPECT_EQ(obj.m_slotIndex, -1);
  EXPECT_EQ(obj.m_kind, OBJECT_KIND_PLAIN);
  EXPECT_EQ(obj.m_flags, QJOBJ_FLAG_EXTENSIBLE);
  EXPECT_EQ(obj.m_newSlotKind, static_cast<int>(VALUE_UNDEFINED));
  EXPECT_EQ(g_slotObjects.m_count, 0);
}

TEST_F(QJObjectBaseTest, AddStoresEachKindWithTheGivenFlags) {
  QJObjectBase* obj = NewObject();
  int local = 0;
  // The int overload stores a real (3 becomes 3.0), bool is stored as VALUE_BOOL with val 1.0,
  // long long as INT64 and void* in ptr. Each call sets its own flags, so "i" carries 7.
  obj->Add("i", 3, 7);
  obj->Add("b", true, 0);
  obj->Add("d", 2.5, 0);
  obj->Add("l", 1LL << 40, 0);
  obj->Add("p", static_cast<void*>(&local), 0);
  obj->AddNull("n", 1);
  struct Case {
    const char* name;
    uint32_t kind;
    double real;
  } cases[] = {{"i", VALUE_REAL, 3.0}, {"b", VALUE_BOOL, 1.0}, {"d", VALUE_REAL, 2.5}};
  for (const Case& c : cases) {
    RValue* v = obj->FindValue(c.name);
    ASSERT_NE(v, nullptr) << c.name;
    EXPECT_EQ(KindOf(v), c.kind) << c.name;
    EXPECT_EQ(v->val, c.real) << c.name;
  }
  EXPECT_EQ(obj->FindValue("i")->flags, 7u);
  EXPECT_EQ(KindOf(obj->FindValue("l")), VALUE_INT64);
  EXPECT_EQ(obj->FindValue("l")->v64, int64_t{1} << 40);
  EXPECT_EQ(obj->FindValue("p")->ptr, &local);
  EXPECT_EQ(KindOf(obj->FindValue("n")), VALUE_NULL);
  EXPECT_EQ(obj->FindValue("n")->flags, 1u);
  // Adding an existing name overwrites its cell: "b" goes from 1.0 to 0.0.
  obj->Add("b", false, 0);
  EXPECT_EQ(obj->FindValue("b")->val, 0.0);
}

TEST_F(QJObjectBaseTest, AddOfTextMakesANewHolderAndReplacesTheOldValue) {
  QJObjectBase* obj = NewObject();
  const char text[] = "t";
  obj->Add("s", text, 0);
  RValue* v = obj->FindValue("s");
  ASSERT_EQ(KindOf(v), VALUE_STRING);
  EXPECT_STREQ(v->pRefString->get(), "t");
  // The text is copied into a new ref-counted holder instead of pointing at the caller's buffer,
  // and that holder starts with a count of 1.
  EXPECT_NE(v->pRefString->get(), text);
  EXPECT_EQ(v->pRefString->m_refCount, 1);
  obj->Add("s", 4, 0);  // the holder is released (LeakSanitizer would see it otherwise)
  EXPECT_EQ(KindOf(obj->FindValue("s")), VALUE_REAL);
}

TEST_F(QJObjectBaseTest, AddOnANonExtensibleObjectDoesNothing) {
  QJObjectBase* obj = NewObject();
  obj->Add("x", 1, 0);
  // Once the extensible bit is cleared, no Add overload writes anything, not even to the existing
  // name "x".
  obj->m_flags &= static_cast<uint8_t>(~QJOBJ_FLAG_EXTENSIBLE);
  obj->Add("x", 2, 0);
  obj->Add("y", "text", 0);
  RValue v{};
  v.kind = VALUE_REAL;
  obj->Add("z", v, 0);
  EXPECT_EQ(obj->FindValue("x")->val, 1.0);
  EXPECT_FALSE(obj->HasValue("y"));
  EXPECT_FALSE(obj->HasValue("z"));
}

TEST_F(QJObjectBaseTest, AddOfAValueCopiesLikeAnAssignment) {
  QJObjectBase* obj = NewObject();
  RValue array{};
  array.kind = VALUE_ARRAY;
  array.pRefArray = ARRAY_RefAlloc(nullptr);
  obj->Add("a", array, 3);
  EXPECT_EQ(array.pRefArray->m_Owner, &array);  // the ownerless array's source became its owner
  // Two references: one held by the source value and one by the new property.
  EXPECT_EQ(array.pRefArray->m_refCount, 2);
  EXPECT_EQ(obj->FindValue("a")->pRefArray, array.pRefArray);
  EXPECT_EQ(obj->FindValue("a")->flags, 3u);

  RValue str{};
  QJSetString(&str, "shared");
  obj->Add("a", str, 0);  // the old array reference is released
  // Replacing the property drops the array back to the source's single reference. The string is
  // now held by both str and the property, so its count is 2.
  EXPECT_EQ(array.pRefArray->m_refCount, 1);
  EXPECT_EQ(obj->FindValue("a")->pRefString, str.pRefString);
  EXPECT_EQ(str.pRefString->m_refCount, 2);

  RValue i32{};
  i32.kind = VALUE_INT32;
  i32.v32 = -5;
  obj->Add("i", i32, 0);
  EXPECT_EQ(obj->FindValue("i")->v32, -5);
  obj->Add("i", *obj->FindValue("i"), 1);  // a cell copied onto itself keeps its value
  EXPECT_EQ(obj->FindValue("i")->v32, -5);
  // The flags are taken from the call, even though the value is unchanged.
  EXPECT_EQ(obj->FindValue("i")->flags, 1u);
  // The test releases its own two references.
  FREE_RValue(&array);
  FREE_RValue(&str);
}

TEST_F(QJObjectBaseTest, LookupsByName) {
  QJObjectBase* withSlots = QJObjectBase::Alloc(4, VALUE_UNSET, true);
  withSlots->Add("x", 1, 0);
  EXPECT_FALSE(withSlots->HasValue("x"));  // only a slot array: no slot map to answer from
  EXPECT_EQ(withSlots->m_slotMap, nullptr);
  QJObjectBase* plain = NewObject();
  EXPECT_EQ(plain->FindValue("never-seen-name"), nullptr);
  EXPECT_FALSE(plain->HasValue("never-seen-name"));
  // FindOrAllocValue creates an unset cell. HasValue treats that cell as absent until Add fills
  // it, and afterwards both lookups return the same cell.
  EXPECT_EQ(plain->FindOrAllocValue("fresh")->kind, static_cast<uint32_t>(VALUE_UNSET));
  EXPECT_FALSE(plain->HasValue("fresh"));  // the cell exists but holds nothing
  plain->Add("fresh", 1.5, 0);
  EXPECT_TRUE(plain->HasValue("fresh"));
  EXPECT_EQ(plain->FindValue("fresh"), plain->FindOrAllocValue("fresh"));
}

TEST_F(QJObjectBaseTest, APooledObjectKeepsItsFlagsHooksAndMarkCounter) {
  QJObjectBase* obj = QJObjectBase::Alloc(2, VALUE_UNSET, true);
  obj->Add("x", 1, 0);
  // These fields are set before Free so the test can show which of them survive pooling.
  obj->m_flags = QJOBJ_FLAG_DISPOSED;
  obj->m_markCounter = 99;
  obj->m_pClassName = "Object";
  obj->m_getOwnProperty = JS_DefaultGetOwnProperty;
  // Free puts a plain object at the head of ms_pFreeList. Its slot array and class name are
  // cleared.
  QJObjectBase::Free(obj, false);
  EXPECT_EQ(QJObjectBase::ms_pFreeList, obj);
  EXPECT_EQ(obj->m_slots, nullptr);
  EXPECT_EQ(obj->m_pClassName, nullptr);

  // The next Alloc reuses the head of the free list. Flags, mark counter and hooks carry over, the
  // slot count comes from the new call, and the object is registered again (slot index 0 or more).
  QJObjectBase* again = QJObjectBase::Alloc(3, VALUE_UNDEFINED, false);
  ASSERT_EQ(again, obj);
  EXPECT_EQ(again->m_slots, nullptr);
  EXPECT_EQ(again->m_flags, QJOBJ_FLAG_DISPOSED);
  EXPECT_EQ(again->m_markCounter, 99);
  EXPECT_EQ(again->m_getOwnProperty, JS_DefaultGetOwnProperty);
  EXPECT_EQ(again->m_numSlots, 3u);
  EXPECT_GE(again->m_slotIndex, 0);
  QJObjectBase::Free(again, false);

  QJObjectBase* slotted = QJObjectBase::Alloc(5, VALUE_UNDEFINED, true);
  ASSERT_EQ(slotted, obj);
  ASSERT_NE(slotted->m_slots, nullptr);
  EXPECT_EQ(slotted->m_capacity, 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(KindOf(&slotted->m_slots[i]), VALUE_REAL) << i;  // kind 5 writes nothing
  // With VALUE_UNSET, the new slot array is filled with unset cells.
  QJObjectBase* unset = QJObjectBase::Alloc(2, VALUE_UNSET, true);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(KindOf(&unset->m_slots[i]), VALUE_UNSET) << i;
}

TEST_F(QJObjectBaseTest, AScriptReferenceIsDeletedNotPooled) {
  auto* ref = new CScriptRef(0, VALUE_UNSET);
  EXPECT_EQ(ref->m_kind, OBJECT_KIND_SCRIPTREF);
  EXPECT_GE(ref->m_slotIndex, 0);
  EXPECT_EQ(g_slotObjects.At(ref->m_slotIndex), ref);
  EXPECT_EQ(KindOf(&ref->m_closureScope), VALUE_UNSET);
  int count = g_slotObjects.m_count;
  // A CScriptRef is registered when it is constructed. Free deletes it and unregisters it, so the
  // count drops by one and the free list stays empty.
  QJObjectBase::Free(ref, false);
  EXPECT_EQ(g_slotObjects.m_count, count - 1);
  EXPECT_EQ(QJObjectBase::ms_pFreeList, nullptr);
}

TEST_F(QJObjectBaseTest, FreeVarsKeepsASmallEmptiedMapAndFreesALargeOne) {
  QJObjectBase* small = NewObject();
  small->Add("a", 1, 0);
  small->Add("b", "text", 0);
  CSlotMap* map = small->m_slotMap;
  // With true, a small map is kept but emptied: 8 entries, none used. The released cells go onto
  // g_pRValueFreeList.
  QJObjectBase::FreeVars(small, true, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(small->m_slotMap, map);
  EXPECT_EQ(map->Size(), 8);
  EXPECT_EQ(map->Count(), 0);
  for (int i = 0; i < map->Size(); ++i) EXPECT_FALSE(map->Used(i));
  ASSERT_NE(g_pRValueFreeList, nullptr);
  EXPECT_EQ(KindOf(g_pRValueFreeList + 0), VALUE_UNDEFINED);  // cells released undefined (link in payload)

  QJObjectBase* large = NewObject();
  char name[] = "k0";
  // The six names k0 through k5 grow the map to 16 entries. A map of that size is dropped by
  // FreeVars.
  for (int i = 0; i < 6; ++i, ++name[1]) large->Add(name, i, 0);
  ASSERT_EQ(large->m_slotMap->Size(), 16);
  QJObjectBase::FreeVars(large, true, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(large->m_slotMap, nullptr);

  QJObjectBase* dropped = NewObject();
  dropped->Add("a", 1, 0);
  RValue* head = nullptr;
  RValue* tail = nullptr;
  RValue* shared = g_pRValueFreeList;
  // With false and a head and tail, the map is dropped and the single cell goes onto the caller's
  // list, so head equals tail and the global list is left untouched.
  QJObjectBase::FreeVars(dropped, false, &head, &tail, nullptr, nullptr);
  EXPECT_EQ(dropped->m_slotMap, nullptr);
  EXPECT_NE(head, nullptr);
  EXPECT_EQ(head, tail);
  EXPECT_EQ(g_pRValueFreeList, shared);  // the caller's list took the cell
  // Releases the cell the caller's list took.
  FreeRValue(head, nullptr, nullptr);
}

TEST_F(QJObjectBaseTest, FreeCallsACallableDisposeOnceBeforeReleasingProperties) {
  MakeGlobal();
  QJObjectBase* obj = NewObject();
  obj->Add("x", 7, 0);
  // The fixture's dispose function records how often it is called, its this, and whether "x" was
  // still present when it ran.
  obj->Add("dispose", static_cast<QJObjectBase*>(DisposeFunction()), 0);
  QJObjectBase::Free(obj, false);
  EXPECT_EQ(s_disposeCalls, 1);
  EXPECT_EQ(s_disposeSelf, obj);
  EXPECT_TRUE(s_disposeSawX);
  EXPECT_EQ(obj->m_slotMap, nullptr);

  // Shutdown: no dispose calls.
  QJObjectBase* quiet = NewObject();
  quiet->Add("dispose", static_cast<QJObjectBase*>(DisposeFunction()), 0);
  // With g_ShouldDispose false, Free skips dispose. The flag is restored right away so later code
  // runs with dispose enabled.
  g_ShouldDispose = false;
  QJObjectBase::Free(quiet, false);
  g_ShouldDispose = true;
  EXPECT_EQ(s_disposeCalls, 1);

  // A non-callable "dispose" is not called.
  QJObjectBase* plainValue = NewObject();
  // A "dispose" holding a number is not called, and s_disposeCalls stays at 1.
  plainValue->Add("dispose", 3, 0);
  QJObjectBase::Free(plainValue, false);
  EXPECT_EQ(s_disposeCalls, 1);
}

TEST_F(QJObjectBaseTest, DisposeIsFoundThroughThePrototypeChain) {
  MakeGlobal();
  QJObjectBase* proto = NewObject();
  proto->Add("dispose", static_cast<QJObjectBase*>(DisposeFunction()), 0);
  g_pGlobal->Add("proto", proto, 0);
  QJObjectBase* obj = NewObject();
  obj->m_pPrototype = proto;
  obj->Add("x", 7, 0);
  RValue found = QJObjectBase::GetDispose(obj);
  EXPECT_EQ(KindOf(&found), VALUE_OBJECT);
  // The DISPOSED flag makes GetDispose return an unset value, even though the prototype has a
  // callable dispose.
  obj->m_flags |= QJOBJ_FLAG_DISPOSED;
  found = QJObjectBase::GetDispose(obj);
  EXPECT_EQ(KindOf(&found), VALUE_UNSET);
  // With the flag cleared again, Free finds dispose through the prototype and calls it once.
  obj->m_flags &= static_cast<uint8_t>(~QJOBJ_FLAG_DISPOSED);
  QJObjectBase::Free(obj, false);
  EXPECT_EQ(s_disposeCalls, 1);
}

TEST_F(QJObjectBaseTest, AssignVarsCopiesTheSlotMapWithFlags) {
  QJObjectBase* src = NewObject();
  src->Add("a", 1, 5);
  src->Add("s", "text", 0);
  QJObjectBase* dst = NewObject();
  dst->Add("old", "gone", 0);
  // AssignVars replaces dst's properties with copies of src's. The cells are new but keep their
  // flags, strings are shared (count 2), and dst's old name "old" is gone.
  dst->AssignVars(src);
  EXPECT_EQ(dst->FindValue("a")->val, 1.0);
  EXPECT_EQ(dst->FindValue("a")->flags, 5u);
  EXPECT_NE(dst->FindValue("a"), src->FindValue("a"));
  EXPECT_EQ(dst->FindValue("s")->pRefString, src->FindValue("s")->pRefString);
  EXPECT_EQ(src->FindValue("s")->pRefString->m_refCount, 2);
  EXPECT_FALSE(dst->HasValue("old"));
}

TEST_F(QJObjectBaseTest, QJSetInstanceAndQJSetScriptRefMakeObjectValues) {
  RValue a{}, b{};
  QJSetInstance(&a);
  QJSetScriptRef(&b);
  ASSERT_EQ(KindOf(&a), VALUE_OBJECT);
  ASSERT_EQ(KindOf(&b), VALUE_OBJECT);
  EXPECT_EQ(a.pObj->m_kind, OBJECT_KIND_PLAIN);
  EXPECT_EQ(b.pObj->m_kind, OBJECT_KIND_SCRIPTREF);
  // QJSetInstance gives plain objects VALUE_UNSET as their new-slot kind. KindName reports the
  // script reference as "method" and the plain object as "object".
  EXPECT_EQ(a.pObj->m_newSlotKind, static_cast<int>(VALUE_UNSET));
  EXPECT_STREQ(KindName(b), "method");
  EXPECT_STREQ(KindName(a), "object");
}
