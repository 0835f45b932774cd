#include "script/js_exception.h"

#include "core/argument_getters.h"
#include "script/js_standard_objects.h"
#include "script/js_value.h"
#include "script/object_base.h"

RValue g_exceptionVar = {{0.0}, 0, VALUE_UNDEFINED};
bool g_fThrownExceptionUnwinding = false;
bool g_fDoExceptionUnwind = false;
void (*g_pJSUnwindExceptionStack)() = nullptr;
QJObjectBase* g_pErrorPrototype = nullptr;
QJObjectBase* g_pTypeErrorPrototype = nullptr;
QJObjectBase* g_pReferenceErrorPrototype = nullptr;
QJObjectBase* g_pSyntaxErrorPrototype = nullptr;
QJObjectBase* g_pRangeErrorPrototype = nullptr;
QJObjectBase* g_pEvalErrorPrototype = nullptr;
QJObjectBase* g_pURIErrorPrototype = nullptr;

void JS_ThrowValue(RValue const* value) {
  COPY_RValue(&g_exceptionVar, value);
  g_fThrownExceptionUnwinding = true;
  if (g_pJSUnwindExceptionStack != nullptr)
    g_pJSUnwindExceptionStack();
  else
    g_fDoExceptionUnwind = true;
}

void NativeErrorCall(char const* name, QJObjectBase* prototype, RValue& result, CInstance*, CInstance*, int argc,
                     RValue* args) {
  char const* message = argc > 0 ? QJGetString(args, 0) : "";
  QJObjectBase* error = JS_NewOrdinaryObject(prototype, "Error");
  error->Add("message", message != nullptr ? message : "", 0);
  error->Add("name", name, 0);
  error->Add("callstack", "", 0);
  FREE_RValue(&result);
  JS_SetObject(&result, error);
}

namespace {
void Raise(char const* name, QJObjectBase* prototype, const char* message) {
  RValue text = g_undefined;
  QJCreateString(&text, message);
  RValue error = g_undefined;
  NativeErrorCall(name, prototype, error, nullptr, nullptr, 1, &text);
  JS_ThrowValue(&error);
  FREE_RValue(&error);
  FREE_RValue(&text);
}
}  // namespace

void JSThrowTypeError(const char* message) { Raise("TypeError", g_pTypeErrorPrototype, message); }
void JSThrowReferenceError(const char* message) { Raise("ReferenceError", g_pReferenceErrorPrototype, message); }
void JSThrowSyntaxError(const char* message) { Raise("SyntaxError", g_pSyntaxErrorPrototype, message); }
void JSThrowRangeError(const char* message) { Raise("RangeError", g_pRangeErrorPrototype, message); }

void JS_ClearException() {
  FREE_RValue(&g_exceptionVar);
  g_fThrownExceptionUnwinding = false;
  g_fDoExceptionUnwind = false;
}

#define MX_ERROR_KIND(routine, name, prototype)                                                    \
  void routine(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {        \
    NativeErrorCall(name, prototype, result, self, other, argc, args);                             \
  }
MX_ERROR_KIND(F_JSErrorCall, "Error", g_pErrorPrototype)
MX_ERROR_KIND(F_JSTypeErrorCall, "TypeError", g_pTypeErrorPrototype)
MX_ERROR_KIND(F_JSSyntaxErrorCall, "SyntaxError", g_pSyntaxErrorPrototype)
MX_ERROR_KIND(F_JSRangeErrorCall, "RangeError", g_pRangeErrorPrototype)
MX_ERROR_KIND(F_JSReferenceErrorCall, "ReferenceError", g_pReferenceErrorPrototype)
MX_ERROR_KIND(F_JSEvalErrorCall, "EvalError", g_pEvalErrorPrototype)
MX_ERROR_KIND(F_JSURIErrorCall, "URIError", g_pURIErrorPrototype)
#undef MX_ERROR_KIND

void F_JSThrowTypeError(RValue&, CInstance*, CInstance*, int, RValue*) { JSThrowTypeError("NoMessage"); }
