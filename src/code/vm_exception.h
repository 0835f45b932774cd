#pragma once
// Script exceptions on the interpreter's side: the handler search over the running contexts, the try
// intrinsics that keep handler nodes on frame records, and the hooks the object model calls through.
#include "core/rvalue.h"

class CInstance;

// Finds the handler for the pending exception: frames without handlers are returned from, context by
// context outwards; the first handler's catch (or finally) position becomes its context's resume point. No
// handler anywhere: the fatal error "Unable to find a handler for exception %s\n%s\n".
void UnwindExceptionStack();

// @@try_hook@@ (catch position, finally position), @@try_unhook@@, @@finish_catch@@, @@finish_finally@@.
void F_JSTryHook(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSTryUnHook(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSFinishCatch(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSFinishFinally(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// @@script_ref@@ (script index): a function object for the script, closing over the current locals.
void F_JSScriptRef(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Registers the interpreter's routines with the object model (code runs, code flags, the handler search).
void INITIALIZE_JSInterpreterHooks();
