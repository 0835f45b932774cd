#include "script/js_exception.h"

RValue g_exceptionVar = {{0.0}, 0, VALUE_UNDEFINED};
bool g_fThrownExceptionUnwinding = false;
bool g_fDoExceptionUnwind = false;

namespace {
void ThrowText(const char* message) {
  RValue text = g_undefined;
  QJCreateString(&text, message);
  JS_ThrowValue(&text);
  FREE_RValue(&text);
}
}  // namespace

void JS_ThrowValue(RValue const* value) {
  COPY_RValue(&g_exceptionVar, value);
  g_fThrownExceptionUnwinding = true;
  g_fDoExceptionUnwind = true;
}

void JSThrowTypeError(const char* message) { ThrowText(message); }
void JSThrowReferenceError(const char* message) { ThrowText(message); }

void JS_ClearException() {
  FREE_RValue(&g_exceptionVar);
  g_exceptionVar.v64 = 0;
  g_exceptionVar.flags = 0;
  g_exceptionVar.kind = VALUE_UNDEFINED;
  g_fThrownExceptionUnwinding = false;
  g_fDoExceptionUnwind = false;
}
