#pragma once
// The pending script exception as a test sees it: its message (a thrown string, or the "message" property of
// a thrown error object), and a reset between cases.
#include <string>

#include "script/js_exception.h"
#include "script/js_property.h"
#include "script/object_base.h"

// The pending exception's message; empty when nothing is pending.
inline std::string PendingExceptionMessage() {
  if (!g_fDoExceptionUnwind && !g_fThrownExceptionUnwinding) return "";
  RValue const& e = g_exceptionVar;
  if (KindOf(&e) == VALUE_STRING) return e.pRefString != nullptr ? e.pRefString->m_thing : "";
  if (KindOf(&e) == VALUE_OBJECT && e.pObj != nullptr) {
    RValue message;
    JS_GetProperty(e.pObj, &message, "message");
    if (KindOf(&message) == VALUE_STRING && message.pRefString != nullptr) return message.pRefString->m_thing;
  }
  return "<pending exception without message>";
}

// Returns the pending message and clears the exception.
inline std::string TakePendingException() {
  std::string message = PendingExceptionMessage();
  JS_ClearException();
  return message;
}
