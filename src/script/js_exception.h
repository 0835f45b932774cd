#pragma once
// Script exceptions. They are global state, never host-language exceptions: a throw stores the value in
// g_exceptionVar and runs the handler search, which tells the interpreter where to resume; every routine
// returns normally and callers see code 2 while g_fDoExceptionUnwind is set.
#include "core/rvalue.h"

class CInstance;
class QJObjectBase;

// The thrown value (a counted copy).
extern RValue g_exceptionVar;
// Set by a throw, cleared when a catch block finishes.
extern bool g_fThrownExceptionUnwinding;
// Set while control must pass to a handler.
extern bool g_fDoExceptionUnwind;
// The handler search over the interpreter's contexts (registered by the interpreter; without it a throw
// only sets g_fDoExceptionUnwind).
extern void (*g_pJSUnwindExceptionStack)();

// The error prototypes (null until the standard objects are built).
extern QJObjectBase* g_pErrorPrototype;
extern QJObjectBase* g_pTypeErrorPrototype;
extern QJObjectBase* g_pReferenceErrorPrototype;
extern QJObjectBase* g_pSyntaxErrorPrototype;
extern QJObjectBase* g_pRangeErrorPrototype;
extern QJObjectBase* g_pEvalErrorPrototype;
extern QJObjectBase* g_pURIErrorPrototype;

// Throw: the pending value becomes a counted copy of value, g_fThrownExceptionUnwinding is set and the
// handler search runs.
void JS_ThrowValue(RValue const* value);
// Makes an error object of a kind into result: class "Error", the given prototype, message (argument 0 as
// text; empty without one or for undefined), name and callstack (empty), all flags 0; its first slot holds a
// plain object whose "constructor" refers back to it.
void NativeErrorCall(char const* name, QJObjectBase* prototype, RValue& result, CInstance* self, CInstance* other,
                     int argc, RValue* args);
// Raise an error of a kind with the message.
void JSThrowTypeError(const char* message);
void JSThrowReferenceError(const char* message);
void JSThrowSyntaxError(const char* message);
void JSThrowRangeError(const char* message);
// Releases the pending value and clears the flags.
void JS_ClearException();

// The error constructors (built-in signature): an error object of their kind.
void F_JSErrorCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSTypeErrorCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSSyntaxErrorCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSRangeErrorCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSReferenceErrorCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSEvalErrorCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSURIErrorCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// Error.prototype.toString: "name: message", or the one that is not empty; TypeError "NoMessage" when this
// is not an error object (class "Error").
void JS_Error_prototype_toString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// Raises TypeError "NoMessage".
void F_JSThrowTypeError(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
