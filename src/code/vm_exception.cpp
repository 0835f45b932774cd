/*
 * Finds and resumes exception handlers across the chain of running contexts, and provides the try
 * intrinsics and the object model's hooks into the interpreter. Try records form a newest-first
 * list hanging off each frame record: @@try_hook@@ pushes one, @@try_unhook@@ pops one, and
 * UnwindExceptionStack reads the newest after returning from frames that have none.
 * @@finish_catch@@ clears the unwinding state when a catch ends, while @@finish_finally@@ restarts
 * the search when a finally was entered by a throw. Frame records are copied out with VM_LoadFrame
 * and back with VM_StoreFrame, so each change to a try list is stored again.
 */
#include "code/vm_exception.h"

#include "code/code.h"
#include "code/compiled_code.h"
#include "code/error.h"
#include "code/script.h"
#include "code/vm.h"
#include "code/vm_call.h"
#include "code/vm_buffer.h"
#include "code/vm_frame.h"
#include "core/argument_getters.h"
#include "core/variable_global.h"
#include "script/js_call.h"
#include "script/js_conversions.h"
#include "script/js_exception.h"
#include "script/js_function.h"
#include "script/js_property.h"
#include "script/js_standard_objects.h"
#include "script/js_value.h"
#include "script/script_ref.h"

void UnwindExceptionStack() {
  // Contexts are tried from the current one outwards through parent, so the innermost handler
  // takes the exception.
  for (VMExec* e = g_pCurrentExec; e != nullptr; e = e->parent) {
    if (e->frame == nullptr) continue;
    while (e->callDepth > 0 && VM_LoadFrame(e->frame).tryRecord == nullptr) PerformReturn(e->frame, e);
    // The exception's stack position and the unwind flag are set for this context even when no
    // usable handler turns up here.
    g_pExceptionSP = e->frame;
    g_fDoExceptionUnwind = true;
    VMTryRecord* handler = VM_LoadFrame(e->frame).tryRecord;
    if (handler == nullptr) continue;
    // A catch position comes first; a record with only a finally resumes there, and one with
    // neither lets the search go on outwards.
    int32_t resume = handler->catchPos != -1 ? handler->catchPos : handler->finallyPos;
    if (resume == -1) continue;
    // The handler starts on the bare frame with the exception's value pushed: only an instruction whose
    // checked stack holds at most that one value may be resumed at.
    VMBuffer const* buffer = e->buffer;
    // For example, resume 40 is entry 10 of stackDepth, and it is accepted only if 40 lies inside
    // the buffer on a word boundary and that depth is 0 to sizeof(RValue) bytes.
    if (buffer == nullptr || buffer->stackDepth == nullptr || resume < 0 || resume >= buffer->size ||
        resume % 4 != 0 || buffer->stackDepth[resume / 4] < 0 ||
        buffer->stackDepth[resume / 4] > static_cast<int32_t>(sizeof(RValue)))
      continue;
    e->pc = resume;
    // nextIndex follows the resume word's decoded entry, and falls back to 0 without an index
    // table.
    e->nextIndex = e->indexOfWord != nullptr ? e->indexOfWord[resume / 4] : 0;
    // g_caughtExec marks the context that runs the handler until @@finish_catch@@ clears it.
    g_caughtExec = e;
    return;
  }
  // No context took the exception: the flag is cleared, and the error carries the value's string
  // form plus its callstack property when it has one.
  g_fDoExceptionUnwind = false;
  RValue text = g_undefined;
  // A failed string conversion gives an empty message.
  char const* message = F_JS_ToString(text, &g_exceptionVar) == 0 ? JS_TextOf(&text) : "";
  char const* callstack = "NO CALLSTACK";
  RValue stackText = g_undefined;
  if (QJObjectBase* obj = JS_ObjectOf(&g_exceptionVar)) {
    RValue found;
    JS_GetProperty(obj, &found, "callstack");
    if (!JS_IsUnset(&found) && F_JS_ToString(stackText, &found) == 0) callstack = JS_TextOf(&stackText);
  }
  QJError("Unable to find a handler for exception %s\n%s\n", message, callstack);
  // With errors suppressed the report returns: the throwing code stops, as after any suppressed error (its
  // stack is not what the instructions after the throw expect).
  if (g_pCurrentExec != nullptr) {
    // Moving pc to the code size and clearing callDepth makes the current context end at once,
    // marked stopped.
    g_pCurrentExec->pc = g_pCurrentExec->codeSize;
    g_pCurrentExec->callDepth = 0;
    g_pCurrentExec->stopped = true;
  }
  // Both texts are freed only after the report that reads them.
  FREE_RValue(&text);
  FREE_RValue(&stackText);
}

void F_JSTryHook(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  VMExec* e = g_pCurrentExec;
  if (e == nullptr || e->frame == nullptr) return;
  // The frame is copied out, changed and stored back, because the packed stack may hold it on a
  // 4-byte boundary.
  VMFrame frame = VM_LoadFrame(e->frame);
  // A missing argument gives -1, meaning no catch position or no finally position.
  frame.tryRecord = new VMTryRecord{frame.tryRecord, argc > 0 ? QJGetInt32(args, 0) : -1,
                                    argc > 1 ? QJGetInt32(args, 1) : -1};
  VM_StoreFrame(e->frame, frame);
}

void F_JSTryUnHook(RValue&, CInstance*, CInstance*, int, RValue*) {
  VMExec* e = g_pCurrentExec;
  if (e == nullptr || e->frame == nullptr) return;
  VMFrame frame = VM_LoadFrame(e->frame);
  // An empty list is left alone.
  if (frame.tryRecord == nullptr) return;
  VMTryRecord* top = frame.tryRecord;
  frame.tryRecord = top->next;
  delete top;
  VM_StoreFrame(e->frame, frame);
}

void F_JSFinishCatch(RValue&, CInstance*, CInstance*, int, RValue*) {
  // Ending a catch ends the unwinding, so a finally reached later falls through.
  g_fThrownExceptionUnwinding = false;
  g_caughtExec = nullptr;
}

void F_JSFinishFinally(RValue& result, CInstance*, CInstance*, int, RValue*) {
  // A finally reached without a pending throw just falls through; with one, the search resumes
  // outwards and the exception's value becomes the result.
  if (!g_fThrownExceptionUnwinding) return;
  UnwindExceptionStack();
  COPY_RValue(&result, &g_exceptionVar);
}

void F_JSScriptRef(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  // Script references arrive offset by 100000, so argument 100003 names script 3; an unknown
  // number leaves the result untouched.
  CScript* script = argc > 0 ? Script_Data(QJGetInt32(args, 0) - 100000) : nullptr;
  if (script == nullptr) return;
  CCode* code = script->GetCode();
  // The function's length is the code block's argument count, or 0 without code.
  auto* fn = static_cast<CScriptRef*>(JS_NewFunctionObject(nullptr, code != nullptr ? code->m_argumentCount : 0));
  fn->m_construct = F_JSObjectConstructor;
  fn->m_pScript = script;
  fn->m_pCode = code;
  // The function closes over the current context's locals object when there is one.
  if (g_pCurrentExec != nullptr && g_pCurrentExec->locals != nullptr) {
    RValue scope;
    JS_SetObject(&scope, g_pCurrentExec->locals);
    COPY_RValue(&fn->m_closureScope, &scope);
  }
  // A fresh prototype points back at the function through constructor and is stored in the
  // function's internal cell 0.
  QJObjectBase* prototype = JS_NewOrdinaryObject(g_QJJSStandardBuiltInObjectPrototype, "FunctionPrototype");
  RValue fnValue;
  JS_SetObject(&fnValue, fn);
  prototype->Add("constructor", fnValue, static_cast<int>(JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE));
  RValue prototypeValue;
  JS_SetObject(&prototypeValue, prototype);
  JS_StoreCell(fn, fn->InternalGetQJVar(0), &prototypeValue, JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE);
  // The old result is freed before the function value takes its place.
  FREE_RValue(&result);
  result = fnValue;
}

void INITIALIZE_JSInterpreterHooks() {
  g_pJSUnwindExceptionStack = UnwindExceptionStack;
  g_pJSExecCode = [](CCode* code, QJObjectBase* self, RValue* result, QJObjectBase* locals, int argc,
                     RValue* args, QJObjectBase* argumentsObject) {
    // The profiler times the function's code as one node while profiling runs.
    if (g_bProfile && g_pVMProfilePush != nullptr) g_pVMProfilePush(1, code->m_index);
    // The same object serves as both self and other for the run.
    VM::Exec(code, self, self, result, locals, argc, args, 0, argumentsObject);
    if (g_bProfile && g_pVMProfilePop != nullptr) g_pVMProfilePop();
  };
  g_pJSRunCompiled = [](CScript* script, CCode* code, QJObjectBase* self, RValue* result, int argc,
                        RValue* args) {
    // A compiled block runs its compiled routine; a script without a code block (compiled games) its own.
    SZSLFunc* entry = code != nullptr     ? code->m_pCompiledEntry
                      : script != nullptr ? script->m_pCompiledEntry
                                          : nullptr;
    if (entry == nullptr || entry->function == nullptr) return false;
    // The argument globals are saved and restored around the call, so whatever the compiled
    // routine leaves there does not reach the caller.
    RValue* savedArgument = Argument;
    int savedCount = g_ArgumentCount;
    Script_CallCompiled(entry, AsInstance(self), AsInstance(self), result, argc, args);
    Argument = savedArgument;
    g_ArgumentCount = savedCount;
    return true;
  };
  g_pJSCodeFlags = [](CCode* code) { return code->m_codeFlags; };
  g_pJSScriptName = [](CScript* script) { return script->m_pName != nullptr ? script->m_pName : ""; };
  g_pBindScriptReference = [](QJObjectBase* reference, int scriptNumber) {
    // An unknown script number leaves the reference with null script and null code.
    CScript* script = Script_Data(scriptNumber);
    auto* ref = static_cast<CScriptRef*>(reference);
    ref->m_pScript = script;
    ref->m_pCode = script != nullptr ? script->GetCode() : nullptr;
  };
}
