/*
 * Dispatches calls of function objects. Call_RValue checks that the callee is a callable object
 * and hands it to Call_ScriptRef. Call_ScriptRef picks the effective self, unwraps functions made
 * by bind by putting their bound arguments in front and recursing on the target, runs a native
 * routine directly, or passes a script function to JS_RunScriptFunction. JS_RunScriptFunction
 * tries the compiled-routine hook first, else runs bytecode through the interpreter hook with a
 * fresh locals object. While the hooks are null, script functions return without running.
 */
#include "script/js_call.h"

#include <vector>

#include "core/code_variable.h"
#include "core/context_stack.h"
#include "core/float_to_int.h"
#include "script/garbage_collector.h"
#include "script/js_arguments.h"
#include "script/js_exception.h"
#include "script/js_property.h"
#include "script/js_value.h"
#include "script/script_ref.h"

// While this is null, JS_RunScriptFunction returns without running any bytecode.
void (*g_pJSExecCode)(CCode* code, QJObjectBase* self, RValue* result, QJObjectBase* locals, int argc, RValue* args,
                      QJObjectBase* argumentsObject) = nullptr;
// A null hook means flags 0: no arguments object is made, and the locals are freed after the call.
int (*g_pJSCodeFlags)(CCode* code) = nullptr;
// Tried before any bytecode; a true return means the call is already finished.
bool (*g_pJSRunCompiled)(CScript* script, CCode* code, QJObjectBase* self, RValue* result, int argc,
                         RValue* args) = nullptr;

namespace {

constexpr int kCodeNeedsArguments = 1;
constexpr int kCodeKeepsLocals = 2;

// The code that Call_ScriptRef returns after every path, so callers see an exception started
// inside the callee.
int Unwinding() { return g_fDoExceptionUnwind ? 2 : 0; }

// The bound target of a function made by bind, or null.
QJObjectBase* BoundTarget(QJObjectBase* function) {
  RValue target;
  // An own "[[TargetFunction]]" that is not callable gives null, so such a function is not treated
  // as bound.
  JS_DefaultGetOwnProperty(function, &target, "[[TargetFunction]]");
  QJObjectBase* obj = JS_ObjectOf(&target);
  return JS_IsCallable_Object(obj) ? obj : nullptr;
}

// The bound arguments of a function made by bind: the elements of its "[[BoundArgs]]" Array.
QJObjectBase* BoundStorage(QJObjectBase* function) {
  RValue bound;
  JS_DefaultGetOwnProperty(function, &bound, "[[BoundArgs]]");
  // The Array's elements are reached through the object in slot 1 of "[[BoundArgs]]"; a missing
  // slot or missing element storage gives null, which means no bound arguments.
  RValue* slot1 = JS_ExistingSlot(JS_ObjectOf(&bound), 1);
  QJObjectBase* storage = slot1 != nullptr ? JS_ObjectOf(slot1) : nullptr;
  return storage != nullptr && storage->m_slots != nullptr ? storage : nullptr;
}

}  // namespace

void JS_RunScriptFunction(QJObjectBase* self, RValue* result, QJObjectBase* function, int argc, RValue* args,
                          bool pad) {
  auto* ref = static_cast<CScriptRef*>(function);
  std::vector<RValue> padded;
  if (pad) {
    RValue length;
    JS_DefaultGetOwnProperty(function, &length, "length");
    // A non-numeric length counts as 0, so nothing is padded. Example: length 3 and argc 1 give
    // args [a, undefined, undefined] and argc 3.
    int declared = JS_IsNumberKind(KindOf(&length)) ? DoubleToInt32(JS_NumberOf(&length)) : 0;
    if (declared > argc) {
      padded.assign(static_cast<size_t>(declared), g_undefined);
      for (int i = 0; i < argc; ++i) padded[static_cast<size_t>(i)] = args[i];  // shallow: the callee borrows
      // args now points into `padded`, which stays alive until the function returns and so covers
      // both run paths below.
      args = padded.data();
      argc = declared;
    }
  }
  if (g_pJSRunCompiled != nullptr && g_pJSRunCompiled(ref->m_pScript, ref->m_pCode, self, result, argc, args))
    return;
  if (g_pJSExecCode == nullptr || ref->m_pCode == nullptr) return;
  int flags = g_pJSCodeFlags != nullptr ? g_pJSCodeFlags(ref->m_pCode) : 0;
  QJObjectBase* locals = QJObjectBase::Alloc(static_cast<unsigned>(g_nLocalVariables), VALUE_UNSET, true);
  locals->m_pClassName = "Locals";
  locals->m_pScope = nullptr;
  locals->m_pPrototype = nullptr;
  // A function with no object as closure scope gets locals with null scope and prototype links.
  if (QJObjectBase* scope = JS_ObjectOf(&ref->m_closureScope)) {
    // The interpreter reaches enclosing locals through the prototype link; the scope link names it too.
    locals->m_pScope = scope;
    locals->m_pPrototype = scope;
  }
  RValue argumentsObject;
  JS_SetUndefined(&argumentsObject);
  if ((flags & kCodeNeedsArguments) != 0) CreateArgumentsObject(&argumentsObject, function, argc, args, false);
  g_pJSExecCode(ref->m_pCode, self, result, locals, argc, args, JS_ObjectOf(&argumentsObject));
  // Locals are freed, after being unrooted when the collector is on, only when neither flag bit is
  // set; otherwise they are left alive after the call.
  if ((flags & (kCodeNeedsArguments | kCodeKeepsLocals)) == 0) {
    if (g_fJSGarbageCollection) RemoveGCRoot(locals);
    QJObjectBase::Free(locals, false);
  }
}

int Call_ScriptRef(QJObjectBase* self, RValue* result, QJObjectBase* function, int argc, RValue* args) {
  auto* ref = static_cast<CScriptRef*>(function);
  QJObjectBase* target = self;
  // A bound self takes precedence over the caller's self, and it is also the this passed on to a
  // bind target.
  if (QJObjectBase* bound = JS_ObjectOf(&ref->m_boundSelf)) target = bound;
  if (QJObjectBase* boundTarget = BoundTarget(function)) {
    // A bound function calls its target with the bound arguments in front of the call's own.
    std::vector<RValue> all;
    // Example: bound arguments [1, 2] and call arguments [3] reach the target as [1, 2, 3]; a bind
    // chain repeats this at each level.
    if (QJObjectBase* storage = BoundStorage(function))
      all.assign(storage->m_slots, storage->m_slots + storage->m_numSlots);
    all.insert(all.end(), args, args + argc);
    return Call_ScriptRef(target, result, boundTarget, static_cast<int>(all.size()), all.empty() ? nullptr : all.data());
  }
  // The native routine runs only when there is neither a script nor code; a function with none of
  // the three does nothing and still reports Unwinding.
  if (ref->m_pScript == nullptr && ref->m_pCode == nullptr) {
    if (ref->m_nativeFunction != nullptr) {
      auto* inst = reinterpret_cast<CInstance*>(target);
      ContextStackScope context(target);
      ref->m_nativeFunction(*result, inst, inst, argc, args);
    }
    return Unwinding();
  }
  JS_RunScriptFunction(target, result, function, argc, args, true);
  return Unwinding();
}

bool JS_CanRun(QJObjectBase* function) {
  if (!JS_IsCallable_Object(function)) return false;
  auto* ref = static_cast<CScriptRef*>(function);
  return BoundTarget(function) != nullptr || ref->m_nativeFunction != nullptr || ref->m_pScript != nullptr ||
         ref->m_pCode != nullptr;
}

int Call_RValue(QJObjectBase* self, RValue* result, RValue* callee, int argc, RValue* args) {
  // A null, non-object or non-callable callee returns 1 without writing result.
  if (callee == nullptr || KindOf(callee) != VALUE_OBJECT || !JS_IsCallable_Object(callee->pObj)) return 1;
  return Call_ScriptRef(self, result, callee->pObj, argc, args);
}
