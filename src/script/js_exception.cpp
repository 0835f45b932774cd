/*
 * Keeps the pending script exception and builds error objects. JS_ThrowValue copies a value into
 * g_exceptionVar, sets the unwinding flag, and runs the registered handler search, or only sets
 * g_fDoExceptionUnwind when none is registered. NativeErrorCall builds both the objects of the
 * script-visible constructors generated by MX_ERROR_KIND and those of the JSThrow helpers, which
 * wrap the message as text, build the error and throw it at once. JS_ClearException releases the
 * value and resets both flags. Error.prototype.toString reads name and message through ordinary
 * property lookup.
 */
#include "script/js_exception.h"

#include <cstring>
#include <string>

#include "core/argument_getters.h"
#include "script/js_conversions.h"
#include "script/js_property.h"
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

namespace {

// The message of an error object: empty for no argument or undefined; the argument getter's text for the
// kinds it reads (a string's own text, the value formatter's for numbers, bools and objects); ToString for
// the others (null gives "null"), which the getter would refuse with a fatal error.
std::string ErrorMessage(int argc, RValue* args) {
  // Arguments are read only when argc is at least 1.
  if (argc < 1) return "";
  switch (KindOf(&args[0])) {
    case VALUE_UNDEFINED:
    case VALUE_UNSET:
      return "";
    case VALUE_STRING:
    case VALUE_REAL:
    case VALUE_BOOL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_OBJECT: {
      // A null text from the getter becomes an empty message.
      char const* text = QJGetString(args, 0);
      return text != nullptr ? text : "";
    }
    default: {
      RValue text = g_undefined;
      // A failed conversion leaves the message empty.
      std::string message = F_JS_ToString(text, &args[0]) == 0 ? JS_TextOf(&text) : "";
      FREE_RValue(&text);
      return message;
    }
  }
}

}  // namespace

void NativeErrorCall(char const* name, QJObjectBase* prototype, RValue& result, CInstance*, CInstance*, int argc,
                     RValue* args) {
  std::string message = ErrorMessage(argc, args);
  // Every kind gets class "Error", which is what toString checks. Only the name property tells the
  // kinds apart.
  QJObjectBase* error = JS_NewOrdinaryObject(prototype, "Error");
  error->Add("message", message.c_str(), 0);
  error->Add("name", name, 0);
  error->Add("callstack", "", 0);
  // The first slot (an object's `prototype` property) holds a plain object whose "constructor" is the error.
  QJObjectBase* first = JS_NewOrdinaryObject(g_QJJSStandardBuiltInObjectPrototype, "Object");
  RValue errorValue, firstValue;
  JS_SetObject(&errorValue, error);
  first->Add("constructor", errorValue, static_cast<int>(JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE));
  JS_SetObject(&firstValue, first);
  // Slot 0 is filled only when the object has one.
  if (RValue* slot = error->InternalGetQJVar(0))
    JS_StoreCell(error, slot, &firstValue, JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE);
  FREE_RValue(&result);
  JS_SetObject(&result, error);
}

namespace {
// The error is thrown as a counted copy, so the local message and error are released afterwards
// while the pending copy stays.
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

// Each generated constructor forwards to NativeErrorCall with its name and prototype. self and
// other are passed along unread.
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

namespace {

// ToString of a property of an error (an absent one reads as undefined); false when an exception is pending.
bool PropertyText(QJObjectBase* obj, char const* name, std::string* out) {
  RValue value;
  F_JS_Object_Get(obj, &value, name);
  // An absent property reads as undefined, so it gives the text "undefined".
  if (JS_IsUnset(&value)) JS_SetUndefined(&value);
  RValue text = g_undefined;
  int code = F_JS_ToString(text, &value);
  FREE_RValue(&value);
  if (code == 0) *out = JS_TextOf(&text);
  FREE_RValue(&text);
  // Code 1 from ToString becomes a TypeError. Any other failing code returns false without raising
  // a new error.
  if (code == 1) JSThrowTypeError("NoMessage");
  return code == 0;
}

}  // namespace

void JS_Error_prototype_toString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  auto* obj = reinterpret_cast<QJObjectBase*>(self);
  // Any object whose class is not "Error", or a null self, raises a TypeError.
  if (obj == nullptr || obj->m_pClassName == nullptr || strcmp(obj->m_pClassName, "Error") != 0) {
    JSThrowTypeError("NoMessage");
    return;
  }
  std::string name, message;
  if (!PropertyText(obj, "name", &name) || !PropertyText(obj, "message", &message)) return;
  // With name "TypeError" and an empty message the result is "TypeError". With both empty, the
  // result is "".
  std::string text = name.empty() ? message : message.empty() ? name : name + ": " + message;
  FREE_RValue(&result);
  QJCreateString(&result, text.c_str());
}
