#pragma once
// Calls of script-visible function objects (object kind 3, CScriptRef): native routines, script functions
// run by the interpreter, and bound functions (which call their target).
#include "core/rvalue.h"
#include "script/js_callable.h"

class CCode;
class CScript;
class QJObjectBase;

// Calls a function object with `self` as this: the function's bound self replaces it. A native routine runs
// with this as self and other and the object on the context stack; a script runs through the interpreter
// with a locals object (scope: the function's closure scope), the arguments padded with undefined to the
// function's "length", and an arguments object when its code asks for one. 2 when an exception is unwinding
// afterwards, else 0.
int Call_ScriptRef(QJObjectBase* self, RValue* result, QJObjectBase* function, int argc, RValue* args);
// Whether a function object has anything to run: a bound target, a native routine, a script or code.
bool JS_CanRun(QJObjectBase* function);
// Calls a function value: 1 when the value is not a function, else as Call_ScriptRef.
int Call_RValue(QJObjectBase* self, RValue* result, RValue* callee, int argc, RValue* args);
// Runs a script function for self, its arguments padded to its "length" when `pad` is set (accessor calls
// pass them as they are): a compiled routine directly, bytecode with a locals object that is freed unless
// the code keeps it.
void JS_RunScriptFunction(QJObjectBase* self, RValue* result, QJObjectBase* function, int argc, RValue* args,
                          bool pad);

// Registered by the interpreter: runs a code block's bytecode, and a code block's flags (bit 0 arguments
// object, bit 1 locals outlive the call, bit 2 no locals).
extern void (*g_pJSExecCode)(CCode* code, QJObjectBase* self, RValue* result, QJObjectBase* locals, int argc,
                             RValue* args, QJObjectBase* argumentsObject);
extern int (*g_pJSCodeFlags)(CCode* code);
// Registered by the code subsystem: runs the compiled routine of a function's script or code block with self
// as self and other; false when it has none (its bytecode, if any, is run instead).
extern bool (*g_pJSRunCompiled)(CScript* script, CCode* code, QJObjectBase* self, RValue* result, int argc,
                                RValue* args);
