// Array objects: the element store and its hooks, the generic methods on Arrays and on plain objects, the
// element-store methods with their callbacks, and the quicksort's exact compare order.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "script/js_array.h"
#include "script/js_call.h"
#include "script/standard_objects_fixture.h"

namespace {

class ArrayMethodsTest : public StandardObjectsTest {
 protected:
  // An array literal: the @@NewArray@@ intrinsic over the values.
  static QJObjectBase* Literal(std::vector<RValue> values) {
    RValue result = Undefined();
    F_JSNewArray(result, nullptr, nullptr, static_cast<int>(values.size()), values.data());
    for (RValue& v : values) FREE_RValue(&v);
    return JS_ObjectOf(&result);
  }

  // Array.prototype.<method> called on self.
  static RValue Method(QJObjectBase* self, char const* method, std::vector<RValue> args = {}) {
    return Call(self, (std::string("Array.prototype.") + method).c_str(), std::move(args));
  }

  // The cells of an Array's element store: reals as %g, strings quoted, "u" undefined, "_" unset.
  static std::string Cells(QJObjectBase* array) {
    QJObjectBase* storage = JS_ArrayStorage(array);
    if (storage == nullptr) return "<not an Array>";
    std::string text;
    for (uint32_t i = 0; i < storage->m_numSlots; ++i) {
      RValue const& c = storage->m_slots[i];
      if (i > 0) text += ",";
      char number[32];
      switch (KindOf(&c)) {
        case VALUE_UNSET: text += "_"; break;
        case VALUE_UNDEFINED: text += "u"; break;
        case VALUE_STRING: text += std::string("'") + JS_TextOf(&c) + "'"; break;
        case VALUE_BOOL: text += c.val != 0 ? "t" : "f"; break;
        case VALUE_REAL:
          std::snprintf(number, sizeof number, "%g", c.val);
          text += number;
          break;
        default: text += "<kind " + std::to_string(KindOf(&c)) + ">";
      }
    }
    return text;
  }
  static std::string Cells(RValue v) { return Cells(JS_ObjectOf(&v)); }

  static double Length(QJObjectBase* obj) {
    RValue v = Undefined();
    F_JS_Object_Get(obj, &v, "length");
    return v.val;
  }

  // Callbacks: record each call's arguments as text and answer from a script of results.
  static inline std::vector<std::string> s_log;
  static inline int s_throwOnCall = 0;

  static std::string Show(RValue const& v) {
    if (KindOf(&v) == VALUE_REAL) {
      char number[32];
      std::snprintf(number, sizeof number, "%g", v.val);
      return number;
    }
    if (KindOf(&v) == VALUE_STRING) return JS_TextOf(&v);
    return KindOf(&v) == VALUE_UNDEFINED ? "u" : "?";
  }

  // compare(a, b) = a - b, logged as "(a,b)"; throws on the call numbered s_throwOnCall.
  static void Subtract(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    s_log.push_back("(" + Show(args[0]) + "," + Show(args[1]) + ")");
    if (static_cast<int>(s_log.size()) == s_throwOnCall) {
      RValue thrown = Str("stop");
      JS_ThrowValue(&thrown);
      FREE_RValue(&thrown);
      return;
    }
    result = Real(args[0].val - args[1].val);
    (void)argc;
  }
  static inline double s_constant = 0;
  static void Constant(RValue& result, CInstance*, CInstance*, int, RValue*) { result = Real(s_constant); }

  // A callback answering ToBoolean of element > 1 and logging the index; the sum for reduce.
  static void AboveOne(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    s_log.push_back(Show(args[1]));
    JS_SetBool(&result, KindOf(&args[0]) == VALUE_REAL && args[0].val > 1);
  }
  static void Sum(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    s_log.push_back(Show(args[2]));
    result = Real(args[0].val + args[1].val);
  }

  void SetUp() override {
    StandardObjectsTest::SetUp();
    s_log.clear();
    s_throwOnCall = 0;
  }
};

TEST_F(ArrayMethodsTest, PushPopAndLength) {
  QJObjectBase* a = Literal({Real(1), Real(2)});
  EXPECT_EQ(Method(a, "push", {Real(3)}).val, 3.0);
  EXPECT_EQ(Cells(a), "1,2,3");
  QJObjectBase* empty = Literal({});
  EXPECT_EQ(Method(empty, "push", {Real(1), Real(2)}).val, 2.0);
  EXPECT_EQ(Length(empty), 2.0);
  EXPECT_EQ(Method(a, "pop").val, 3.0);
  EXPECT_EQ(Cells(a), "1,2");
  RValue popped = Method(Literal({}), "pop");
  EXPECT_EQ(KindOf(&popped), VALUE_UNDEFINED);

  // Shortening through "length" releases the tail; reads past the count are undefined.
  QJObjectBase* b = Literal({Real(1), Real(2), Real(3)});
  RValue one = Real(1);
  JS_Object_Put(b, &one, "length", true);
  EXPECT_EQ(Cells(b), "1");
  RValue holder = ObjectValue(b), key = Real(2), read = Undefined();
  EXPECT_EQ(JSArrayGet(&holder, &key, &read), 1);
  EXPECT_EQ(KindOf(&read), VALUE_UNDEFINED);
  // Lengthening adds undefined cells, which the callback methods visit.
  RValue three = Real(3);
  JS_Object_Put(b, &three, "length", true);
  EXPECT_EQ(Cells(b), "1,u,u");
  Method(b, "forEach", {ObjectValue(Native(AboveOne))});
  EXPECT_EQ(s_log, (std::vector<std::string>{"0", "1", "2"}));

  // A generic object: push puts at "length" and updates it.
  QJObjectBase* o = Plain(g_QJJSStandardBuiltInObjectPrototype);
  EXPECT_EQ(Method(o, "push", {Str("x"), Str("y")}).val, 2.0);
  EXPECT_EQ(Text(Method(o, "join")), "x,y");
  EXPECT_EQ(Text(Method(o, "pop")), "y");
  EXPECT_EQ(Length(o), 1.0);
}

TEST_F(ArrayMethodsTest, ElementReadsAndTheStoreMends) {
  QJObjectBase* a = Literal({Real(0), Real(1), Real(2), Real(3), Real(4), Real(5), Real(6), Real(7)});
  RValue holder = ObjectValue(a);
  struct {
    RValue key;
    double want;
  } reads[] = {{Str("007"), 7}, {Str(""), 0}, {Real(2.9), 2}};
  for (auto& r : reads) {
    RValue out = Undefined();
    EXPECT_EQ(JSArrayGet(&holder, &r.key, &out), 1);
    EXPECT_EQ(out.val, r.want);
    FREE_RValue(&r.key);
  }
  // Another object's missing property reads nothing and leaves undefined, not 0.
  RValue plain = ObjectValue(Plain()), key = Str("missing"), out = Real(5);
  EXPECT_EQ(JSArrayGet(&plain, &key, &out), 0);
  EXPECT_EQ(KindOf(&out), VALUE_UNDEFINED);
  FREE_RValue(&key);

  // Literal cells carry every attribute; the first slot's object names the array as its constructor.
  EXPECT_EQ(JS_ArrayStorage(a)->m_slots[0].flags, 7u);
  RValue* first = JS_ExistingSlot(a, 0);
  ASSERT_NE(first, nullptr);
  RValue constructor = Own(JS_ObjectOf(first), "constructor");
  EXPECT_EQ(JS_ObjectOf(&constructor), a);
  EXPECT_EQ(constructor.flags, 6u);

  // delete keeps the count and leaves an undefined cell.
  RValue deleted = Undefined();
  JS_FindDeletePropertyHook(a)(a, &deleted, "1", false);
  EXPECT_EQ(Length(a), 8.0);
  EXPECT_EQ(Cells(a), "0,u,2,3,4,5,6,7");
}

TEST_F(ArrayMethodsTest, JoinConcatAndSearch) {
  EXPECT_EQ(Text(Method(Literal({Real(1), Real(2), Real(3)}), "join", {Undefined()})), "1undefined2undefined3");
  EXPECT_EQ(Text(Method(Literal({Real(1), MakeValue(VALUE_NULL, 0), Real(3)}), "join")), "1,,3");
  EXPECT_EQ(Text(Method(Literal({}), "join")), "");
  EXPECT_EQ(Text(Method(Literal({Str("a"), Real(2)}), "toString")), "a,2");
  // The separator is left out directly after an absent element of a generic object.
  QJObjectBase* o = Plain(g_QJJSStandardBuiltInObjectPrototype);
  Define(o, "length", Real(3), 7);
  Define(o, "0", Str("a"), 7);
  Define(o, "2", Str("c"), 7);
  EXPECT_EQ(Text(Method(o, "join")), "a,c");

  // Numbers given to concat become strings; holes in a concatenated Array close up.
  QJObjectBase* skipped = Literal({Real(3)});
  RValue five = Real(5);
  JS_Object_Put(skipped, &five, "2", true);  // cell 1, skipped over, becomes undefined and is present
  RValue made = New("Array", {Real(2)});   // two unset cells
  QJObjectBase* sparse = JS_ObjectOf(&made);
  EXPECT_EQ(Cells(Method(Literal({Real(1)}), "concat", {Real(2), ObjectValue(Literal({Real(3), Real(4)}))})),
            "1,'2',3,4");
  EXPECT_EQ(Cells(Method(Literal({}), "concat", {ObjectValue(sparse), ObjectValue(skipped)})), "3,u,5");

  QJObjectBase* a = Literal({Real(5), Real(6), Real(7)});
  struct {
    char const* method;
    std::vector<RValue> args;
    double want;
  } searches[] = {{"indexOf", {Real(6)}, 1},          {"lastIndexOf", {Real(5), Real(-1)}, -1},
                  {"indexOf", {Real(5), Real(-1)}, -1}, {"indexOf", {Real(7), Real(-1)}, 2},
                  {"lastIndexOf", {Real(7), Real(9)}, 2}, {"indexOf", {Str("6")}, -1},
                  {"indexOf", {}, -1}};
  for (auto& s : searches) EXPECT_EQ(Method(a, s.method, s.args).val, s.want) << s.method << " " << &s - searches;
  EXPECT_EQ(Method(Literal({}), "indexOf", {Real(1)}).val, -1.0);
}

TEST_F(ArrayMethodsTest, GenericReshaping) {
  QJObjectBase* a = Literal({Real(1), Real(2), Real(3), Real(4), Real(5)});
  EXPECT_EQ(Cells(Method(a, "slice", {Real(1), Real(-1)})), "2,3,4");
  EXPECT_EQ(Cells(Method(a, "slice", {Real(-2)})), "4,5");
  EXPECT_EQ(Cells(Method(a, "splice", {Real(1), Real(2)})), "2,3");
  EXPECT_EQ(Cells(a), "1,4,5");
  EXPECT_EQ(Cells(Method(a, "splice", {Real(1), Real(0), Str("a"), Str("b")})), "");
  EXPECT_EQ(Cells(a), "1,'a','b',4,5");
  EXPECT_EQ(Cells(Method(a, "splice", {Real(-2), Real(9), Str("z")})), "4,5");
  EXPECT_EQ(Cells(a), "1,'a','b','z'");
  Method(a, "reverse");
  EXPECT_EQ(Cells(a), "'z','b','a',1");
  EXPECT_EQ(Text(Method(a, "shift")), "z");
  EXPECT_EQ(Cells(a), "'b','a',1");
  EXPECT_EQ(Method(a, "unshift", {Real(8), Real(9)}).val, 5.0);
  EXPECT_EQ(Cells(a), "8,9,'b','a',1");
  EXPECT_EQ(Method(a, "unshift").val, 5.0);

  // A generic object's "length" beyond what an element store holds is refused before any walk.
  QJObjectBase* huge = Plain(g_QJJSStandardBuiltInObjectPrototype);
  Define(huge, "length", Real(4294967295.0), 7);
  for (char const* method : {"join", "reverse", "shift", "slice", "splice"}) {
    Method(huge, method);
    EXPECT_EQ(Thrown().rfind("RangeError: ", 0), 0u) << method;
  }
}

TEST_F(ArrayMethodsTest, CallbackMethods) {
  // The hole at 1 (an Array of length 3 with two stores) is skipped; the undefined cell at 3 is visited.
  auto sample = [] {
    RValue made = New("Array", {Real(3)});
    QJObjectBase* a = JS_ObjectOf(&made);
    RValue two = Real(2), three = Real(3), undefined = Undefined();
    JS_Object_Put(a, &two, "0", true);
    JS_Object_Put(a, &three, "2", true);
    JS_Object_Put(a, &undefined, "3", true);
    return a;
  };
  QJObjectBase* a = sample();
  EXPECT_EQ(Cells(a), "2,_,3,u");
  RValue mapped = Method(a, "map", {ObjectValue(Native(AboveOne))});
  EXPECT_EQ(Cells(mapped), "t,_,t,f") << "map leaves the hole unset";
  EXPECT_EQ(s_log, (std::vector<std::string>{"0", "2", "3"}));
  EXPECT_EQ(Cells(Method(a, "filter", {ObjectValue(Native(AboveOne))})), "2,3");
  EXPECT_EQ(KindOf(&(mapped = Method(a, "every", {ObjectValue(Native(AboveOne))}))), VALUE_BOOL);
  EXPECT_EQ(mapped.val, 0.0);
  EXPECT_EQ(Method(a, "some", {ObjectValue(Native(AboveOne))}).val, 1.0);
  EXPECT_EQ(Method(Literal({}), "every", {ObjectValue(Native(AboveOne))}).val, 1.0);

  s_log.clear();
  EXPECT_EQ(Method(Literal({}), "reduce", {ObjectValue(Native(Sum)), Real(0)}).val, 0.0);
  EXPECT_TRUE(s_log.empty());
  EXPECT_EQ(Method(Literal({Real(1), Real(2), Real(3)}), "reduce", {ObjectValue(Native(Sum))}).val, 6.0);
  EXPECT_EQ(s_log, (std::vector<std::string>{"1", "2"}));
  s_log.clear();
  EXPECT_EQ(Method(Literal({Real(1), Real(2), Real(3)}), "reduceRight", {ObjectValue(Native(Sum))}).val, 6.0);
  EXPECT_EQ(s_log, (std::vector<std::string>{"1", "0"}));
  Method(Literal({}), "reduce", {ObjectValue(Native(Sum))});
  EXPECT_EQ(Thrown(), "TypeError: NoMessage");

  // Each method's two messages: a callback that is no method object, and one with nothing to run.
  QJObjectBase* nothingToRun = Native(nullptr);
  for (char const* method : {"every", "some", "forEach", "map", "filter", "reduce", "reduceRight"}) {
    Method(sample(), method, {Real(1)});
    EXPECT_EQ(Thrown(), std::string("TypeError: Could not call comparison function from Array.prototype.") + method);
    Method(sample(), method, {ObjectValue(nothingToRun)});
    EXPECT_EQ(Thrown(), std::string("TypeError: Type error occurred in function called by Array.prototype.") + method);
  }
  // The element-store methods need an Array.
  Method(Plain(g_QJJSStandardBuiltInObjectPrototype), "forEach", {ObjectValue(Native(Sum))});
  EXPECT_EQ(Thrown(), "TypeError: NoMessage");
}

// A callback that empties the array it is walking (its third argument, or the sort's target).
inline QJObjectBase* s_target = nullptr;
void EmptyTarget(RValue& result, CInstance*, CInstance*, int, RValue*) {
  RValue zero;
  JS_SetReal(&zero, 0);
  JS_Object_Put(s_target, &zero, "length", true);
  JS_SetReal(&result, -1);
}

TEST_F(ArrayMethodsTest, CallbacksThatEmptyTheArrayEndTheWalk) {
  for (char const* method : {"forEach", "map", "filter", "every", "some", "reduce", "reduceRight", "sort"}) {
    s_target = Literal({Str("a"), Str("b"), Str("c"), Str("d"), Str("e")});
    Method(s_target, method, {ObjectValue(Native(EmptyTarget))});
    EXPECT_EQ(Thrown(), "") << method;
    EXPECT_EQ(Cells(s_target), "") << method << " read or wrote nothing past the emptied store";
  }
  // reduce skips holes as the walks do.
  RValue made = New("Array", {Real(3)});
  QJObjectBase* holes = JS_ObjectOf(&made);
  RValue two = Real(2);
  JS_Object_Put(holes, &two, "2", true);
  EXPECT_EQ(Method(holes, "reduce", {ObjectValue(Native(Sum)), Real(1)}).val, 3.0);
  EXPECT_EQ(s_log, (std::vector<std::string>{"2"}));
}

TEST_F(ArrayMethodsTest, DefaultSortOrdersTextsWithUndefinedLast) {
  struct {
    std::vector<RValue> cells;
    char const* want;
  } cases[] = {{{Str("b"), Undefined(), Str("a")}, "'a','b',u"},
               {{Real(10), Real(9), Real(1)}, "1,10,9"},
               {{}, ""}};
  for (auto& c : cases) {
    QJObjectBase* a = Literal(c.cells);
    RValue sorted = Method(a, "sort");
    EXPECT_EQ(JS_ObjectOf(&sorted), a);
    EXPECT_EQ(Cells(a), c.want);
  }
  EXPECT_EQ(Thrown(), "");
}

TEST_F(ArrayMethodsTest, QuicksortCompareOrderAndAbort) {
  QJObjectBase* a = Literal({Real(3), Real(1), Real(2)});
  Method(a, "sort", {ObjectValue(Native(Subtract))});
  EXPECT_EQ(s_log, (std::vector<std::string>{"(3,1)", "(2,1)", "(2,3)"}));
  EXPECT_EQ(Cells(a), "1,2,3");

  // Thrown on the second compare: the middle cell was already moved to the front, nothing after it.
  s_log.clear();
  s_throwOnCall = 2;
  QJObjectBase* b = Literal({Real(3), Real(1), Real(2)});
  Method(b, "sort", {ObjectValue(Native(Subtract))});
  EXPECT_EQ(s_log.size(), 2u);
  EXPECT_EQ(PendingExceptionMessage().empty(), false);
  JS_ClearException();
  EXPECT_EQ(Cells(b), "1,3,2");

  // Fractions truncate toward zero: 0.5 and -0.5 order like 0, unlike -1.
  std::string orders[4];
  double results[4] = {0, 0.5, -0.5, -1};
  for (int i = 0; i < 4; ++i) {
    s_constant = results[i];
    QJObjectBase* c = Literal({Real(3), Real(1), Real(2), Real(5), Real(4)});
    Method(c, "sort", {ObjectValue(Native(Constant))});
    orders[i] = Cells(c);
  }
  EXPECT_EQ(orders[1], orders[0]);
  EXPECT_EQ(orders[2], orders[0]);
  EXPECT_NE(orders[3], orders[0]);
}

TEST_F(ArrayMethodsTest, ComparatorsThatAreNoMethodRaiseTypeErrorOnly) {
  RValue nativeArray = Undefined();
  RValue one = Real(1);
  SET_RValue(&nativeArray, &one, 0);
  std::vector<RValue> kinds = {Real(1),         Str("f"),  Undefined(),        MakeValue(VALUE_NULL, 0),
                               Int32(1),        Bool(true), MakeValue(VALUE_VEC44, 0), MakeValue(VALUE_VEC3, 0),
                               MakeValue(VALUE_VEC4, 0), MakeValue(VALUE_PTR, 0), Int64(1), nativeArray,
                               MakeValue(VALUE_ACCESSOR, 0)};
  for (RValue& kind : kinds) {
    QJObjectBase* a = Literal({Real(2), Real(1)});
    Method(a, "sort", {kind});
    EXPECT_EQ(Thrown(), "TypeError: Could not call comparison function from Array.prototype.sort")
        << "kind " << KindOf(&kind);
    EXPECT_EQ(Cells(a), "2,1");
  }
  EXPECT_FALSE(Code_Error_Occured) << "no comparator kind ends the game";
}

TEST_F(ArrayMethodsTest, IsArray) {
  QJObjectBase* lengthOnly = Plain(g_QJJSStandardBuiltInObjectPrototype);
  Define(lengthOnly, "length", Real(0), 7);
  EXPECT_EQ(Call(At("Array"), "Array.isArray", {ObjectValue(Literal({}))}).val, 1.0);
  EXPECT_EQ(Call(At("Array"), "Array.isArray", {ObjectValue(lengthOnly)}).val, 0.0);
  EXPECT_EQ(Call(At("Array"), "Array.isArray", {}).val, 0.0);
}

}  // namespace
