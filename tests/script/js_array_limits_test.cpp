// Array objects and Function.prototype.apply under lengths and indices from a script that the element
// storage cannot hold or that lie beyond int32, and for-in over long prototype chains.
#include <cmath>
#include <string>
#include <vector>

#include "script/js_array.h"
#include "script/js_function.h"
#include "script/js_property_iterator.h"
#include "script/object_model_fixture.h"

namespace {

class ArrayLimitsTest : public ObjectModelTest {
 protected:
  // The "name" of the pending error object ("" when none is pending).
  static std::string PendingErrorName() {
    if (!g_fDoExceptionUnwind && !g_fThrownExceptionUnwinding) return "";
    if (KindOf(&g_exceptionVar) != VALUE_OBJECT) return "<not an object>";
    RValue name;
    JS_GetProperty(g_exceptionVar.pObj, &name, "name");
    return KindOf(&name) == VALUE_STRING ? name.pRefString->m_thing : "<no name>";
  }

  // Expects a pending RangeError whose message names `length`, and clears it.
  static void ExpectRangeErrorNaming(char const* length) {
    EXPECT_EQ(PendingErrorName(), "RangeError");
    const std::string message = TakePendingException();
    EXPECT_NE(message.find(length), std::string::npos) << message;
  }

  // [1, 2] made by the Array constructor.
  static QJObjectBase* TwoElements() {
    RValue result = Undefined();
    RValue args[2] = {Real(1), Real(2)};
    F_JSArrayCall(result, nullptr, nullptr, 2, args);
    return result.pObj;
  }

  static RValue Get(QJObjectBase* obj, char const* name) {
    RValue v;
    F_JS_Object_Get(obj, &v, name);
    return v;
  }

  static void ExpectStillOneTwo(QJObjectBase* array) {
    EXPECT_EQ(Get(array, "length").val, 2.0);
    EXPECT_EQ(Get(array, "0").val, 1.0);
    EXPECT_EQ(Get(array, "1").val, 2.0);
  }
};

TEST_F(ArrayLimitsTest, ConstructorLengthsTheStorageCannotHoldRaiseRangeErrorAndMakeNothing) {
  const struct {
    double length;
    char const* text;
  } cases[] = {{3000000000.0, "3000000000"},
               {4294967295.0, "4294967295"},
               {static_cast<double>(JS_ARRAY_MAX_LENGTH) + 1, "67108865"}};
  for (const auto& c : cases) {
    RValue result = Undefined();
    RValue length = Real(c.length);
    F_JSArrayCall(result, nullptr, nullptr, 1, &length);
    EXPECT_EQ(KindOf(&result), VALUE_UNDEFINED) << c.text;
    ExpectRangeErrorNaming(c.text);
  }
  // Lengths that are no array length at all keep their plain RangeError.
  RValue result = Undefined();
  RValue tooLong = Real(4294967296.0);
  F_JSArrayCall(result, nullptr, nullptr, 1, &tooLong);
  EXPECT_EQ(TakePendingException(), "NoMessage");
  RValue small = Real(3);
  F_JSArrayCall(result, nullptr, nullptr, 1, &small);
  EXPECT_EQ(PendingExceptionMessage(), "");
  EXPECT_EQ(Get(result.pObj, "length").val, 3.0);
}

TEST_F(ArrayLimitsTest, LengthsAndIndicesBeyondTheStorageLeaveTheArrayAsItWas) {
  QJObjectBase* array = TwoElements();
  const struct {
    char const* name;
    double value;
    char const* named;  // the length the error names
  } cases[] = {
      {"length", 4294967295.0, "4294967295"},
      {"length", static_cast<double>(JS_ARRAY_MAX_LENGTH) + 1, "67108865"},
      {"2147483647", 1, "2147483648"},
      {"67108864", 1, "67108865"},
  };
  for (const auto& c : cases) {
    RValue value = Real(c.value);
    JS_Object_Put(array, &value, c.name, false);
    ExpectRangeErrorNaming(c.named);
    ExpectStillOneTwo(array);
  }
  // Shrinking and growing within the storage still work.
  RValue three = Real(3);
  JS_Object_Put(array, &three, "length", false);
  EXPECT_EQ(PendingExceptionMessage(), "");
  EXPECT_EQ(Get(array, "length").val, 3.0);
  EXPECT_EQ(KindOf(&array->InternalGetQJVar(1)->pObj->m_slots[2]), VALUE_UNDEFINED);
}

TEST_F(ArrayLimitsTest, IndicesAboveInt32AreNamedPropertiesThatReadBack) {
  QJObjectBase* array = TwoElements();
  RValue five = Real(5);
  JS_Object_Put(array, &five, "3000000000", false);
  EXPECT_EQ(PendingExceptionMessage(), "");
  EXPECT_EQ(Get(array, "3000000000").val, 5.0);
  EXPECT_TRUE(JS_HasProperty(array, "3000000000"));
  EXPECT_EQ(Get(array, "length").val, 2.0);
  // The element reading of small indices is unchanged, and an absent large index stays absent.
  EXPECT_EQ(Get(array, "1").val, 2.0);
  EXPECT_FALSE(JS_HasProperty(array, "4000000000"));
  EXPECT_FALSE(JS_HasProperty(array, "2"));
}

void CountCall(RValue&, CInstance*, CInstance*, int, RValue*) { ++ObjectModelTest::s_calls; }

TEST_F(ArrayLimitsTest, ApplyWithMoreArgumentsThanACallCarriesRaisesRangeErrorWithoutCalling) {
  QJObjectBase* f = Native(CountCall);
  const struct {
    double length;
    char const* text;
  } cases[] = {{2147483648.0, "2147483648"}, {3e9, "3000000000"}, {1e10, "10000000000"}, {65536, "65536"},
               {HUGE_VAL, "inf"}};
  for (const auto& c : cases) {
    QJObjectBase* list = Plain();
    Define(list, "length", Real(c.length), JS_ATTR_ALL);
    RValue args[2] = {Undefined(), ObjectValue(list)};
    RValue result = Undefined();
    JS_Function_prototype_apply(result, reinterpret_cast<CInstance*>(f), nullptr, 2, args);
    ExpectRangeErrorNaming(c.text);
    EXPECT_EQ(s_calls, 0) << c.text;
  }
}

TEST_F(ArrayLimitsTest, ForInOverAHundredThousandLevelChainListsNamesInOrder) {
  constexpr int kLevels = 100000;
  // levels[0] is the object the walk starts at; each level's prototype is the next one.
  std::vector<QJObjectBase*> levels(kLevels);
  levels[kLevels - 1] = Plain();
  for (int i = kLevels - 2; i >= 0; --i) levels[static_cast<size_t>(i)] = Plain(levels[static_cast<size_t>(i) + 1]);
  Define(levels[0], "a", Real(1), JS_ATTR_ALL);
  Define(levels[1], "b", Real(2), JS_ATTR_ALL);
  Define(levels[kLevels / 2], "c", Real(3), JS_ATTR_ALL);
  Define(levels[kLevels - 1], "a", Real(4), JS_ATTR_ALL);  // hidden by the nearer "a"
  Define(levels[kLevels - 1], "d", Real(5), JS_ATTR_ALL);
  std::vector<std::string> names;
  {
    QJObject_PropertyNameIterator it(levels[0], 1, true);
    char const* name = nullptr;
    while (it.Next(&name)) names.emplace_back(name);
    EXPECT_FALSE(it.Next(&name)) << "an exhausted walk stays exhausted";
  }
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "d"}));
  // An iterator dropped half-way through the chain is released without recursion.
  QJObject_PropertyNameIterator partial(levels[0], 1, true);
  char const* name = nullptr;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(partial.Next(&name));
  EXPECT_STREQ(name, "c");
}

}  // namespace
