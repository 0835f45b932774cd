// The standard objects after Object: Array, String, Math, Boolean, the error family, Number, Date, RegExp and
// JSON, each built by its own routine in that order (later routines and scripts can see the order in which
// properties were added, so every table below is kept in its registration order).
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/variable_global.h"
#include "script/js_array.h"
#include "script/js_boolean_number.h"
#include "script/js_conversions.h"
#include "script/js_date.h"
#include "script/js_exception.h"
#include "script/js_function.h"
#include "script/js_global.h"
#include "script/js_math.h"
#include "script/js_property.h"
#include "script/js_regexp.h"
#include "script/js_standard_objects.h"
#include "script/js_string.h"
#include "script/js_value.h"
#include "script/script_ref.h"

namespace {

// Prototype methods and some constructor `prototype` slots use these flags. Constants, statics and
// "constructor" links use flags 0, which sets neither bit.
constexpr int kHidden = JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE;  // writable and configurable, not enumerable

// One row of a registration table. The third column becomes the length given to
// JS_NewFunctionObject for that function.
struct Method {
  char const* name;
  TJSNative routine;
  int length;
};

// Each registration goes through here: table entries, statics, "constructor" links and global
// publication. The object is wrapped in an RValue and added under the name with the given flags.
void AddObject(QJObjectBase* holder, char const* name, QJObjectBase* obj, int flags) {
  RValue v;
  JS_SetObject(&v, obj);
  holder->Add(name, v, flags);
}

// Taking the array by reference keeps its size N. Each row gets its own new function object, added
// in table order, so the row order becomes the property order that scripts see.
template <size_t N>
void AddMethods(QJObjectBase* holder, Method const (&methods)[N], int flags) {
  for (Method const& m : methods) AddObject(holder, m.name, JS_NewFunctionObject(m.routine, m.length), flags);
}

// When there is no global object, nothing is published. The object is still built and its
// prototype pointer is still set.
void Publish(char const* name, QJObjectBase* obj) {
  if (g_pGlobal != nullptr) AddObject(g_pGlobal, name, obj, 0);
}

// A standard prototype: class name given, prototype Object.prototype, extensible, stored in its global.
QJObjectBase* NewPrototype(char const* className, QJObjectBase** global) {
  // Object.prototype is read at call time, so it must already exist. Setup of the standard objects
  // runs only after Object for this reason.
  QJObjectBase* prototype = JS_NewOrdinaryObject(g_QJJSStandardBuiltInObjectPrototype, className);
  *global = prototype;
  return prototype;
}

// The constructor of a standard object: a native method object with its call and construct natives.
CScriptRef* NewConstructor(TJSNative call, TJSNative construct, int length) {
  // The function object is used as a CScriptRef so that its construct native can be set. Array and
  // the error kinds pass the same routine for call and construct.
  auto* constructor = static_cast<CScriptRef*>(JS_NewFunctionObject(call, length));
  constructor->m_construct = construct;
  return constructor;
}

// The prototype's "constructor" (flags 0) and the constructor's `prototype` slot, after the statics.
void LinkConstructor(QJObjectBase* prototype, CScriptRef* constructor, int prototypeFlags) {
  // The prototype gets "constructor" first, with flags 0. JS_CreateNativeErrorSetup does these two
  // steps in the opposite order.
  AddObject(prototype, "constructor", constructor, 0);
  RValue prototypeValue;
  JS_SetObject(&prototypeValue, prototype);
  // The prototype is written straight into the constructor's first variable cell rather than added
  // by name. Array and String pass flags 0 here; Boolean, Number, Date and RegExp pass kHidden.
  JS_StoreCell(constructor, constructor->InternalGetQJVar(0), &prototypeValue, static_cast<uint32_t>(prototypeFlags));
}

// Routines the layers above have not supplied raise "unimplemented function".
constexpr TJSNative kPending = JS_Global_unimplemented;

// Every row is added with kHidden, so the methods are writable and configurable but not
// enumerable.
constexpr Method kArrayMethods[] = {{"toString", JS_Array_prototype_toString, 0},
                                   {"toLocaleString", JS_Array_prototype_toLocaleString, 0},
                                   {"concat", JS_Array_prototype_concat, 1},
                                   {"join", JS_Array_prototype_join, 0},
                                   {"pop", JS_Array_prototype_pop, 0},
                                   {"push", JS_Array_prototype_push, 1},
                                   {"reverse", JS_Array_prototype_reverse, 0},
                                   {"shift", JS_Array_prototype_shift, 0},
                                   {"slice", JS_Array_prototype_slice, 2},
                                   {"sort", JS_Array_prototype_sort, 1},
                                   {"splice", JS_Array_prototype_splice, 2},
                                   {"unshift", JS_Array_prototype_unshift, 1},
                                   {"indexOf", JS_Array_prototype_indexOf, 1},
                                   {"lastIndexOf", JS_Array_prototype_lastIndexOf, 1},
                                   {"every", JS_Array_prototype_every, 1},
                                   {"some", JS_Array_prototype_some, 1},
                                   {"forEach", JS_Array_prototype_forEach, 1},
                                   {"map", JS_Array_prototype_map, 1},
                                   {"filter", JS_Array_prototype_filter, 1},
                                   {"reduce", JS_Array_prototype_reduce, 1},
                                   {"reduceRight", JS_Array_prototype_reduceRight, 1}};

// String's valueOf runs the same native as its toString.
constexpr Method kStringMethods[] = {
    {"toString", JS_String_prototype_toString, 0},
    {"valueOf", JS_String_prototype_toString, 0},
    {"charAt", JS_String_prototype_charAt, 1},
    {"charCodeAt", JS_String_prototype_charCodeAt, 1},
    {"concat", JS_String_prototype_concat, 1},
    {"indexOf", JS_String_prototype_indexOf, 1},
    {"lastIndexOf", JS_String_prototype_lastIndexOf, 1},
    {"localeCompare", JS_String_prototype_localeCompare, 1},
    {"match", JS_String_prototype_match, 1},
    {"replace", JS_String_prototype_replace, 2},
    {"search", JS_String_prototype_search, 1},
    {"slice", JS_String_prototype_slice, 2},
    {"split", JS_String_prototype_split, 2},
    {"substring", JS_String_prototype_substring, 2},
    {"toLowerCase", JS_String_prototype_toLowerCase, 0},
    {"toLocaleLowerCase", JS_Global_unimplemented, 0},
    {"toUpperCase", JS_String_prototype_toUpperCase, 0},
    {"toLocaleUpperCase", JS_Global_unimplemented, 0},
    {"trim", JS_String_prototype_trim, 0}};

// Every Math function is registered with length 0, even ones that take two or more arguments, such
// as atan2, pow, max and min.
constexpr Method kMathFunctions[] = {
    {"abs", JS_Math_abs, 0},     {"acos", JS_Math_acos, 0},   {"asin", JS_Math_asin, 0},
    {"atan", JS_Math_atan, 0},   {"atan2", JS_Math_atan2, 0}, {"ceil", JS_Math_ceil, 0},
    {"cos", JS_Math_cos, 0},     {"exp", JS_Math_exp, 0},     {"floor", JS_Math_floor, 0},
    {"log", JS_Math_log, 0},     {"max", JS_Math_max, 0},     {"min", JS_Math_min, 0},
    {"pow", JS_Math_pow, 0},     {"random", JS_Math_random, 0}, {"round", JS_Math_round, 0},
    {"sin", JS_Math_sin, 0},     {"sqrt", JS_Math_sqrt, 0},   {"tan", JS_Math_tan, 0}};

// JS_BooleanObjectSetup adds these with flags 0, unlike the kHidden used for the Array, String,
// Number and Date prototypes.
constexpr Method kBooleanMethods[] = {{"toString", JS_Boolean_prototype_toString, 0},
                                      {"valueOf", JS_Boolean_prototype_valueOf, 0}};

// Added with kHidden. The three formatting methods are registered with length 1.
constexpr Method kNumberMethods[] = {{"toString", JS_Number_Prototype_toString, 0},
                                     {"toLocaleString", JS_Number_Prototype_toLocaleString, 0},
                                     {"valueOf", JS_Number_Prototype_valueOf, 0},
                                     {"toFixed", JS_Number_Prototype_toFixed, 1},
                                     {"toExponential", JS_Number_Prototype_toExponential, 1},
                                     {"toPrecision", JS_Number_Prototype_toPrecision, 1}};

// Every Date method but toISOString raises "unimplemented function".
constexpr TJSNative kDateNone = JS_Global_unimplemented;
// Only toISOString has its own native. Each other row shares kDateNone, and each row still gets
// its own function object.
constexpr Method kDateMethods[] = {
    {"toString", kDateNone, 0},           {"toDateString", kDateNone, 0},       {"toTimeString", kDateNone, 0},
    {"toLocaleString", kDateNone, 0},     {"toLocaleDateString", kDateNone, 0}, {"toLocaleTimeString", kDateNone, 0},
    {"valueOf", kDateNone, 0},            {"getTime", kDateNone, 0},            {"getFullYear", kDateNone, 0},
    {"getUTCFullYear", kDateNone, 0},     {"getMonth", kDateNone, 0},           {"getUTCMonth", kDateNone, 0},
    {"getDate", kDateNone, 0},            {"getUTCDate", kDateNone, 0},         {"getDay", kDateNone, 0},
    {"getUTCDay", kDateNone, 0},          {"getHours", kDateNone, 0},           {"getUTCHours", kDateNone, 0},
    {"getMinutes", kDateNone, 0},         {"getUTCMinutes", kDateNone, 0},      {"getSeconds", kDateNone, 0},
    {"getUTCSeconds", kDateNone, 0},      {"getMilliseconds", kDateNone, 0},    {"getUTCMilliseconds", kDateNone, 0},
    {"getTimezoneOffset", kDateNone, 0},  {"setTime", kDateNone, 0},            {"setMilliseconds", kDateNone, 0},
    {"setUTCMilliseconds", kDateNone, 0}, {"setSeconds", kDateNone, 0},         {"setUTCSeconds", kDateNone, 0},
    {"setMinutes", kDateNone, 0},         {"setUTCMinutes", kDateNone, 0},      {"setHours", kDateNone, 0},
    {"setUTCHours", kDateNone, 0},        {"setDate", kDateNone, 0},            {"setUTCDate", kDateNone, 0},
    {"setMonth", kDateNone, 0},           {"setUTCMonth", kDateNone, 0},        {"setFullYear", kDateNone, 0},
    {"setUTCFullYear", kDateNone, 0},     {"toUTCString", kDateNone, 0},        {"toISOString", JS_Date_toISOString, 0},
    {"toJSON", kDateNone, 0}};
// Pins the table at 43 rows, so adding or removing a Date method stops the build until this count
// is changed to match.
static_assert(sizeof kDateMethods / sizeof kDateMethods[0] == 43);

// These go on the constructor with flags 0. The length of UTC, 7, matches the length given to the
// Date constructor.
constexpr Method kDateStatics[] = {{"now", JS_Date_now, 0}, {"UTC", JS_Date_UTC, 7}, {"parse", JS_Date_parse, 0}};

// RegExp.prototype gets toString, exec and test in this order, all with kHidden.
constexpr Method kRegExpMethods[] = {{"toString", JS_RegExp_prototype_toString, 0},
                                    {"exec", JS_RegExp_prototype_exec, 1},
                                    {"test", JS_RegExp_prototype_test, 1}};


// Copies the 64 bits into a double with memcpy, which reinterprets the bit pattern without
// breaking aliasing rules. For example, bits 1 give the smallest positive subnormal, about
// 4.94e-324.
double FromBits(uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

}  // namespace

// Builds Array.prototype and stores it in g_pArrayPrototype. It adds the methods, then isArray
// with flags 0, and only then links the constructor and publishes "Array".
void JS_ArrayObjectSetup() {
  QJObjectBase* prototype = NewPrototype("[[Array]]", &g_pArrayPrototype);
  AddMethods(prototype, kArrayMethods, kHidden);
  // One native serves both the call and the construct of Array, with length 0.
  CScriptRef* constructor = NewConstructor(F_JSArrayCall, F_JSArrayCall, 0);
  AddObject(constructor, "isArray", JS_NewFunctionObject(JS_Array_isArray, 0), 0);
  LinkConstructor(prototype, constructor, 0);
  Publish("Array", constructor);
}

// Builds String.prototype and stores it in JS_Standard_Builtin_String_Prototype before any
// property is added.
void JS_StringSetup() {
  QJObjectBase* prototype = NewPrototype("[[String]]", &JS_Standard_Builtin_String_Prototype);
  AddMethods(prototype, kStringMethods, kHidden);
  // The prototype itself holds a length of 0 and an empty primitive text, both with flags 0. It is
  // added after the methods, so these come last in property order.
  prototype->Add("length", 0.0, 0);
  prototype->Add("[[PrimitiveValue]]", "", 0);
  // A call runs F_JSStringCall, `new` runs JS_String, and the length is 1. fromCharCode is added
  // with flags 0 before LinkConstructor.
  CScriptRef* constructor = NewConstructor(F_JSStringCall, JS_String, 1);
  AddObject(constructor, "fromCharCode", JS_NewFunctionObject(JS_String_fromCharCode, 1), 0);
  LinkConstructor(prototype, constructor, 0);
  Publish("String", constructor);
}

void JS_MathObjectSetup() {
  // Math is a plain object under Object.prototype with class name "Math". It has no constructor
  // and no prototype link.
  QJObjectBase* math = JS_NewOrdinaryObject(g_QJJSStandardBuiltInObjectPrototype, "Math");
  struct {
    char const* name;
    double value;
  } const constants[] = {{"E", 2.718281828459045},     {"LN10", 2.302585092994046},  {"LN2", 0.6931471805599453},
                         {"LOG2E", 1.4426950408889634}, {"LOG10E", 0.4342944819032518}, {"PI", 3.141592653589793},
                         {"SQRT1_2", 0.7071067811865476}, {"SQRT2", 1.4142135623730951}};
  // The eight constants go in first with flags 0, so they come before the functions in property
  // order.
  for (auto const& c : constants) math->Add(c.name, c.value, 0);
  AddMethods(math, kMathFunctions, 0);
  Publish("Math", math);
}

// Boolean.prototype uses the class name "Boolean". Its two methods take flags 0, and its primitive
// value starts as false.
void JS_BooleanObjectSetup() {
  QJObjectBase* prototype = NewPrototype("Boolean", &JS_Standard_Builtin_Boolean_Prototype);
  AddMethods(prototype, kBooleanMethods, 0);
  prototype->Add("[[PrimitiveValue]]", false, 0);
  // Boolean has separate natives for call and construct. Its `prototype` slot is linked with
  // kHidden.
  CScriptRef* constructor = NewConstructor(F_JSBooleanCall, F_JSBooleanConstruct, 0);
  LinkConstructor(prototype, constructor, kHidden);
  Publish("Boolean", constructor);
}

// Builds the seven error kinds from one table. Error must stay the first row, because every later
// row uses g_pErrorPrototype as the parent, and only the first iteration sets that pointer.
void JS_ErrorObjectSetup() {
  struct {
    char const* name;
    TJSNative call;
    QJObjectBase** prototype;
  } const kinds[] = {{"Error", F_JSErrorCall, &g_pErrorPrototype},
                     {"EvalError", F_JSEvalErrorCall, &g_pEvalErrorPrototype},
                     {"RangeError", F_JSRangeErrorCall, &g_pRangeErrorPrototype},
                     {"ReferenceError", F_JSReferenceErrorCall, &g_pReferenceErrorPrototype},
                     {"SyntaxError", F_JSSyntaxErrorCall, &g_pSyntaxErrorPrototype},
                     {"TypeError", F_JSTypeErrorCall, &g_pTypeErrorPrototype},
                     {"URIError", F_JSURIErrorCall, &g_pURIErrorPrototype}};
  // Sized to the seven rows of kinds, so a new error kind needs both a row and a larger array.
  QJObjectBase* constructors[7];
  int i = 0;
  for (auto const& k : kinds) {
    // For example, on the second row (EvalError) i is 1, so its prototype's parent is the
    // Error.prototype built on the first row.
    QJObjectBase* parent = i == 0 ? g_QJJSStandardBuiltInObjectPrototype : g_pErrorPrototype;
    constructors[i++] = JS_CreateNativeErrorSetup(k.name, k.call, k.prototype, parent);
  }
  // Publication waits until all seven are built, so the global names appear in table order and
  // every error prototype exists by then.
  i = 0;
  for (auto const& k : kinds) Publish(k.name, constructors[i++]);
}

// Builds one error prototype under the given parent with class name "[[Error]]" and stores it
// through prototypeGlobal. It adds name, message and toString, all with kHidden, and returns a
// constructor that uses the same native for call and construct.
QJObjectBase* JS_CreateNativeErrorSetup(char const* name, TJSNative call, QJObjectBase** prototypeGlobal,
                                        QJObjectBase* parent) {
  QJObjectBase* prototype = JS_NewOrdinaryObject(parent, "[[Error]]");
  *prototypeGlobal = prototype;
  prototype->Add("name", name, kHidden);
  prototype->Add("message", "", kHidden);
  AddObject(prototype, "toString", JS_NewFunctionObject(JS_Error_prototype_toString, 0), kHidden);
  CScriptRef* constructor = NewConstructor(call, call, 0);
  RValue prototypeValue;
  JS_SetObject(&prototypeValue, prototype);
  // The `prototype` slot is filled with kHidden before the prototype gets "constructor", the
  // reverse of LinkConstructor.
  JS_StoreCell(constructor, constructor->InternalGetQJVar(0), &prototypeValue, kHidden);
  AddObject(prototype, "constructor", constructor, 0);
  return constructor;
}

// Number.prototype has class name "Number". Its methods use kHidden, and its primitive value
// starts as 0.0.
void JS_NumberObjectSetup() {
  QJObjectBase* prototype = NewPrototype("Number", &JS_Standard_Builtin_Number_Prototype);
  AddMethods(prototype, kNumberMethods, kHidden);
  prototype->Add("[[PrimitiveValue]]", 0.0, 0);
  CScriptRef* constructor = NewConstructor(JS_Number_Call, JS_Number_Constructor, 0);
  // By the IEEE 754 layout, this pattern is the largest finite double, about 1.797e308.
  constructor->Add("MAX_VALUE", FromBits(0x7FEFFFFFFFFFFFFFull), 0);
  // Bits 1 give the smallest positive subnormal double, about 4.94e-324.
  constructor->Add("MIN_VALUE", FromBits(1), 0);
  // All exponent bits and all mantissa bits are set, so the value is a NaN.
  constructor->Add("NaN", FromBits(0x7FFFFFFFFFFFFFFFull), 0);
  constructor->Add("NEGATIVE_INFINITY", -INFINITY, 0);
  constructor->Add("POSITIVE_INFINITY", INFINITY, 0);
  LinkConstructor(prototype, constructor, kHidden);
  Publish("Number", constructor);
}

// g_Nan is assigned here, so it holds this NaN only once Date setup has run.
void JS_DateObjectSetup() {
  g_Nan = FromBits(0x7FFFFFFFFFFFFFFFull);
  QJObjectBase* prototype = NewPrototype("Date", &JS_Standard_Builtin_Date_Prototype);
  AddMethods(prototype, kDateMethods, kHidden);
  // Date has separate natives for call and construct, and both the constructor and Date.UTC have
  // length 7.
  CScriptRef* constructor = NewConstructor(JS_DateCall, JS_Date_constructor, 7);
  AddMethods(constructor, kDateStatics, 0);
  LinkConstructor(prototype, constructor, kHidden);
  Publish("Date", constructor);
}

// The RegExp constructor runs F_JSRegExpCall when called and JS_RegExp when constructed, with
// length 2.
void JS_RegExpObjectSetup() {
  QJObjectBase* prototype = NewPrototype("RegExp", &JS_Standard_Builtin_RegExp_Prototype);
  AddMethods(prototype, kRegExpMethods, kHidden);
  CScriptRef* constructor = NewConstructor(F_JSRegExpCall, JS_RegExp, 2);
  LinkConstructor(prototype, constructor, kHidden);
  Publish("RegExp", constructor);
}

// The JSON natives are read once, here. Setting g_pJSJSONParse or g_pJSJSONStringify after this
// does not change the functions already registered.
void JS_JSONObjectSetup() {
  QJObjectBase* json = JS_NewOrdinaryObject(g_QJJSStandardBuiltInObjectPrototype, "JSON");
  // The routines come from the JSON layer above; without it they raise "unimplemented function".
  Method const functions[] = {{"parse", g_pJSJSONParse != nullptr ? g_pJSJSONParse : kPending, 0},
                              {"stringify", g_pJSJSONStringify != nullptr ? g_pJSJSONStringify : kPending, 0}};
  // parse and stringify are both registered with length 0 and kHidden.
  AddMethods(json, functions, kHidden);
  Publish("JSON", json);
}

// The call order is also the order in which the globals are published. Date sets g_Nan, so
// anything here that reads g_Nan must come after JS_DateObjectSetup.
void JS_StandardObjectsSetup() {
  JS_ArrayObjectSetup();
  JS_StringSetup();
  JS_MathObjectSetup();
  JS_BooleanObjectSetup();
  JS_ErrorObjectSetup();
  JS_NumberObjectSetup();
  JS_DateObjectSetup();
  JS_RegExpObjectSetup();
  JS_JSONObjectSetup();
}

// Until the JSON layer stores its routines here, JS_JSONObjectSetup falls back to kPending for
// both.
TJSNative g_pJSJSONParse = nullptr;
TJSNative g_pJSJSONStringify = nullptr;

// Only the pointers are set to null, and nothing here releases the objects. g_pJSJSONParse and
// g_pJSJSONStringify keep their values, so they are reused by the next setup.
void JS_ResetStandardObjects() {
  g_QJJSStandardBuiltInObjectPrototype = nullptr;
  JS_Standard_Builtin_Function_Prototype = nullptr;
  JS_Standard_Builtin_Number_Prototype = nullptr;
  JS_Standard_Builtin_String_Prototype = nullptr;
  JS_Standard_Builtin_Boolean_Prototype = nullptr;
  JS_Standard_Builtin_Date_Prototype = nullptr;
  JS_Standard_Builtin_RegExp_Prototype = nullptr;
  g_pArrayPrototype = nullptr;
  g_pErrorPrototype = g_pTypeErrorPrototype = g_pReferenceErrorPrototype = g_pSyntaxErrorPrototype = nullptr;
  g_pRangeErrorPrototype = g_pEvalErrorPrototype = g_pURIErrorPrototype = nullptr;
}
