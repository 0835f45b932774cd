#pragma once
// The pending script exception. Script exceptions are global state, never host-language exceptions: a raise
// stores the thrown value and sets the unwind flags, and every routine returns normally; callers see code 2.
#include "core/rvalue.h"

// The thrown value (a counted copy).
extern RValue g_exceptionVar;
// Set by a throw, cleared when a catch block finishes.
extern bool g_fThrownExceptionUnwinding;
// Set while control must pass to a handler.
extern bool g_fDoExceptionUnwind;

// Replaces the pending exception by a counted copy of the value and sets both unwind flags.
void JS_ThrowValue(RValue const* value);
// Raise a TypeError / ReferenceError with the message. The pending value is the message text until error
// objects exist.
void JSThrowTypeError(const char* message);
void JSThrowReferenceError(const char* message);
// Releases the pending value and clears the flags.
void JS_ClearException();
