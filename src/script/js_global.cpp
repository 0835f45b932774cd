#include "script/js_global.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/variable_global.h"
#include "script/js_array.h"
#include "script/js_conversions.h"
#include "script/js_exception.h"
#include "script/js_function.h"
#include "script/js_property.h"
#include "script/js_standard_objects.h"
#include "script/js_value.h"
#include "script/script_ref.h"

namespace {

constexpr int kMethodFlags = JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE;

void AddValue(QJObjectBase* holder, char const* name, QJObjectBase* obj, int flags) {
  RValue v;
  JS_SetObject(&v, obj);
  holder->Add(name, v, flags);
}

void SetReal(RValue& result, double d) {
  FREE_RValue(&result);
  JS_SetReal(&result, d);
}

bool IsParseBlank(char c) { return c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0x20; }

// The text parseInt and parseFloat read, leading blanks skipped; null when done (no argument: NaN; a failed
// conversion: the TypeError).
char const* ParseText(RValue& result, int argc, RValue* args, RValue* text, char const* failure) {
  if (argc < 1) {
    SetReal(result, JS_NaN());
    return nullptr;
  }
  if (F_JS_ToString(*text, &args[0]) != 0) {
    FREE_RValue(text);
    JSThrowTypeError(failure);
    return nullptr;
  }
  char const* p = JS_TextOf(text);
  while (IsParseBlank(*p)) ++p;
  return p;
}

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

// A standard object: its prototype (class name given, prototype Object.prototype) and constructor.
QJObjectBase* Standard(char const* name, char const* className, QJObjectBase** prototypeGlobal,
                       void (*call)(RValue&, CInstance*, CInstance*, int, RValue*),
                       void (*construct)(RValue&, CInstance*, CInstance*, int, RValue*), int length, int prototypeFlags) {
  QJObjectBase* prototype = JS_NewOrdinaryObject(g_QJJSStandardBuiltInObjectPrototype, className);
  if (prototypeGlobal != nullptr) *prototypeGlobal = prototype;
  auto* constructor = static_cast<CScriptRef*>(JS_NewFunctionObject(call, length));
  constructor->m_construct = construct;
  AddValue(prototype, "constructor", constructor, 0);
  RValue prototypeValue;
  JS_SetObject(&prototypeValue, prototype);
  JS_StoreCell(constructor, constructor->InternalGetQJVar(0), &prototypeValue, static_cast<uint32_t>(prototypeFlags));
  if (g_pGlobal != nullptr) AddValue(g_pGlobal, name, constructor, 0);
  return prototype;
}

}  // namespace

void F_JS_Function_constructor(RValue&, CInstance*, CInstance*, int, RValue*) {}

void JS_FunctionSetup() {
  QJObjectBase* previous = JS_Standard_Builtin_Function_Prototype;
  auto* p = static_cast<CScriptRef*>(JS_NewFunctionObject(JS_Function_prototype_Call, 0));
  p->m_pPrototype = previous;
  p->m_pClassName = "[[Function]]";
  JS_Standard_Builtin_Function_Prototype = p;
  struct {
    char const* name;
    void (*routine)(RValue&, CInstance*, CInstance*, int, RValue*);
    int length;
  } const methods[] = {{"toString", JS_Function_prototype_toString, 0},
                       {"apply", JS_Function_prototype_apply, 1},
                       {"call", JS_Function_prototype_call, 1},
                       {"bind", JS_Function_prototype_bind, 1}};
  for (auto const& m : methods) AddValue(p, m.name, JS_NewFunctionObject(m.routine, m.length), kMethodFlags);
  auto* f = static_cast<CScriptRef*>(JS_NewFunctionObject(F_JS_Function_constructor, 0));
  f->m_construct = F_JS_Function_constructor;
  AddValue(p, "constructor", f, 0);
  RValue pValue;
  JS_SetObject(&pValue, p);
  JS_StoreCell(f, f->InternalGetQJVar(0), &pValue, kMethodFlags);
  if (g_pGlobal != nullptr) AddValue(g_pGlobal, "Function", f, 0);
}

void JS_GlobalObjectSetup() {
  QJObjectBase* global = g_pGlobal;
  if (global == nullptr) return;
  RValue undefined = g_undefined;
  global->Add("undefined", undefined, 0);
  global->Add("NaN", JS_NaN(), 0);
  global->Add("Infinity", INFINITY, 0);
  struct {
    char const* name;
    void (*routine)(RValue&, CInstance*, CInstance*, int, RValue*);
  } const functions[] = {{"isNaN", F_JS_IsNaN},
                         {"isFinite", F_JS_IsFinite},
                         {"parseInt", JS_Global_parseInt},
                         {"parseFloat", JS_Global_parseFloat},
                         {"decodeURI", JS_Global_unimplemented},
                         {"decodeURIComponent", JS_Global_unimplemented},
                         {"encodeURI", JS_Global_unimplemented},
                         {"encodeURIComponent", JS_Global_unimplemented}};
  for (auto const& f : functions) AddValue(global, f.name, JS_NewFunctionObject(f.routine, 0), kMethodFlags);
  global->m_pPrototype = g_QJJSStandardBuiltInObjectPrototype;
  global->m_pClassName = "Object";
  global->m_flags |= QJOBJ_FLAG_EXTENSIBLE;
  JS_SetDefaultHooks(global);
}

void JS_StandardObjectsSetup() {
  Standard("Array", "[[Array]]", &g_pArrayPrototype, F_JSArrayCall, F_JSArrayCall, 0, 0);
  QJObjectBase* string = Standard("String", "[[String]]", &JS_Standard_Builtin_String_Prototype, JS_String, JS_String, 1, 0);
  string->Add("length", 0.0, 0);
  string->Add("[[PrimitiveValue]]", "", 0);
  QJObjectBase* math = JS_NewOrdinaryObject(g_QJJSStandardBuiltInObjectPrototype, "Math");
  if (g_pGlobal != nullptr) AddValue(g_pGlobal, "Math", math, 0);
  QJObjectBase* boolean = Standard("Boolean", "Boolean", &JS_Standard_Builtin_Boolean_Prototype, F_JSBooleanConstruct,
                                   F_JSBooleanConstruct, 0, kMethodFlags);
  boolean->Add("[[PrimitiveValue]]", false, 0);
  QJObjectBase* errorConstructor = JS_CreateNativeErrorSetup("Error", F_JSErrorCall, &g_pErrorPrototype, nullptr);
  if (g_pGlobal != nullptr) AddValue(g_pGlobal, "Error", errorConstructor, 0);
  struct {
    char const* name;
    void (*call)(RValue&, CInstance*, CInstance*, int, RValue*);
    QJObjectBase** prototype;
  } const kinds[] = {{"EvalError", F_JSEvalErrorCall, &g_pEvalErrorPrototype},
                     {"RangeError", F_JSRangeErrorCall, &g_pRangeErrorPrototype},
                     {"ReferenceError", F_JSReferenceErrorCall, &g_pReferenceErrorPrototype},
                     {"SyntaxError", F_JSSyntaxErrorCall, &g_pSyntaxErrorPrototype},
                     {"TypeError", F_JSTypeErrorCall, &g_pTypeErrorPrototype},
                     {"URIError", F_JSURIErrorCall, &g_pURIErrorPrototype}};
  for (auto const& k : kinds) {
    QJObjectBase* constructor = JS_CreateNativeErrorSetup(k.name, k.call, k.prototype, g_pErrorPrototype);
    if (g_pGlobal != nullptr) AddValue(g_pGlobal, k.name, constructor, 0);
  }
  QJObjectBase* number = Standard("Number", "Number", &JS_Standard_Builtin_Number_Prototype, JS_Number_Constructor,
                                  JS_Number_Constructor, 0, kMethodFlags);
  number->Add("[[PrimitiveValue]]", 0.0, 0);
  Standard("Date", "Date", nullptr, nullptr, nullptr, 7, kMethodFlags);
  Standard("RegExp", "RegExp", nullptr, nullptr, nullptr, 2, kMethodFlags);
  QJObjectBase* json = JS_NewOrdinaryObject(g_QJJSStandardBuiltInObjectPrototype, "JSON");
  if (g_pGlobal != nullptr) AddValue(g_pGlobal, "JSON", json, 0);
}

QJObjectBase* JS_CreateNativeErrorSetup(char const* name, void (*call)(RValue&, CInstance*, CInstance*, int, RValue*),
                                        QJObjectBase** prototypeGlobal, QJObjectBase* parent) {
  QJObjectBase* prototype =
      JS_NewOrdinaryObject(parent != nullptr ? parent : g_QJJSStandardBuiltInObjectPrototype, "[[Error]]");
  *prototypeGlobal = prototype;
  prototype->Add("name", name, kMethodFlags);
  prototype->Add("message", "", kMethodFlags);
  auto* constructor = static_cast<CScriptRef*>(JS_NewFunctionObject(call, 0));
  constructor->m_construct = call;
  RValue prototypeValue;
  JS_SetObject(&prototypeValue, prototype);
  JS_StoreCell(constructor, constructor->InternalGetQJVar(0), &prototypeValue, kMethodFlags);
  AddValue(prototype, "constructor", constructor, 0);
  return constructor;
}

void JS_ResetStandardObjects() {
  g_QJJSStandardBuiltInObjectPrototype = nullptr;
  JS_Standard_Builtin_Function_Prototype = nullptr;
  JS_Standard_Builtin_Number_Prototype = nullptr;
  JS_Standard_Builtin_String_Prototype = nullptr;
  JS_Standard_Builtin_Boolean_Prototype = nullptr;
  g_pArrayPrototype = nullptr;
  g_pErrorPrototype = g_pTypeErrorPrototype = g_pReferenceErrorPrototype = g_pSyntaxErrorPrototype = nullptr;
  g_pRangeErrorPrototype = g_pEvalErrorPrototype = g_pURIErrorPrototype = nullptr;
}

void F_JS_IsNaN(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue v = argc > 0 ? args[0] : g_undefined, n = g_undefined;
  F_JS_ToNumber(n, &v);
  bool nan = KindOf(&n) == VALUE_REAL && std::isnan(n.val);
  FREE_RValue(&result);
  JS_SetBool(&result, nan);
}

void F_JS_IsFinite(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue v = argc > 0 ? args[0] : g_undefined, n = g_undefined;
  F_JS_ToNumber(n, &v);
  bool finite = KindOf(&n) == VALUE_REAL && std::isfinite(n.val);
  FREE_RValue(&result);
  JS_SetBool(&result, finite);
}

void JS_Global_parseInt(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue text = g_undefined;
  char const* p = ParseText(result, argc, args, &text, "parseInt expects a string as the first argument");
  if (p == nullptr) return;
  double sign = 1;
  if (*p == '+' || *p == '-') sign = *p++ == '-' ? -1 : 1;
  RValue radixValue = g_undefined;
  int radix = 0;
  if (argc > 1 && F_JS_ToInt32(radixValue, &args[1]) == 0) radix = static_cast<int>(radixValue.val);
  double value = JS_NaN();
  if (radix == 0 || (radix >= 2 && radix <= 36)) {
    bool decimalDefault = radix == 0;
    if (decimalDefault) radix = 10;
    if (decimalDefault || radix == 16) {
      if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        p += 2;
        radix = 16;
      }
    }
    if (DigitValue(*p) < radix) {
      uint32_t accumulated = 0;  // wraps in 32 bits
      for (; DigitValue(*p) < radix; ++p) accumulated = accumulated * static_cast<uint32_t>(radix) + DigitValue(*p);
      value = sign * static_cast<int32_t>(accumulated);
    }
  }
  FREE_RValue(&text);
  SetReal(result, value);
}

void JS_Global_parseFloat(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue text = g_undefined;
  char const* p = ParseText(result, argc, args, &text, "parseFloat expects a string as the first argument");
  if (p == nullptr) return;
  char* end = nullptr;
  errno = 0;
  double value = strtod(p, &end);
  if (end == p || (errno == ERANGE && std::isinf(value))) value = JS_NaN();
  FREE_RValue(&text);
  SetReal(result, value);
}

void JS_Global_unimplemented(RValue&, CInstance*, CInstance*, int, RValue*) {
  JSThrowReferenceError("unimplemented function");
}
