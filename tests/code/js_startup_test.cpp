// The object model's start-up: Function, the global object and its functions, tw, Object and its functions,
// the standard objects and the intrinsics.
#include <cmath>

#include "code/constant.h"
#include "code/js_startup.h"
#include "code/random.h"
#include "code/vm_fixture.h"
#include "script/js_array.h"
#include "script/js_global.h"
#include "script/js_object_functions.h"
#include "script/js_property.h"
#include "script/js_standard_objects.h"
#include "script/js_value.h"
#include "script/script_ref.h"

namespace {

// The fixture leaves errors suppressed, so a raise ends in a pending exception that tests read
// back with TakePendingException. The scope head and a global object with 8 slots exist before any
// INITIALIZE_JavaScript call. TearDown resets the standard objects and constants so that no test
// inherits another's globals.
class JSStartupTest : public VMTest {
 protected:
  void SetUp() override {
    VMTest::SetUp();
    VM::Init();
    g_fSuppressErrors = true;  // raises outside a handler end in a recorded error, the exception pending
    g_pScopeHead = m_other;
    // The object model's global object keeps its properties in a slot map.
    g_pGlobal = QJObjectBase::Alloc(8, VALUE_UNSET, false);
  }
  void TearDown() override {
    JS_ResetStandardObjects();
    g_pScopeHead = nullptr;
    FINALIZE_Code_Constant();
    VMTest::TearDown();
  }
  // Returns whatever JS_GetProperty reports for the name on the global object; an absent name
  // gives the value JS_GetProperty leaves.
  static RValue Global(char const* name) {
    RValue v;
    JS_GetProperty(g_pGlobal, &v, name);
    return v;
  }
  // Looks up the named function and calls it with the global object as this, starting from an
  // undefined result. It then frees every argument, so callers can pass freshly made strings
  // inline without leaking them.
  static RValue CallGlobal(char const* name, std::vector<RValue> args) {
    RValue fn = Global(name);
    RValue result = Undefined();
    Call_RValue(g_pGlobal, &result, &fn, static_cast<int>(args.size()), args.data());
    for (RValue& a : args) FREE_RValue(&a);
    return result;
  }
  // Calls the Object function of this name directly, with self cast to the instance pointer.
  // Unlike CallGlobal, it leaves the arguments unfreed.
  static RValue CallObject(char const* name, QJObjectBase* self, std::vector<RValue> args) {
    RValue result = Undefined();
    JS_ObjectFunction(name)(result, reinterpret_cast<CInstance*>(self), nullptr, static_cast<int>(args.size()),
                            args.data());
    return result;
  }
  // Reads "length" through the object getter and returns only its real part.
  static double Length(QJObjectBase* array) {
    RValue length;
    F_JS_Object_Get(array, &length, "length");
    return length.val;
  }
};

// A built-in variable getter that writes 90 and reports success. It is registered as "room" so
// that reads of tw.room can be seen going through it.
bool PointDirection(CInstance*, int, RValue* out) {
  *out = Real(90);
  return true;
}

// Does nothing. It serves both as a registered built-in routine and as the getter and setter of an
// accessor.
void Nothing(RValue&, CInstance*, CInstance*, int, RValue*) {}

// parseInt accepts leading spaces, a sign and a 0x prefix, so "  -0x1A" gives -26. It reads "08"
// as decimal 8, gives NaN for radix 37 and for the empty string, and wraps 4294967297 to 1.
// parseFloat stops at the first character that cannot continue a number. It gives NaN, not
// Infinity, for 1e400, and it accepts the literal "Infinity".
TEST_F(JSStartupTest, GlobalFunctions) {
  INITIALIZE_JavaScript();
  struct Case {
    char const* function;
    std::vector<RValue> args;
    double want;  // NAN: NaN
  } cases[] = {{"parseInt", {Str("  -0x1A")}, -26},   {"parseInt", {Str("08")}, 8},
               {"parseInt", {Str("z"), Real(37)}, NAN}, {"parseInt", {Str("4294967297")}, 1},
               {"parseInt", {Str("")}, NAN},           {"parseInt", {Str("ff"), Real(16)}, 255},
               {"parseFloat", {Str("  3.5abc")}, 3.5}, {"parseFloat", {Str("1e400")}, NAN},
               {"parseFloat", {Str("Infinity")}, INFINITY}, {"parseFloat", {Str(".x")}, NAN}};
  for (Case& c : cases) {
    RValue r = CallGlobal(c.function, c.args);
    if (std::isnan(c.want))
      EXPECT_TRUE(std::isnan(r.val)) << c.function;
    else
      EXPECT_EQ(r.val, c.want) << c.function;
  }
  // Both functions convert their string arguments, and each returns the real 1.0 for true.
  EXPECT_EQ(CallGlobal("isNaN", {Str("abc")}).val, 1.0);
  EXPECT_EQ(CallGlobal("isFinite", {Str("12")}).val, 1.0);
  // decodeURI raises instead of returning, which leaves the message "unimplemented function"
  // pending.
  CallGlobal("decodeURI", {Str("x")});
  EXPECT_EQ(TakePendingException(), "unimplemented function");
  // Calling Function.prototype with no arguments overwrites the preset 1 with undefined.
  RValue prototypeResult = Real(1);
  Call_ScriptRef(g_pGlobal, &prototypeResult, JS_Standard_Builtin_Function_Prototype, 0, nullptr);
  EXPECT_EQ(KindOf(&prototypeResult), VALUE_UNDEFINED) << "Function.prototype() is undefined";
  // F_JSNew receives the constructor followed by its arguments. Because the call bypasses
  // CallGlobal, the text is freed by hand.
  RValue function = Global("Function"), made = Undefined(), text = Str("a");
  RValue newArgs[2] = {function, text};
  F_JSNew(made, nullptr, nullptr, 2, newArgs);
  EXPECT_EQ(KindOf(&made), VALUE_UNDEFINED) << "new Function makes nothing";
  FREE_RValue(&text);
  // The global object has no prototype, and Function.prototype chains to Object.prototype. The
  // global NaN carries flags 0.
  EXPECT_EQ(g_pGlobal->m_pPrototype, nullptr);
  EXPECT_EQ(JS_Standard_Builtin_Function_Prototype->m_pPrototype, g_QJJSStandardBuiltInObjectPrototype);
  RValue nan = Global("NaN");
  EXPECT_TRUE(std::isnan(nan.val));
  EXPECT_EQ(nan.flags, 0u);
}

// parseInt keeps its 32-bit signed wrap for texts beyond int32 on purpose: scripts rely on it.
TEST_F(JSStartupTest, ParseIntWrapsLargeNumbersToSigned32BitsOnPurpose) {
  // 3000000000 - 4294967296 = -1294967296, and 2147483648 wraps to -2147483648.
  INITIALIZE_JavaScript();
  EXPECT_EQ(CallGlobal("parseInt", {Str("3000000000")}).val, -1294967296.0);
  EXPECT_EQ(CallGlobal("parseInt", {Str("2147483648")}).val, -2147483648.0);
}

// Start-up hands Math the runtime's one generator: a draw is the generator's next real below 2147483647.
TEST_F(JSStartupTest, MathRandomDrawsFromTheRuntimeGenerator) {
  // Reseeding with 1234 before each run makes the two direct draws and the two Math.random calls
  // read the same sequence. Math.random is called with Math as this.
  INITIALIZE_JavaScript();
  RValue math = Global("Math");
  ASSERT_EQ(KindOf(&math), VALUE_OBJECT);
  RValue random;
  F_JS_Object_Get(math.pObj, &random, "random");
  ASSERT_EQ(KindOf(&random), VALUE_OBJECT);
  InitRandom(1234);
  double expected[2] = {fQJRandom(2147483647.0), fQJRandom(2147483647.0)};
  InitRandom(1234);
  for (double want : expected) {
    RValue drawn = Undefined();
    Call_ScriptRef(math.pObj, &drawn, random.pObj, 0, nullptr);
    EXPECT_EQ(drawn.val, want);
  }
}

// Registrations made before INITIALIZE_JavaScript become members of tw. The function gets a length
// equal to its argc of 4 and flags 1. The constant c_red is copied in, while the constant "global"
// is skipped. The built-in variable is read through its getter. Startup also points the scope
// head's scope at tw.
TEST_F(JSStartupTest, TwObjectAndIntrinsics) {
  Function_Add("point_direction", Nothing, 4, false);
  AddRealConstant("c_red", 255);
  AddRealConstant("global", -5);
  Variable_BuiltIn_Add("room", PointDirection, nullptr, false);
  INITIALIZE_JavaScript();
  RValue tw = Global("tw");
  ASSERT_EQ(KindOf(&tw), VALUE_OBJECT);
  EXPECT_EQ(tw.pObj->m_pPrototype, nullptr);
  RValue pd;
  JS_GetOwnPropertyView(tw.pObj, &pd, "point_direction");
  ASSERT_TRUE(JS_IsCallable(pd));
  EXPECT_EQ(pd.flags, 1u);
  RValue length;
  JS_GetProperty(pd.pObj, &length, "length");
  EXPECT_EQ(length.val, 4.0);
  RValue red;
  JS_GetOwnPropertyView(tw.pObj, &red, "c_red");
  EXPECT_EQ(red.val, 255.0);
  RValue global;
  JS_GetOwnPropertyView(tw.pObj, &global, "global");
  EXPECT_TRUE(JS_IsUnset(&global)) << "the constant \"global\" is left out";
  RValue room;
  F_JS_Object_Get(tw.pObj, &room, "room");
  EXPECT_EQ(room.val, 90.0) << "read through [[Call_Cpp_Builtin]]";
  EXPECT_EQ(g_pScopeHead->m_pScope, tw.pObj);

  // InitJavaScriptFunctions appends 26 entries after those already present. The first is "$PRINT"
  // with flag 1, the ninth is "@@try_hook@@" taking 2 arguments, and the last is
  // "@@ForInIteratorDelete@@".
  int before = the_numb;
  InitJavaScriptFunctions();
  ASSERT_EQ(the_numb, before + 26);
  EXPECT_STREQ(the_functions[before].name, "$PRINT");
  EXPECT_STREQ(the_functions[before + 8].name, "@@try_hook@@");
  EXPECT_EQ(the_functions[before + 8].argc, 2);
  EXPECT_STREQ(the_functions[before + 25].name, "@@ForInIteratorDelete@@");
  EXPECT_EQ(the_functions[before].flag, 1);
}

// keys lists only "a", added with attributes 7, and leaves out "b", added with attributes 6.
// getOwnPropertyNames lists both names.
TEST_F(JSStartupTest, ObjectFunctions) {
  INITIALIZE_JavaScript();
  QJObjectBase* o = JS_NewOrdinaryObject(g_QJJSStandardBuiltInObjectPrototype, "Object");
  o->Add("a", 1.0, 7);
  o->Add("b", 2.0, 6);
  RValue keys = CallObject("keys", nullptr, {ObjectValue(o)});
  EXPECT_EQ(Length(keys.pObj), 1.0);
  RValue first;
  F_JS_Object_Get(keys.pObj, &first, "0");
  EXPECT_STREQ(JS_TextOf(&first), "a");
  FREE_RValue(&first);
  EXPECT_EQ(Length(CallObject("getOwnPropertyNames", nullptr, {ObjectValue(o)}).pObj), 2.0);

  QJObjectBase* p = JS_NewOrdinaryObject(g_QJJSStandardBuiltInObjectPrototype, "Object");
  QJObjectBase* props = JS_NewOrdinaryObject(nullptr, "Object");
  QJObjectBase* xDesc = JS_NewOrdinaryObject(nullptr, "Object");
  xDesc->Add("value", 1.0, 7);
  props->Add("x", xDesc, 7);
  // create sets the new object's prototype to p and defines x from the descriptor held in props.
  // The definition lands only on the new object, never on p.
  RValue created = CallObject("create", nullptr, {ObjectValue(p), ObjectValue(props)});
  EXPECT_EQ(created.pObj->m_pPrototype, p);
  EXPECT_TRUE(JS_HasProperty(created.pObj, "x"));
  EXPECT_FALSE(JS_HasProperty(p, "x"));

  // freeze of an object with a configurable accessor, then isFrozen.
  QJObjectBase* withAccessor = JS_NewOrdinaryObject(nullptr, "Object");
  RValue accessor;
  JS_SetObject(&accessor, JS_SetupProperty(Nothing, Nothing));
  accessor.flags = JS_ATTR_CONFIGURABLE;
  JS_DefineOwnProperty(withAccessor, "acc", &accessor, true);
  CallObject("freeze", nullptr, {ObjectValue(withAccessor)});
  EXPECT_EQ(PendingExceptionMessage(), "");
  EXPECT_FALSE(Code_Error_Occured);
  EXPECT_EQ(CallObject("isFrozen", nullptr, {ObjectValue(withAccessor)}).val, 1.0);

  // A non-extensible object whose only property has attributes 2 is not reported as sealed.
  QJObjectBase* sealedTest = JS_NewOrdinaryObject(nullptr, "Object");
  sealedTest->Add("hidden", 1.0, 2);
  sealedTest->m_flags &= static_cast<uint8_t>(~QJOBJ_FLAG_EXTENSIBLE);
  EXPECT_EQ(CallObject("isSealed", nullptr, {ObjectValue(sealedTest)}).val, 0.0);
  // isPrototypeOf given a non-object returns 0. propertyIsEnumerable on a missing name returns the
  // real 0, not a bool.
  EXPECT_EQ(CallObject("isPrototypeOf", o, {Real(5)}).val, 0.0);
  RValue enumerable = CallObject("propertyIsEnumerable", JS_NewOrdinaryObject(nullptr, "Object"), {Str("x")});
  EXPECT_EQ(KindOf(&enumerable), VALUE_REAL);
  EXPECT_EQ(enumerable.val, 0.0);

  // Array(3) makes length 3, and Array("a") makes a single element. Array(-1) leaves the result
  // undefined and raises with "NoMessage". Taking that exception leaves g_exceptionVar undefined.
  RValue array = Undefined(), three = Real(3), minus = Real(-1), letter = Str("a");
  F_JSArrayCall(array, nullptr, nullptr, 1, &three);
  EXPECT_EQ(Length(array.pObj), 3.0);
  F_JSArrayCall(array, nullptr, nullptr, 1, &letter);
  EXPECT_EQ(Length(array.pObj), 1.0);
  FREE_RValue(&letter);
  RValue unchanged = Undefined();
  F_JSArrayCall(unchanged, nullptr, nullptr, 1, &minus);
  EXPECT_EQ(KindOf(&unchanged), VALUE_UNDEFINED);
  EXPECT_EQ(TakePendingException(), "NoMessage");
  EXPECT_EQ(g_exceptionVar.kind, VALUE_UNDEFINED);

  // Object(null) makes an ordinary Object, and Object(5) wraps the number in a Number object. The
  // same result value is reused for both calls.
  RValue fromNull = Undefined(), null = MakeValue(VALUE_NULL, 0), five = Real(5);
  F_JSObjectCall(fromNull, nullptr, nullptr, 1, &null);
  EXPECT_STREQ(fromNull.pObj->m_pClassName, "Object");
  F_JSObjectCall(fromNull, nullptr, nullptr, 1, &five);
  EXPECT_STREQ(fromNull.pObj->m_pClassName, "Number");

  // Each property is rendered as "name = value" followed by a newline. The caller owns the text
  // and frees it with MemoryManager::Free.
  QJObjectBase* small = JS_NewOrdinaryObject(nullptr, "Object");
  small->Add("a", 1.0, 7);
  char* text = ObjectBaseToString(small);
  EXPECT_STREQ(text, "a = 1\n");
  MemoryManager::Free(text);
}

// When two families give the same name, the later family wins, so "shared" maps to the room's
// index 1 with flags 1. A null name adds nothing. The global families table is saved first and
// restored at the end, because other tests read it.
TEST_F(JSStartupTest, ResourceObjectLaterFamilyWins) {
  INITIALIZE_JavaScript();
  JSResourceFamily saved[eJSRes_Count];
  std::copy(std::begin(g_JSResourceFamilies), std::end(g_JSResourceFamilies), saved);
  g_JSResourceFamilies[eJSRes_Sprite] = {[] { return 3; }, [](int i) { return i == 2 ? "shared" : nullptr; }};
  g_JSResourceFamilies[eJSRes_Room] = {[] { return 2; }, [](int i) { return i == 1 ? "shared" : "room_zero"; }};
  JS_ResourceSetup();
  RValue resource = Global("resource");
  ASSERT_EQ(KindOf(&resource), VALUE_OBJECT);
  RValue shared, zero;
  JS_GetOwnPropertyView(resource.pObj, &shared, "shared");
  JS_GetOwnPropertyView(resource.pObj, &zero, "room_zero");
  EXPECT_EQ(shared.val, 1.0) << "the room's index";
  EXPECT_EQ(shared.flags, 1u);
  EXPECT_EQ(zero.val, 0.0);
  std::copy(std::begin(saved), std::end(saved), g_JSResourceFamilies);
}

}  // namespace
