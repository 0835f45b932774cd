// Property operations: [[Put]], [[CanPut]], definition, deletion, arguments elements, accessors, descriptors
// and property-name iteration.
#include <cmath>
#include <set>

#include "script/js_property_iterator.h"
#include "script/object_model_fixture.h"

namespace {

using PropertyTest = ObjectModelTest;

// Counts each call and records the receiver and first argument in the fixture's statics, so a test
// can check that a put ran this setter with the expected `this`.
void SetterSpy(RValue&, CInstance* self, CInstance*, int argc, RValue* args) {
  ++ObjectModelTest::s_calls;
  ObjectModelTest::s_self = reinterpret_cast<QJObjectBase*>(self);
  if (argc > 0) ObjectModelTest::s_lastArg = args[0];
}

// Frees whatever `result` held before overwriting it with 7; each call bumps `s_calls`, which lets
// tests count getter invocations.
void GetterSeven(RValue& result, CInstance*, CInstance*, int, RValue*) {
  ++ObjectModelTest::s_calls;
  FREE_RValue(&result);
  result = Real(7);
}

TEST_F(PropertyTest, PutOnNonExtensibleObjectWithUndefinedPropertyChangesNothing) {
  QJObjectBase* o = Plain();
  Define(o, "x", Undefined(), JS_ATTR_ALL);
  // Clearing the extensible flag is what makes the later puts refuse, although x is an own
  // property with every attribute set.
  o->m_flags &= ~QJOBJ_FLAG_EXTENSIBLE;
  RValue five = Real(5);
  JS_Object_Put(o, &five, "x", false);
  RValue unchanged = Own(o, "x");
  EXPECT_EQ(KindOf(&unchanged), VALUE_UNDEFINED);
  // With the throw argument false the refused put leaves no pending exception; with it true (next
  // line) the pending message is "NoMessage".
  EXPECT_EQ(PendingExceptionMessage(), "");
  JS_Object_Put(o, &five, "x", true);
  EXPECT_EQ(TakePendingException(), "NoMessage");
  RValue x = Own(o, "x");
  EXPECT_EQ(KindOf(&x), VALUE_UNDEFINED);
}

// A put that creates a property gives it `JS_ATTR_ALL`. A put on an existing writable property
// replaces only the value and keeps its flags. A put on a read-only one with throw false is
// ignored.
TEST_F(PropertyTest, PutDefinesNewPropertiesWithAllAttributesAndKeepsExistingFlags) {
  QJObjectBase* o = Plain();
  RValue v = Real(1);
  JS_Object_Put(o, &v, "a", false);
  RValue a = Own(o, "a");
  EXPECT_EQ(a.val, 1.0);
  EXPECT_EQ(a.flags, JS_ATTR_ALL);
  Define(o, "b", Real(2), JS_ATTR_WRITABLE);
  v = Real(3);
  JS_Object_Put(o, &v, "b", true);
  RValue b = Own(o, "b");
  EXPECT_EQ(b.val, 3.0);
  // The flags stay exactly `JS_ATTR_WRITABLE`: the put does not add the enumerable or configurable
  // bits.
  EXPECT_EQ(b.flags, JS_ATTR_WRITABLE);
  Define(o, "c", Real(4), 0);  // read-only
  // `v` still holds 3 here, so an accepted write would have been visible as 3 instead of 4.
  JS_Object_Put(o, &v, "c", false);
  EXPECT_EQ(Own(o, "c").val, 4.0);
}

TEST_F(PropertyTest, DescriptorOfEmptyObjectRedefinesWritableProperty) {
  QJObjectBase* o = Plain();
  Define(o, "x", Real(5), JS_ATTR_ALL);
  Cell descObject(ObjectValue(Plain()));
  RValue desc = g_undefined;
  // A conversion result of 0 means success (the validity test below shows 1 for rejected input).
  // An object with no fields yields a generic descriptor: kind undefined, flags 0.
  ASSERT_EQ(F_JS_ToPropertyDescriptor(&desc, &descObject.v), 0);
  EXPECT_EQ(KindOf(&desc), VALUE_UNDEFINED);
  EXPECT_EQ(desc.flags, 0u);
  // Return codes of `JS_DefineOwnProperty`: 1 accepted, 0 refused silently, 2 refused with throw
  // set. On the configurable x the generic descriptor replaces both value and flags, leaving
  // undefined with flags 0.
  EXPECT_EQ(JS_DefineOwnProperty(o, "x", &desc, false), 1);
  RValue x = Own(o, "x");
  EXPECT_EQ(KindOf(&x), VALUE_UNDEFINED);
  EXPECT_EQ(x.flags, 0u);

  Define(o, "y", Real(3), 0);  // neither configurable nor writable
  // y has flags 0, so redefinition with a generic descriptor is refused. The throw variant returns
  // 2, and the value 3 survives both calls.
  EXPECT_EQ(JS_DefineOwnProperty(o, "y", &desc, false), 0);
  EXPECT_EQ(JS_DefineOwnProperty(o, "y", &desc, true), 2);
  EXPECT_EQ(Own(o, "y").val, 3.0);
}

TEST_F(PropertyTest, RedefiningFixedDataPropertyNeedsTheSameValue) {
  struct Case {
    RValue existing;
    uint32_t existingFlags;
    RValue desc;
    uint32_t descFlags;
    int want;
  } cases[] = {
      {Real(3), 0, Real(3), 0, 1},
      {Real(3), 0, Real(4), 0, 0},
      {Real(NAN), 0, Real(NAN), 0, 1},
      {Real(0.0), 0, Real(-0.0), 0, 0},
      {Real(3), 0, Int32(3), 0, 0},                            // kinds differ
      {Real(3), 0, Real(3), JS_ATTR_WRITABLE, 0},              // cannot become writable
      {Real(3), 0, Real(3), JS_ATTR_CONFIGURABLE, 0},          // cannot become configurable
      {Real(3), 0, Real(3), JS_ATTR_ENUMERABLE, 0},            // cannot become enumerable
      {Real(3), JS_ATTR_ENUMERABLE, Real(3), 0, 1},            // may stop being enumerable
      {Real(3), JS_ATTR_WRITABLE, Real(9), JS_ATTR_WRITABLE, 1},  // writable: any value
  };
  // Without the writable bit, a data property accepts only the same value under SameValue rules.
  // NaN matches NaN, +0 does not match -0, and Real 3 does not match Int32 3. None of the
  // enumerable, writable or configurable bits may be gained, though enumerable may be dropped.
  int i = 0;
  for (Case& c : cases) {
    QJObjectBase* o = Plain();
    Define(o, "x", c.existing, c.existingFlags);
    // The descriptor's attribute bits travel in its own `flags` field, so each case's `descFlags`
    // is written there before the call.
    c.desc.flags = c.descFlags;
    EXPECT_EQ(JS_DefineOwnProperty_Internal(o, "x", &c.desc, false), c.want) << "case " << i;
    // On success the stored flags become the descriptor's flags exactly, e.g. case 8 goes from
    // `JS_ATTR_ENUMERABLE` to 0.
    if (c.want == 1) EXPECT_EQ(Own(o, "x").flags, c.descFlags) << "case " << i;
    ++i;
  }
}

TEST_F(PropertyTest, DataToAccessorKeepsOnlySharedEnumerableAndConfigurableBits) {
  QJObjectBase* o = Plain();
  // The existing bits are CONFIGURABLE|WRITABLE and the descriptor asks for
  // ENUMERABLE|CONFIGURABLE. Only CONFIGURABLE is in both, so that is the single bit the accessor
  // keeps. WRITABLE has no meaning for an accessor.
  Define(o, "x", Real(1), JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE);
  RValue desc = Accessor(Native(GetterSeven), nullptr, JS_ATTR_ENUMERABLE | JS_ATTR_CONFIGURABLE);
  EXPECT_EQ(JS_DefineOwnProperty(o, "x", &desc, false), 1);
  RValue x = Own(o, "x");
  EXPECT_TRUE(JS_IsAccessorRecord(&x));
  EXPECT_EQ(x.flags, JS_ATTR_CONFIGURABLE);
  RValue got;
  // The get goes through the new getter, so `s_calls` reaches 1 and the value is 7.
  F_JS_Object_Get(o, &got, "x");
  EXPECT_EQ(got.val, 7.0);
  EXPECT_EQ(s_calls, 1);
}

TEST_F(PropertyTest, AccessorRedefinedOverAccessor) {
  // A configurable accessor accepts any halves; halves left out keep the old functions.
  QJObjectBase* getter = Native(GetterSeven);
  QJObjectBase* setter = Native(SetterSpy);
  QJObjectBase* o = Plain();
  RValue first = Accessor(getter, setter, JS_ATTR_CONFIGURABLE | JS_ATTR_ENUMERABLE);
  Define(o, "x", first, first.flags);
  // Only the getter half is given, and it is null. The result drops the old getter, keeps the
  // setter, and loses ENUMERABLE because the descriptor lacks it.
  RValue onlyGetter = Accessor(nullptr, nullptr, JS_ATTR_CONFIGURABLE, true, false);
  EXPECT_EQ(JS_DefineOwnProperty(o, "x", &onlyGetter, false), 1);
  RValue x = Own(o, "x");
  EXPECT_EQ(JS_AccessorFunction(&x, 0), nullptr);
  EXPECT_EQ(JS_AccessorFunction(&x, 1), setter);
  EXPECT_EQ(x.flags, JS_ATTR_CONFIGURABLE);

  // Freezing a configurable accessor: the same halves with the configurable bit cleared.
  RValue freeze = Accessor(nullptr, nullptr, 0, false, false);
  EXPECT_EQ(JS_DefineOwnProperty(o, "x", &freeze, true), 1);
  EXPECT_EQ(Own(o, "x").flags, 0u);
  EXPECT_EQ(Code_Error_Occured, false);

  // A fixed accessor rejects another function and accepts the same one.
  RValue other = Accessor(nullptr, Native(GetterSeven), 0, false, true);
  EXPECT_EQ(JS_DefineOwnProperty(o, "x", &other, true), 2);
  RValue same = Accessor(nullptr, setter, 0, false, true);
  EXPECT_EQ(JS_DefineOwnProperty(o, "x", &same, true), 1);
  x = Own(o, "x");
  EXPECT_EQ(JS_AccessorFunction(&x, 1), setter);
}

TEST_F(PropertyTest, AccessorGetAndInheritedSetterCall) {
  QJObjectBase* proto = Plain();
  // The getter half is present but null, so a get through the chain yields undefined and
  // overwrites the 99 in `got`.
  RValue undefinedGetter = Accessor(nullptr, Native(SetterSpy), JS_ATTR_CONFIGURABLE, true, true);
  Define(proto, "x", undefinedGetter, undefinedGetter.flags);
  QJObjectBase* o = Plain(proto);
  RValue got = Real(99);
  F_JS_Object_Get(o, &got, "x");
  EXPECT_EQ(KindOf(&got), VALUE_UNDEFINED);

  RValue v = Real(12);
  // The inherited accessor's setter handles the put. It receives the receiver `o` rather than
  // `proto`, and the argument 12.
  JS_Object_Put(o, &v, "x", true);
  EXPECT_EQ(s_calls, 1);
  EXPECT_EQ(s_self, o);
  EXPECT_EQ(s_lastArg.val, 12.0);
  RValue own = Own(o, "x");
  EXPECT_TRUE(JS_IsUnset(&own)) << "the setter ran instead of a definition on the receiver";
}

TEST_F(PropertyTest, CanPutDepartures) {
  QJObjectBase* proto = Plain();
  RValue getterOnly = Accessor(Native(GetterSeven), nullptr, 0, true, false);
  Define(proto, "acc", getterOnly, 0);
  Define(proto, "data", Real(1), JS_ATTR_WRITABLE);
  Define(proto, "fixed", Real(1), 0);
  QJObjectBase* o = Plain(proto);
  EXPECT_TRUE(JS_CanPut(o, "acc")) << "an inherited accessor answers the object's extensibility";
  EXPECT_FALSE(JS_CanPut(o, "fixed"));
  // Once `o` is not extensible, the inherited getter-only accessor and the absent name both answer
  // false. The inherited writable data property still answers true.
  o->m_flags &= ~QJOBJ_FLAG_EXTENSIBLE;
  EXPECT_TRUE(JS_CanPut(o, "data")) << "an inherited writable property answers true";
  EXPECT_FALSE(JS_CanPut(o, "acc"));
  EXPECT_FALSE(JS_CanPut(o, "absent"));
  EXPECT_FALSE(JS_CanPut(proto, "acc")) << "an own accessor without setter";
}

// An arguments object with element storage of `count` cells holding 10, 11, ...
QJObjectBase* ArgumentsObject(int count) {
  // The object gets class "Arguments" and `JS_Argument_Get` as its own-property lookup, so index
  // names resolve against the element storage.
  QJObjectBase* args = JS_NewOrdinaryObject(nullptr, "Arguments");
  args->m_getOwnProperty = JS_Argument_Get;
  QJObjectBase* storage = QJObjectBase::Alloc(count, VALUE_UNDEFINED, true);
  for (int i = 0; i < count; ++i) {
    storage->m_slots[i] = Real(10 + i);
    // Every element gets `JS_ATTR_ALL`, which is what lets the test below delete and overwrite
    // elements.
    storage->m_slots[i].flags = JS_ATTR_ALL;
  }
  RValue store = ObjectModelTest::ObjectValue(storage);
  // The storage object goes into internal slot 1; `JS_ExistingSlot(args, 1)` reads it back in the
  // test to check its size.
  JS_StoreCell(args, args->InternalGetQJVar(1), &store, 0);
  return args;
}

TEST_F(PropertyTest, ArgumentsElementsDeleteAndPut) {
  QJObjectBase* args = ArgumentsObject(3);
  RValue result;
  // "5" lies beyond the three elements. The delete reports a boolean false, while deleting element
  // "1" reports true and leaves that element reading undefined.
  JS_DeleteProperty(args, &result, "5", false);
  EXPECT_EQ(KindOf(&result), VALUE_BOOL);
  EXPECT_EQ(result.val, 0.0);
  JS_DeleteProperty(args, &result, "1", false);
  EXPECT_EQ(result.val, 1.0);
  RValue one = Real(-1);
  JS_Argument_Get(args, &one, "1");
  EXPECT_EQ(KindOf(&one), VALUE_UNDEFINED);

  // Puts within the storage write the element; beyond it they become a named property.
  Cell text(Str("t"));
  JS_Object_Put(args, &text.v, "0", false);
  Cell zero;
  JS_Argument_Get(args, &zero.v, "0");
  EXPECT_STREQ(JS_TextOf(&zero.v), "t");
  RValue far = Real(8);
  far.flags = JS_ATTR_ALL;
  // Index 7 is past the three-cell storage. The put becomes an ordinary own property named "7"
  // with the given value, and the storage keeps its size.
  JS_Argument_Put(args, &far, "7");
  RValue* storageCell = JS_ExistingSlot(args, 1);
  EXPECT_EQ(storageCell->pObj->m_numSlots, 3u) << "the storage does not grow";
  EXPECT_EQ(Own(args, "7").val, 8.0);

  Define(args, "fixed", Real(1), 0);
  // A strict delete of a non-configurable property answers false and leaves a pending exception.
  // The non-strict one answers false with no exception.
  JS_DeleteProperty(args, &result, "fixed", true);
  EXPECT_EQ(result.val, 0.0);
  EXPECT_EQ(TakePendingException(), "Trying to delete a non-configurable variable in a strict mode script.");
  JS_DeleteProperty(args, &result, "fixed", false);
  EXPECT_EQ(PendingExceptionMessage(), "");
  Define(args, "loose", Real(1), JS_ATTR_CONFIGURABLE);
  JS_DeleteProperty(args, &result, "loose", true);
  EXPECT_EQ(result.val, 1.0);
  RValue loose = Own(args, "loose");
  EXPECT_TRUE(JS_IsUnset(&loose));
}

TEST_F(PropertyTest, ObjectDeleteOnlyAnswers) {
  QJObjectBase* o = Plain();
  Define(o, "fixed", Real(1), 0);
  // Deleting an absent name answers true. A non-configurable name answers false, raising
  // "NoMessage" only when the throw argument is set, and the value stays.
  EXPECT_TRUE(JS_Object_Delete(o, "absent", true));
  EXPECT_FALSE(JS_Object_Delete(o, "fixed", false));
  EXPECT_EQ(PendingExceptionMessage(), "");
  EXPECT_FALSE(JS_Object_Delete(o, "fixed", true));
  EXPECT_EQ(TakePendingException(), "NoMessage");
  EXPECT_EQ(Own(o, "fixed").val, 1.0);
}

TEST_F(PropertyTest, SetArrayEntryGrowsAndFillsSkippedCells) {
  QJObjectBase* storage = QJObjectBase::Alloc(0, VALUE_UNDEFINED, true);
  RValue v = Real(5);
  // Writing index 3 into empty storage grows it to four slots and fills slots 0–2 with undefined.
  // The new entry gets CONFIGURABLE|WRITABLE, without ENUMERABLE.
  SetArrayEntry(storage, 3, &v);
  EXPECT_EQ(storage->m_numSlots, 4u);
  EXPECT_GE(storage->m_capacity, 4u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(KindOf(&storage->m_slots[i]), VALUE_UNDEFINED) << i;
  EXPECT_EQ(storage->m_slots[3].val, 5.0);
  EXPECT_EQ(storage->m_slots[3].flags, JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE);
}

std::multiset<std::string> Names(QJObjectBase* o, uint32_t mask, bool walk) {
  // A multiset is used so that a name the iterator yields twice shows up as a count of two and
  // fails the comparison.
  std::multiset<std::string> names;
  // `mask` and `walk` are passed through unchanged; with `walk` true the iterator also visits the
  // prototype chain.
  QJObject_PropertyNameIterator it(o, mask, walk);
  char const* name = nullptr;
  while (it.Next(&name)) names.insert(name);
  return names;
}

TEST_F(PropertyTest, ForInListsShadowedNamesOnceAndHidesInternalNames) {
  QJObjectBase* proto = Plain();
  Define(proto, "x", Real(1), JS_ATTR_ALL);
  Define(proto, "y", Real(2), JS_ATTR_ALL);
  Define(proto, "hidden", Real(2), 0);
  QJObjectBase* o = Plain(proto);
  Define(o, "x", Real(1), JS_ATTR_ALL);  // the same value as the inherited x
  Define(o, "[[PrimitiveValue]]", Real(3), JS_ATTR_ALL);
  Define(o, "z", Real(4), JS_ATTR_ALL);
  // With the chain walked, x appears once although both `o` and `proto` hold it. "hidden" (flags
  // 0) and "[[PrimitiveValue]]" are left out, the latter despite its `JS_ATTR_ALL`.
  EXPECT_EQ(Names(o, 1, true), (std::multiset<std::string>{"x", "y", "z"}));
  EXPECT_EQ(Names(o, 1, false), (std::multiset<std::string>{"x", "z"}));

  // A non-enumerable own x still hides the inherited one.
  QJObjectBase* p = Plain(proto);
  Define(p, "x", Real(5), 0);
  // The own non-enumerable x is not listed, and it also stops the prototype's enumerable x from
  // being listed, leaving only y.
  EXPECT_EQ(Names(p, 1, true), (std::multiset<std::string>{"y"}));
}

TEST_F(PropertyTest, ForInListsElementsOfArguments) {
  QJObjectBase* args = ArgumentsObject(2);
  // The two elements come from the storage. "length" lacks the enumerable bit and is not listed.
  Define(args, "length", Real(2), JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE);
  EXPECT_EQ(Names(args, 1, false), (std::multiset<std::string>{"0", "1"}));
}

// A native that does nothing; it is used only as a callable object for descriptor fields.
void Callable(RValue&, CInstance*, CInstance*, int, RValue*) {}

TEST_F(PropertyTest, ToPropertyDescriptorValidity) {
  QJObjectBase* f = Native(Callable);
  auto Object = [](std::initializer_list<std::pair<char const*, RValue>> fields) {
    QJObjectBase* o = Plain();
    for (auto const& [name, value] : fields) Define(o, name, value, JS_ATTR_ALL);
    return ObjectValue(o);
  };
  RValue desc = g_undefined;
  RValue number = Real(1);
  // Each of these returns 1: a non-object, value together with get, writable together with set,
  // and a get that is not callable.
  EXPECT_EQ(F_JS_ToPropertyDescriptor(&desc, &number), 1);
  RValue valueAndGet = Object({{"value", Real(1)}, {"get", ObjectValue(f)}});
  EXPECT_EQ(F_JS_ToPropertyDescriptor(&desc, &valueAndGet), 1);
  RValue writableAndSet = Object({{"writable", Bool(false)}, {"set", ObjectValue(f)}});
  EXPECT_EQ(F_JS_ToPropertyDescriptor(&desc, &writableAndSet), 1);
  RValue badGet = Object({{"get", Real(5)}});
  EXPECT_EQ(F_JS_ToPropertyDescriptor(&desc, &badGet), 1);

  // `enumerable` holds Real 1, which converts to true and sets `JS_ATTR_ENUMERABLE`. The missing
  // `configurable` leaves that bit clear.
  RValue accessor = Object({{"get", ObjectValue(f)}, {"set", Undefined()}, {"enumerable", Real(1)}});
  ASSERT_EQ(F_JS_ToPropertyDescriptor(&desc, &accessor), 0);
  EXPECT_TRUE(JS_IsAccessorDescriptor(&desc));
  EXPECT_EQ(desc.flags, JS_ATTR_ENUMERABLE);
  EXPECT_EQ(JS_AccessorFunction(&desc, 0), f);
  RValue* setter = JS_AccessorHalf(desc.pObj, 1);
  ASSERT_NE(setter, nullptr) << "a half given as undefined is set, to null";
  EXPECT_EQ(setter->pObj, nullptr);

  Cell data(Object({{"value", Str("v")}, {"writable", Bool(true)}, {"configurable", Bool(true)}}));
  Cell out;
  ASSERT_EQ(F_JS_ToPropertyDescriptor(&out.v, &data.v), 0);
  EXPECT_TRUE(JS_IsDataDescriptor(&out.v));
  EXPECT_STREQ(JS_TextOf(&out.v), "v");
  // `enumerable` is absent, so only the writable and configurable bits are set.
  EXPECT_EQ(out.v.flags, JS_ATTR_WRITABLE | JS_ATTR_CONFIGURABLE);
  RValue unset = Unset();
  EXPECT_TRUE(JS_IsGenericDescriptor(&unset));
}

TEST_F(PropertyTest, GetFieldOfForeignKindIsFatal) {
  QJObjectBase* o = Plain();
  RValue array = MakeValue(VALUE_ARRAY, 0);
  array.flags = JS_ATTR_ALL;
  // The array value is written straight into the cell, skipping `Define`, so "get" holds a kind
  // the callable check does not handle.
  RValue* cell = o->FindOrAllocValue("get");
  *cell = array;
  RValue value = ObjectValue(o);
  EXPECT_EXIT(
      {
        g_fSuppressErrors = false;
        RValue desc = g_undefined;
        F_JS_ToPropertyDescriptor(&desc, &value);
      },
      testing::ExitedWithCode(1), "unhandled type for JS_IsCallable 2");
  // The parent process still holds the array in `o`'s "get" cell; setting the cell to unset
  // removes it there.
  JS_SetUnset(cell);
}

TEST_F(PropertyTest, FromPropertyDescriptorFields) {
  RValue desc = Real(3);
  desc.flags = JS_ATTR_ENUMERABLE | JS_ATTR_WRITABLE;
  RValue out;
  // The data descriptor becomes a new object of class "Object" with value, writable, enumerable
  // and configurable fields, each stored with `JS_ATTR_ALL`. Configurable is false because the
  // descriptor lacks that bit.
  F_JS_FromPropertyDescriptor(&out, &desc);
  ASSERT_EQ(KindOf(&out), VALUE_OBJECT);
  struct Field {
    char const* name;
    uint32_t kind;
    double value;
  } fields[] = {{"value", VALUE_REAL, 3}, {"writable", VALUE_BOOL, 1}, {"enumerable", VALUE_BOOL, 1},
                {"configurable", VALUE_BOOL, 0}};
  for (Field const& f : fields) {
    RValue v = Own(out.pObj, f.name);
    EXPECT_EQ(KindOf(&v), f.kind) << f.name;
    EXPECT_EQ(v.val, f.value) << f.name;
    EXPECT_EQ(v.flags, JS_ATTR_ALL) << f.name;
  }
  EXPECT_EQ(out.pObj->m_pClassName, std::string("Object"));
  RValue undefined = Undefined(), none;
  // An undefined descriptor converts to undefined rather than to an object.
  F_JS_FromPropertyDescriptor(&none, &undefined);
  EXPECT_EQ(KindOf(&none), VALUE_UNDEFINED);

  RValue accessor = Accessor(Native(Callable), nullptr, JS_ATTR_CONFIGURABLE, true, false);
  // The accessor's getter half becomes an object-valued "get". The absent setter half becomes an
  // undefined "set".
  F_JS_FromPropertyDescriptor(&out, &accessor);
  RValue get = Own(out.pObj, "get"), set = Own(out.pObj, "set"), configurable = Own(out.pObj, "configurable");
  EXPECT_EQ(KindOf(&get), VALUE_OBJECT);
  EXPECT_EQ(KindOf(&set), VALUE_UNDEFINED);
  EXPECT_EQ(configurable.val, 1.0);
}

}  // namespace
