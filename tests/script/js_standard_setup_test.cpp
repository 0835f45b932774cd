// The standard objects as start-up builds them: attribute flags, lengths, class names, the constructors'
// prototype links, the natives shared between methods, the hidden members of Math and Number's statics.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "script/js_property_iterator.h"
#include "script/standard_objects_fixture.h"

namespace {

using SetupTest = StandardObjectsTest;

// Reads the named own property of holder through the own-property view and returns that cell's
// attribute flags. If the lookup leaves the cell unset, the check fails and reports the name, but
// the flags are returned anyway.
uint32_t OwnFlags(QJObjectBase* holder, char const* name) {
  RValue own;
  JS_GetOwnPropertyView(holder, &own, name);
  EXPECT_FALSE(JS_IsUnset(&own)) << name;
  return own.flags;
}

// Checks three things. First, the attribute bits of a sample of methods, statics and global
// constructors. Second, the length values the set-up stores. Third, that every member of Math has
// flags 0 and none of them is enumerable.
TEST_F(SetupTest, MethodAttributesAndLengths) {
  // The holders differ. push, toFixed, JSON.parse and Error.prototype.toString are writable and
  // configurable. Boolean.prototype's two methods, Number.MAX_VALUE and Date.UTC carry no
  // attribute bits at all.
  EXPECT_EQ(OwnFlags(At("Array.prototype"), "push"), JS_ATTR_WRITABLE | JS_ATTR_CONFIGURABLE);
  EXPECT_EQ(OwnFlags(At("Boolean.prototype"), "toString"), 0u);
  EXPECT_EQ(OwnFlags(At("Boolean.prototype"), "valueOf"), 0u);
  EXPECT_EQ(OwnFlags(At("Number.prototype"), "toFixed"), JS_ATTR_WRITABLE | JS_ATTR_CONFIGURABLE);
  EXPECT_EQ(OwnFlags(At("JSON"), "parse"), JS_ATTR_WRITABLE | JS_ATTR_CONFIGURABLE);
  EXPECT_EQ(OwnFlags(At("Error.prototype"), "toString"), JS_ATTR_WRITABLE | JS_ATTR_CONFIGURABLE);
  EXPECT_EQ(OwnFlags(At("Number"), "MAX_VALUE"), 0u);
  EXPECT_EQ(OwnFlags(At("Date"), "UTC"), 0u);
  // Every constructor and namespace on the global object is registered with flags 0.
  for (char const* name : {"Array", "String", "Math", "Boolean", "Error", "EvalError", "RangeError",
                           "ReferenceError", "SyntaxError", "TypeError", "URIError", "Number", "Date", "RegExp", "JSON"})
    EXPECT_EQ(OwnFlags(g_pGlobal, name), 0u) << name;

  // Expected length values, keyed by dotted path. They are the values the set-up stores, for
  // example 0 for Array.prototype.join and 7 for both Date and Date.UTC.
  struct {
    char const* path;
    double length;
  } const lengths[] = {{"Array.prototype.join", 0},         {"Array.prototype.slice", 2},
                       {"Array.prototype.splice", 2},       {"Array.isArray", 0},
                       {"String", 1},                       {"String.prototype.replace", 2},
                       {"String.fromCharCode", 1},          {"Date", 7},
                       {"Date.UTC", 7},                     {"Date.parse", 0},
                       {"Date.prototype.toISOString", 0},   {"RegExp", 2},
                       {"RegExp.prototype.exec", 1},        {"JSON.parse", 0},
                       {"Number.prototype.toPrecision", 1}, {"Number", 0},
                       {"Boolean", 0},                      {"TypeError", 0}};
  for (auto const& l : lengths) {
    // ".length" is appended to each path before it is evaluated, so the entry "Date" checks
    // Date.length. The result's val is then compared as a double.
    RValue length = Value((std::string(l.path) + ".length").c_str());
    EXPECT_EQ(length.val, l.length) << l.path;
  }
  int mathFunctions = 0;
  // Walks Math's own names. Every cell, constant or function alike, must carry flags 0.
  QJObject_PropertyNameIterator it(At("Math"), 0, false);
  char const* name = nullptr;
  RValue cell;
  while (it.Next(&name, &cell)) {
    EXPECT_EQ(cell.flags, 0u) << name;
    // Only cells that JS_ObjectOf turns into an object are counted as functions, so constants such
    // as PI are skipped here.
    if (QJObjectBase* fn = JS_ObjectOf(&cell)) {
      ++mathFunctions;
      RValue length;
      JS_GetOwnPropertyView(fn, &length, "length");
      // Each Math function's own length is 0, even for atan2, pow, max and min.
      EXPECT_EQ(length.val, 0.0) << name;
    }
  }
  // 18 matches the Math function names in RegistrationOrder, abs through tan. The 8 constants, E
  // through SQRT2, hold no object and are not counted.
  EXPECT_EQ(mathFunctions, 18);
  // A second walk, this time filtered by JS_ATTR_ENUMERABLE, must find nothing, so a for-in over
  // Math sees no names. On failure, the message shows the first name found.
  QJObject_PropertyNameIterator enumerable(At("Math"), JS_ATTR_ENUMERABLE, true);
  EXPECT_FALSE(enumerable.Next(&name)) << "for (k in Math) finds " << name;
}

TEST_F(SetupTest, ClassNamesAndPrototypeLinks) {
  struct {
    char const* path;
    char const* text;
  } const classes[] = {{"Array.prototype", "[object [[Array]]]"}, {"String.prototype", "[object [[String]]]"},
                       {"Math", "[object Math]"},                 {"JSON", "[object JSON]"},
                       {"Boolean.prototype", "[object Boolean]"}, {"Date.prototype", "[object Date]"},
                       {"RangeError.prototype", "[object [[Error]]]"}};
  // Calls Object.prototype.toString with each object as its this. The Array, String and RangeError
  // prototypes give double-bracketed tags; the others give plain class names.
  for (auto const& c : classes) EXPECT_EQ(Text(Call(At(c.path), "Object.prototype.toString")), c.text) << c.path;

  // The `prototype` property lives in a constructor's first slot: read-only for Array and String, writable
  // and configurable for the others; each prototype's "constructor" (flags 0) points back.
  struct {
    char const* constructor;
    uint32_t flags;
  } const links[] = {{"Array", 0},   {"String", 0}, {"Number", 6},    {"Boolean", 6},        {"Date", 6},
                     {"RegExp", 6},  {"Error", 6},  {"TypeError", 6}, {"ReferenceError", 6}, {"URIError", 6}};
  for (auto const& l : links) {
    QJObjectBase* constructor = At(l.constructor);
    // Slot 0 is read by index, not by name. The check therefore depends on the prototype link
    // being the constructor's first slot.
    RValue* slot = JS_ExistingSlot(constructor, 0);
    ASSERT_NE(slot, nullptr) << l.constructor;
    EXPECT_EQ(slot->flags, l.flags) << l.constructor;
    QJObjectBase* prototype = JS_ObjectOf(slot);
    ASSERT_NE(prototype, nullptr) << l.constructor;
    // A name that contains "Error" but is not "Error" itself must link to Error.prototype. For
    // example, "TypeError" passes strstr, and strcmp with "Error" is nonzero. "Error" and every
    // non-error constructor link to the standard object prototype instead.
    EXPECT_EQ(prototype->m_pPrototype, std::strstr(l.constructor, "Error") && strcmp(l.constructor, "Error") != 0
                                           ? At("Error.prototype")
                                           : g_QJJSStandardBuiltInObjectPrototype)
        << l.constructor;
    RValue back;
    JS_GetOwnPropertyView(prototype, &back, "constructor");
    EXPECT_EQ(JS_ObjectOf(&back), constructor) << l.constructor;
    EXPECT_EQ(back.flags, 0u) << l.constructor;
  }
  // The runtime's global pointers must be the same objects that the paths reach.
  EXPECT_EQ(JS_Standard_Builtin_Date_Prototype, At("Date.prototype"));
  EXPECT_EQ(JS_Standard_Builtin_RegExp_Prototype, At("RegExp.prototype"));
  EXPECT_EQ(g_pURIErrorPrototype, At("URIError.prototype"));
  // Math's functions take their prototype from the function prototype.
  EXPECT_EQ(At("Math.abs")->m_pPrototype, JS_Standard_Builtin_Function_Prototype);

  QJObjectBase* toString = At("String.prototype.toString");
  QJObjectBase* valueOf = At("String.prototype.valueOf");
  EXPECT_NE(toString, valueOf);
  // toString and valueOf are distinct function objects, yet both run the same native routine.
  EXPECT_EQ(static_cast<CScriptRef*>(toString)->m_nativeFunction, static_cast<CScriptRef*>(valueOf)->m_nativeFunction);
  // Every error prototype has its own toString object.
  EXPECT_NE(At("Error.prototype.toString"), At("TypeError.prototype.toString"));

  // Boolean and Number called and constructed run different natives.
  auto* boolean = static_cast<CScriptRef*>(At("Boolean"));
  // Each CScriptRef keeps one routine for calls and another for construction. For Boolean, the two
  // differ.
  EXPECT_NE(boolean->m_nativeFunction, boolean->m_construct);
}

// A property name takes the next variable slot when it is first added, so the slots of names first used by
// the set-up show the order in which it added them.
TEST_F(SetupTest, RegistrationOrder) {
  // Looks up each name's slot with Find, not FindAlloc, so nothing new is registered. It requires
  // the slots to rise strictly within each list. previous restarts at -1 for every list, so the
  // lists are not compared with one another.
  auto expectIncreasing = [](std::vector<char const*> const& names) {
    int previous = -1;
    for (char const* name : names) {
      int slot = Code_Variable_Find_Slot_From_Name(nullptr, name);
      EXPECT_GT(slot, previous) << name << " after the name before it";
      previous = slot;
    }
  };
  expectIncreasing({"Array", "String", "Math", "Boolean", "Error", "EvalError", "RangeError", "ReferenceError",
                    "SyntaxError", "TypeError", "URIError", "Number", "Date", "RegExp", "JSON"});
  expectIncreasing({"E", "LN10", "LN2", "LOG2E", "LOG10E", "PI", "SQRT1_2", "SQRT2", "abs", "acos", "asin", "atan",
                    "atan2", "ceil", "cos", "exp", "floor", "log", "max", "min", "pow", "random", "round", "sin",
                    "sqrt", "tan"});
  // This list spans several objects in the order the set-up visits them: Array's methods, then
  // String's, Number's, Date's, RegExp's and JSON's.
  expectIncreasing({"join", "pop", "push", "reverse", "shift", "slice", "sort", "splice", "unshift", "indexOf",
                    "every", "some", "forEach", "map", "filter", "reduce", "reduceRight", "isArray", "charAt",
                    "fromCharCode", "toFixed", "toExponential", "toPrecision", "MAX_VALUE", "MIN_VALUE",
                    "NEGATIVE_INFINITY", "POSITIVE_INFINITY", "toDateString", "toJSON", "now", "UTC", "exec", "test", "stringify"});
}

TEST_F(SetupTest, PlaceholdersAndNumberStatics) {
  // Date.prototype.getTime, called on a Date-like wrapper of 1, throws the placeholder
  // ReferenceError instead of returning a time.
  Call(Wrap(Real(1)), "Date.prototype.getTime");
  EXPECT_EQ(Thrown(), "ReferenceError: unimplemented function");
  Call(Wrap(Str("a")), "String.prototype.toLocaleUpperCase");
  EXPECT_EQ(Thrown(), "ReferenceError: unimplemented function");

  struct {
    char const* name;
    uint64_t bits;
  } const statics[] = {{"Number.MAX_VALUE", 0x7FEFFFFFFFFFFFFFull},
                       {"Number.MIN_VALUE", 1},
                       {"Number.NaN", 0x7FFFFFFFFFFFFFFFull},
                       {"Number.POSITIVE_INFINITY", 0x7FF0000000000000ull},
                       {"Number.NEGATIVE_INFINITY", 0xFFF0000000000000ull},
                       {"Math.PI", 0x400921FB54442D18ull}};
  // Each static is compared bit for bit. The double is memcpy'd into a uint64_t, so a NaN payload
  // or the sign of a zero matters as well.
  for (auto const& s : statics) {
    RValue v = Value(s.name);
    // ASSERT stops the loop on a non-real value, because the bits of another kind would mean
    // nothing.
    ASSERT_EQ(KindOf(&v), VALUE_REAL) << s.name;
    uint64_t bits;
    std::memcpy(&bits, &v.val, sizeof bits);
    EXPECT_EQ(bits, s.bits) << s.name;
  }
  // The prototypes are wrappers of false and 0.
  EXPECT_EQ(Text(Call(At("Boolean.prototype"), "Boolean.prototype.toString")), "false");
  EXPECT_EQ(Call(At("Number.prototype"), "Number.prototype.valueOf").val, 0.0);
}

}  // namespace
