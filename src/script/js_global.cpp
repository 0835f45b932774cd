/*
 * Builds Function.prototype and Function, fills in the global object, and implements the global
 * number functions. JS_FunctionSetup must run before other function objects are made, because
 * JS_NewFunctionObject reads JS_Standard_Builtin_Function_Prototype at creation and only functions
 * made after the swap inherit from the new prototype. parseInt and parseFloat share ParseText for
 * converting the argument and skipping blanks.
 */
#include "script/js_global.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/variable_global.h"
#include "script/js_conversions.h"
#include "script/js_exception.h"
#include "script/js_function.h"
#include "script/js_property.h"
#include "script/js_standard_objects.h"
#include "script/js_value.h"
#include "script/script_ref.h"

namespace {

// Methods are configurable and writable, while plain values here are added with flags 0.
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

// Only tab, line feed, form feed, carriage return and space count as blanks; any other character
// ends the skip.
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

// 99 exceeds every radix up to 36, so digit loops stop at any other character, including the
// terminating NUL. Letters count the same in either case, with 'z' being 35.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

}  // namespace

// Neither calling nor constructing Function does anything, and the result is left as it was.
void F_JS_Function_constructor(RValue&, CInstance*, CInstance*, int, RValue*) {}

void JS_FunctionSetup() {
  QJObjectBase* previous = JS_Standard_Builtin_Function_Prototype;
  auto* p = static_cast<CScriptRef*>(JS_NewFunctionObject(JS_Function_prototype_Call, 0));
  // p was made under the old prototype, so this only restates it; the swap below is what later
  // functions see.
  p->m_pPrototype = previous;
  p->m_pClassName = "[[Function]]";
  // From here on, each new function object, including the four methods and Function, inherits from
  // p.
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
  // Function's slot 0 holds p, which HasInstance and F_JSObjectConstructor read as the prototype,
  // so x instanceof Function looks for p in x's chain.
  JS_StoreCell(f, f->InternalGetQJVar(0), &pValue, kMethodFlags);
  // Without a global object, Function is built but not published.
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

void F_JS_IsNaN(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue v = argc > 0 ? args[0] : g_undefined, n = g_undefined;
  F_JS_ToNumber(n, &v);
  // Only a real NaN counts; if F_JS_ToNumber leaves any other kind, the answer is false.
  bool nan = KindOf(&n) == VALUE_REAL && std::isnan(n.val);
  FREE_RValue(&result);
  JS_SetBool(&result, nan);
}

void F_JS_IsFinite(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue v = argc > 0 ? args[0] : g_undefined, n = g_undefined;
  F_JS_ToNumber(n, &v);
  // As in F_JS_IsNaN, a conversion result that is not a real answers false.
  bool finite = KindOf(&n) == VALUE_REAL && std::isfinite(n.val);
  FREE_RValue(&result);
  JS_SetBool(&result, finite);
}

void JS_Global_parseInt(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue text = g_undefined;
  char const* p = ParseText(result, argc, args, &text, "parseInt expects a string as the first argument");
  if (p == nullptr) return;
  double sign = 1;
  // Only one sign is taken: "-ff" in radix 16 gives -(15*16+15) = -255.
  if (*p == '+' || *p == '-') sign = *p++ == '-' ? -1 : 1;
  RValue radixValue = g_undefined;
  int radix = 0;
  // A failed or absent radix stays 0, which means decimal with 0x detection; any other radix
  // outside 2 to 36 gives NaN.
  if (argc > 1 && F_JS_ToInt32(radixValue, &args[1]) == 0) radix = static_cast<int>(radixValue.val);
  double value = JS_NaN();
  if (radix == 0 || (radix >= 2 && radix <= 36)) {
    bool decimalDefault = radix == 0;
    if (decimalDefault) radix = 10;
    // Only the default radix and radix 16 accept a 0x prefix. "0x" followed by no digit then meets
    // the NUL, whose value 99 leaves NaN.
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
  // Reading no digits gives NaN, and so does overflow to infinity; an underflow keeps the value
  // strtod returned.
  if (end == p || (errno == ERANGE && std::isinf(value))) value = JS_NaN();
  FREE_RValue(&text);
  SetReal(result, value);
}

// All four URI functions share this routine and throw a ReferenceError.
void JS_Global_unimplemented(RValue&, CInstance*, CInstance*, int, RValue*) {
  JSThrowReferenceError("unimplemented function");
}
