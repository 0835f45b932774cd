// Calls and returns of the interpreter.
#include "code/vm_call.h"

#include "code/vm_depth.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "code/code.h"
#include "code/error.h"
#include "code/function_table.h"
#include "code/script.h"
#include "code/stack_trace.h"
#include "code/vm.h"
#include "code/vm_buffer.h"
#include "code/vm_exec.h"
#include "code/vm_flags.h"
#include "code/vm_format.h"
#include "code/vm_frame.h"
#include "code/vm_instructions.h"
#include "code/vm_stack.h"
#include "core/argument_getters.h"
#include "core/code_variable.h"
#include "core/console.h"
#include "core/context_stack.h"
#include "core/string_nursery.h"
#include "script/garbage_collector.h"
#include "script/js_arguments.h"
#include "script/js_conversions.h"
#include "script/js_exception.h"
#include "script/js_property.h"
#include "script/js_value.h"
#include "script/object_base.h"
#include "script/script_ref.h"

// When no extension handler is set, extension calls return real 0.
bool (*g_pVMExtensionCall)(int id, int argc, RValue* args, RValue* result) = nullptr;
void (*g_pVMProfilePush)(int kind, int index) = nullptr;
void (*g_pVMProfilePop)() = nullptr;

namespace {

// Bits of a code block's m_codeFlags.
constexpr int kCodeNeedsArguments = 1;
constexpr int kCodeKeepsLocals = 2;
constexpr int kCodeNoLocals = 4;

// The top is the highest stack address. Frame and argument positions are stored as distances from
// it, so they still hold after VM_EnsureStack moves the stack.
uint8_t* StackTop(VMExec* exec) { return exec->stackBase + exec->stackSize; }

RValue RealZero() {
  RValue v{};
  v.kind = VALUE_REAL;
  return v;
}

// Releases `count` argument cells at args and puts `result` where they ended (the last 16 bytes).
uint8_t* ReplaceArguments(uint8_t* args, int count, RValue const& result) {
  for (int i = 0; i < count; ++i) {
    RValue v = VM_Read<RValue>(args + i * sizeof(RValue));
    FREE_RValue(&v);
  }
  uint8_t* at = args + static_cast<ptrdiff_t>(count) * sizeof(RValue) - sizeof(RValue);
  VM_Write(at, result);
  return at;
}

// Built-ins and called scripts read their arguments as value records, which need their own alignment, while
// the packed stack may hold them 4 bytes off it. Moves `count` cells at `args` down onto the alignment (the
// bytes below the stack top are free) and returns where they now start.
uint8_t* AlignArguments(uint8_t* args, int count) {
  // For example, if RValue needs 8-byte alignment and args is 4 bytes past a multiple of 8, the
  // cells move down by 4.
  size_t off = reinterpret_cast<uintptr_t>(args) % alignof(RValue);
  if (off == 0 || count <= 0) return args;
  memmove(args - off, args, static_cast<size_t>(count) * sizeof(RValue));
  return args - off;
}
// Moves aligned cells back to where the stack holds them.
void RestoreArguments(uint8_t* aligned, uint8_t* args, int count) {
  if (aligned != args && count > 0) memmove(args, aligned, static_cast<size_t>(count) * sizeof(RValue));
}

// Calls a built-in row with the arguments at sp. The call is bracketed by profiling, the current
// function pointer and a stack-trace node. The result then replaces the argument cells, unless an
// exception is unwinding.
uint8_t* CallBuiltin(VMExec* exec, int index, int argc, uint8_t* sp, bool nullContext) {
  if (argc == 0) sp = VM_EnsureStack(exec, sp, sizeof(RValue));
  BuiltinFunctionEntry* entry = &the_functions[index];
  if (g_bProfile && g_pVMProfilePush != nullptr) g_pVMProfilePush(0, index);
  BuiltinFunctionEntry* savedFunction = g_pFunction;
  g_pFunction = entry;
  SQJStackTrace** head = QJStackTraceHead();
  // The trace node lives in this C++ frame, so it is unlinked before the function returns.
  SQJStackTrace trace{*head, entry->name, -1};
  *head = &trace;
  RValue result = RealZero();
  {
    // A null context is pushed only for library calls when garbage collection is on.
    bool pushed = nullContext && g_fJSGarbageCollection;
    if (pushed) PushContextStack(nullptr);
    uint8_t* aligned = AlignArguments(sp, argc);
    if (entry->argc > argc) {
      // A built-in of fixed count reads every argument it declares without looking at the count: called with
      // fewer (bytecode no compiler makes), it gets the missing ones as undefined values instead of reading
      // whatever lies above them on the stack or past its end. A few rows read one or two more than they
      // declare: the cells after the declared ones are undefined too.
      constexpr size_t kReadBeyondDeclared = 4;
      RValue undefined{};
      undefined.kind = VALUE_UNDEFINED;
      std::vector<RValue> padded(static_cast<size_t>(entry->argc) + kReadBeyondDeclared, undefined);
      // The caller's cells are copied into the padded block and back again afterwards, so any
      // change the routine makes stays on the stack. Only the padding cells are released here.
      if (argc > 0) memcpy(padded.data(), aligned, static_cast<size_t>(argc) * sizeof(RValue));
      entry->routine(result, reinterpret_cast<CInstance*>(exec->self), reinterpret_cast<CInstance*>(exec->other),
                     entry->argc, padded.data());
      if (argc > 0) memcpy(aligned, padded.data(), static_cast<size_t>(argc) * sizeof(RValue));
      for (size_t i = static_cast<size_t>(argc); i < padded.size(); ++i) FREE_RValue(&padded[i]);
    } else {
      entry->routine(result, reinterpret_cast<CInstance*>(exec->self), reinterpret_cast<CInstance*>(exec->other),
                     argc, reinterpret_cast<RValue*>(aligned));
    }
    RestoreArguments(aligned, sp, argc);
    if (pushed) PopContextStack();
  }
  g_pFunction = savedFunction;
  *head = trace.pNext;
  g_pCurrentExec = exec;
  NurseryReset();
  if (g_bProfile && g_pVMProfilePop != nullptr) g_pVMProfilePop();
  // While an exception unwinds, the result is dropped and the arguments stay on the stack for the
  // unwinder.
  if (g_fDoExceptionUnwind) {
    FREE_RValue(&result);
    return sp;
  }
  return ReplaceArguments(sp, argc, result);
}

uint8_t* CallExtension(VMExec* exec, int id, int argc, uint8_t* sp) {
  // Like a built-in call with no arguments, there must be room below sp for the result cell.
  if (argc == 0) sp = VM_EnsureStack(exec, sp, sizeof(RValue));
  RValue result = RealZero();
  if (g_pVMExtensionCall != nullptr) {
    uint8_t* aligned = AlignArguments(sp, argc);
    g_pVMExtensionCall(id, argc, reinterpret_cast<RValue*>(aligned), &result);
    RestoreArguments(aligned, sp, argc);
  }
  g_pCurrentExec = exec;
  return ReplaceArguments(sp, argc, result);
}

// A call by function index: built-ins below 100000, scripts up to 499998, script_execute at 499999 and
// extension functions from 500000.
uint8_t* CallByIndex(VMExec* exec, int32_t index, int argc, uint8_t* sp) {
  if (index < FUNCTION_INDEX_SCRIPT) {
    if (index < 0 || index >= the_numb) {
      VMError(exec, "DoCall :: Execution Engine type error");
      return sp;
    }
    return CallBuiltin(exec, index, argc, sp, false);
  }
  if (index >= FUNCTION_INDEX_EXTENSION) return CallExtension(exec, index - FUNCTION_INDEX_EXTENSION, argc, sp);
  if (index == FUNCTION_INDEX_SCRIPT_EXECUTE) {
    if (argc < 1) {
      VMError(exec, "call to non-existent script\n");
      return sp;
    }
    RValue first = VM_Read<RValue>(sp);
    // The first argument gives the script number relative to the script range. It is dropped from
    // the argument list, and the script's arguments start one cell higher.
    int32_t script = QJGetInt32(&first, 0) + FUNCTION_INDEX_SCRIPT;
    FREE_RValue(&first);  // released before the frame record covers its cell
    VM_Write(sp, first);
    return DoCallScript(Script_Data(script - FUNCTION_INDEX_SCRIPT), argc - 1, sp + sizeof(RValue), exec, nullptr,
                        nullptr);
  }
  return DoCallScript(Script_Data(index - FUNCTION_INDEX_SCRIPT), argc, sp, exec, nullptr, nullptr);
}

// The self a function value is called with: its bound self, the self value when it is an object or pointer,
// else the value's object conversion (null after a reported failure).
QJObjectBase* ChooseSelf(VMExec* exec, CScriptRef* fn, RValue* selfValue) {
  // A bound self always wins over the value passed in.
  if (QJObjectBase* bound = JS_ObjectOf(&fn->m_boundSelf)) return bound;
  uint32_t kind = KindOf(selfValue);
  if (kind == VALUE_OBJECT || kind == VALUE_PTR) return selfValue->pObj;
  RValue converted = g_undefined;
  // A conversion failure, or a result that is not an object, is reported, and the caller then
  // stops the call.
  if (F_JS_ToObject(converted, selfValue) != 0 || KindOf(&converted) != VALUE_OBJECT) {
    FREE_RValue(&converted);
    VMError(exec, "could not convert rvalue of kind=%d to object", static_cast<int>(kind));
    return nullptr;
  }
  return converted.pObj;
}

// The target of a function made by bind, else the function itself.
CScriptRef* BoundTargetOf(CScriptRef* fn) {
  RValue target;
  JS_DefaultGetOwnProperty(fn, &target, "[[TargetFunction]]");
  QJObjectBase* obj = JS_ObjectOf(&target);
  return JS_IsCallable_Object(obj) ? static_cast<CScriptRef*>(obj) : fn;
}

// The element storage of a "[[BoundArgs]]" Array object, or null.
QJObjectBase* BoundArguments(CScriptRef* fn) {
  // Slot 1 of the bound-arguments array holds the object whose m_slots are the arguments; without
  // those slots the function returns null.
  RValue bound;
  JS_DefaultGetOwnProperty(fn, &bound, "[[BoundArgs]]");
  QJObjectBase* array = JS_ObjectOf(&bound);
  RValue* slot1 = JS_ExistingSlot(array, 1);
  QJObjectBase* storage = slot1 != nullptr ? JS_ObjectOf(slot1) : nullptr;
  return storage != nullptr && storage->m_slots != nullptr ? storage : nullptr;
}

// The stack holds the function value at sp, the self value at sp+16 and argc argument cells from
// sp+32, with argc in the low 16 bits of the word.
uint8_t* CallValue(uint32_t word, uint8_t* sp, VMExec* exec) {
  int argc = static_cast<int>(word & 0xFFFF);
  RValue fnValue = VM_Read<RValue>(sp);
  if (JS_IsUnset(&fnValue)) {
    JSThrowReferenceError("Invalid callv target");
    return sp + sizeof(RValue);
  }
  auto* fn = KindOf(&fnValue) == VALUE_OBJECT && JS_IsCallable_Object(fnValue.pObj)
                 ? static_cast<CScriptRef*>(fnValue.pObj)
                 : nullptr;
  // A bound function runs its target's code with its own bound self and arguments.
  CScriptRef* body = fn != nullptr ? BoundTargetOf(fn) : nullptr;
  // A callable object whose target has neither a script nor native code throws #1. A value that is
  // not callable throws #2 unless bad references are ignored, and either way sp moves past the
  // function cell only.
  if (fn == nullptr || (body->m_pScript == nullptr && body->m_nativeFunction == nullptr)) {
    if (fn != nullptr)
      JSThrowTypeError("Invalid callv target #1");
    else if (!g_fJSIgnoreBadRefs)
      JSThrowTypeError("Invalid callv target #2");
    FREE_RValue(&fnValue);
    return sp + sizeof(RValue);
  }
  RValue selfValue = VM_Read<RValue>(sp + sizeof(RValue));
  uint8_t* args = sp + 2 * sizeof(RValue);
  QJObjectBase* self = ChooseSelf(exec, fn, &selfValue);
  // The conversion error has already been reported, and the stack is left as it was.
  if (self == nullptr) return sp;

  // The function and self cells are released first: bound arguments or the callee's frame record cover them.
  FREE_RValue(&selfValue);
  VM_Write(sp + sizeof(RValue), selfValue);
  // Bound arguments are written just below the call's own arguments, over the self and function
  // cells. For example, 3 bound cells start at sp - 16, so 16 more bytes are ensured first.
  if (QJObjectBase* bound = BoundArguments(fn)) {
    int b = static_cast<int>(bound->m_numSlots);
    int beyond = b > 2 ? b - 2 : 0;  // bound arguments written above the old top
    if (beyond > 0) {
      sp = VM_EnsureStack(exec, sp, beyond * static_cast<int>(sizeof(RValue)));
      args = sp + 2 * sizeof(RValue);
    }
    uint8_t* first = args - static_cast<ptrdiff_t>(b) * sizeof(RValue);
    for (int i = 0; i < b; ++i) {
      RValue copy = g_undefined;
      COPY_RValue(&copy, &bound->m_slots[i]);
      VM_Write(first + i * sizeof(RValue), copy);
    }
    args = first;
    argc += b;
  }

  if (body->m_pScript == nullptr) {
    RValue result = g_undefined;
    bool pushed = g_fJSGarbageCollection;
    if (pushed) PushContextStack(nullptr);
    uint8_t* aligned = AlignArguments(args, argc);
    body->m_nativeFunction(result, reinterpret_cast<CInstance*>(self), reinterpret_cast<CInstance*>(exec->other), argc,
                           reinterpret_cast<RValue*>(aligned));
    RestoreArguments(aligned, args, argc);
    if (pushed) PopContextStack();
    g_pCurrentExec = exec;
    if (g_fDoExceptionUnwind) {
      FREE_RValue(&result);
      return sp;
    }
    // The result replaces the function, the self value and the arguments.
    uint8_t* end = args + static_cast<ptrdiff_t>(argc) * sizeof(RValue);
    for (int i = 0; i < argc; ++i) {
      RValue v = VM_Read<RValue>(args + i * sizeof(RValue));
      FREE_RValue(&v);
    }
    VM_Write(end - sizeof(RValue), result);
    return end - sizeof(RValue);
  }

  QJObjectBase* fnObject = body;
  CCode* code = body->m_pScript->GetCode();
  int flags = code != nullptr ? code->m_codeFlags : 0;

  RValue lengthValue;
  JS_DefaultGetOwnProperty(fnObject, &lengthValue, "length");
  // A script declaring more parameters than it was given gets undefined cells after the given
  // ones. The end of the arguments is kept as a distance from the top while the stack may move.
  // For example, argc 1 and length 3 moves the one cell down 32 bytes and adds two undefined cells
  // after it.
  int length = JS_IsNumberKind(KindOf(&lengthValue)) ? static_cast<int>(JS_NumberOf(&lengthValue)) : 0;
  if (length > argc) {
    int missing = length - argc;
    uint8_t* end = args + static_cast<ptrdiff_t>(argc) * sizeof(RValue);
    ptrdiff_t endAt = StackTop(exec) - end;
    uint8_t* moved = VM_EnsureStack(exec, args, (missing + 2) * static_cast<int>(sizeof(RValue)));
    args = moved;
    end = StackTop(exec) - endAt;
    uint8_t* start = end - static_cast<ptrdiff_t>(length) * sizeof(RValue);
    memmove(start, args, static_cast<size_t>(argc) * sizeof(RValue));
    for (int i = argc; i < length; ++i) VM_Write(start + i * sizeof(RValue), g_undefined);
    args = start;
    argc = length;
  }

  QJObjectBase* locals = nullptr;
  if ((flags & kCodeNoLocals) == 0) {
    // The locals object takes the closure scope as its prototype, so captured variables resolve
    // through it.
    locals = QJAllocLocalStackNew(g_nLocalVariables);
    if (QJObjectBase* scope = JS_ObjectOf(&body->m_closureScope)) locals->m_pPrototype = scope;
  }
  RValue argumentsObject;
  JS_SetUndefined(&argumentsObject);
  if ((flags & kCodeNeedsArguments) != 0)
    CreateArgumentsObject(&argumentsObject, fnObject, argc, reinterpret_cast<RValue*>(args), false);
  uint8_t* frame = DoCallScript(body->m_pScript, argc, args, exec, locals, JS_ObjectOf(&argumentsObject));
  // Unless the code keeps its locals, clearing the borrowed flag lets PerformReturn free this
  // locals object when the call returns.
  if (locals != nullptr && (flags & kCodeKeepsLocals) == 0 && exec->locals == locals) exec->localsBorrowed = 0;
  // self is set only after DoCallScript, so the frame record has saved the caller's self.
  exec->self = self;
  return frame;
}

}  // namespace

// Checks the script's code, reserves stack room, aligns the arguments and writes a frame record
// just below them. It then switches exec to the callee's code, locals and arguments. The returned
// record address is the new stack top, and PerformReturn undoes each step from it.
uint8_t* DoCallScript(CScript* script, int argCount, uint8_t* args, VMExec* exec, QJObjectBase* locals,
                      QJObjectBase* argumentsObject) {
  if (script == nullptr) {
    VMError(exec, "call to non-existent script\n");
    return args;
  }
  CCode* code = script->GetCode();
  VMBuffer* buffer = code != nullptr ? code->m_pVM : nullptr;
  // A script without code returns real 0 in place of its arguments, as a built-in would.
  if (buffer == nullptr || buffer->size == 0) {
    if (argCount == 0) args = VM_EnsureStack(exec, args, sizeof(RValue));
    return ReplaceArguments(args, argCount, RealZero());
  }
  int32_t bad = 0;
  // The tables are built lazily. Even valid code is refused if its entry offset does not start
  // with an empty stack, and then the entry offset is the one reported.
  if ((buffer->handlers == nullptr && !buffer->convertBuffer(&bad)) || !buffer->EntersAt(code->m_entryOffset)) {
    if (buffer->handlers != nullptr) bad = code->m_entryOffset;
    VMError(exec, "Invalid bytecode in %s at offset %d", code->m_pName != nullptr ? code->m_pName : "", bad);
    return args;
  }
  // When VM_EnterCall refuses the call, nothing has changed yet, and the arguments stay where they
  // were.
  if (!VM_EnterCall(exec, code->m_pName != nullptr ? code->m_pName : script->m_pName)) return args;
  if (g_fVMTrace) dbg_csol->Output("script call = %s\n", script->m_pName != nullptr ? script->m_pName : "");
  // Room for the frame record and the deepest stack the callee reaches.
  args = VM_EnsureStack(exec, args, VM_FRAME_SIZE + buffer->maxStack);
  // The callee reads its arguments as value records: they move onto the alignment, and the return moves the
  // stack top back by the same distance.
  uint8_t* aligned = AlignArguments(args, argCount);
  // The shift is kept in the record's reserved bytes, and PerformReturn adds it back to find the
  // caller's stack top.
  const int32_t shift = static_cast<int32_t>(args - aligned);
  args = aligned;

  uint8_t* top = StackTop(exec);
  // The record is written in place (zero first, so its padding and reserved bytes stay clear).
  uint8_t* record = args - VM_FRAME_SIZE;
  static constexpr VMFrame kClear{};
  memcpy(record, &kClear, VM_FRAME_SIZE);
  auto put = [record](size_t at, auto value) { memcpy(record + at, &value, sizeof value); };
  put(offsetof(VMFrame, savedPC), exec->pc);
  put(offsetof(VMFrame, savedArgCount), g_ArgumentCount);
  // -1 marks the outermost call, where there is no caller frame.
  put(offsetof(VMFrame, savedFrameOffset), exec->frame != nullptr ? static_cast<int32_t>(top - exec->frame) : -1);
  put(offsetof(VMFrame, savedSelf), exec->self);
  put(offsetof(VMFrame, savedOther), exec->other);
  put(offsetof(VMFrame, savedBuffer), exec->buffer);
  put(offsetof(VMFrame, savedDebugInfo), exec->debugInfo);
  put(offsetof(VMFrame, savedSourceText), exec->sourceText);
  put(offsetof(VMFrame, savedCodeName), exec->codeName);
  put(offsetof(VMFrame, savedLocalsBorrowed), exec->localsBorrowed);
  put(offsetof(VMFrame, savedLocals), exec->locals);
  // The caller's argument array is also saved as a distance from the stack top.
  put(offsetof(VMFrame, savedArgsOffset), static_cast<int32_t>(top - reinterpret_cast<uint8_t*>(Argument)));
  put(offsetof(VMFrame, reserved), shift);
  exec->frame = record;
  Argument = reinterpret_cast<RValue*>(args);

  exec->pc = code->m_entryOffset;
  exec->buffer = buffer;
  exec->code = buffer->start;
  exec->codeSize = buffer->size;
  exec->debugInfo = code->m_pVMDebugInfo;
  exec->sourceText = code->m_pSource;
  exec->codeName = code->m_pName;
  VM_UseBuffer(exec);
  g_ArgumentCount = argCount;

  // Code that uses locals and was given none gets its own locals object. Because that object is
  // not borrowed, PerformReturn frees it.
  if ((code->m_codeFlags & kCodeNoLocals) == 0 && locals == nullptr) {
    QJObjectBase* own = QJObjectBase::Alloc(static_cast<unsigned>(code->m_localsCount), VALUE_UNSET, true);
    own->m_pClassName = "Locals";
    own->m_pPrototype = nullptr;
    exec->locals = own;
    exec->localsBorrowed = 0;
  } else {
    exec->locals = (code->m_codeFlags & kCodeNoLocals) != 0 && locals == nullptr ? nullptr : locals;
    exec->localsBorrowed = 1;
    // A borrowed locals object gets the arguments object in slot 0, through m_slots when that
    // exists.
    if (locals != nullptr && g_fJSGarbageCollection) {
      ContextStackScope context(locals);
      RValue* slot0 = locals->InternalGetQJVar(0);
      if (locals->m_slots != nullptr && locals->m_numSlots > 0) slot0 = &locals->m_slots[0];
      FREE_RValue(slot0);
      slot0->pObj = argumentsObject;
      slot0->flags = 5;
      slot0->kind = VALUE_OBJECT;
      DeterminePotentialRoot(locals, argumentsObject);
    }
  }
  ++exec->callDepth;
  if (g_bProfile && g_pVMProfilePush != nullptr) g_pVMProfilePush(1, code->m_index);
  return record;
}

uint8_t* PerformReturn(uint8_t*, VMExec* exec) {
  if (g_bProfile && g_pVMProfilePop != nullptr) g_pVMProfilePop();
  --exec->callDepth;
  VMFrame frame = VM_LoadFrame(exec->frame);
  // A record without a saved buffer has no caller code, and the stack just drops the record.
  if (frame.savedBuffer == nullptr) return exec->frame + VM_FRAME_SIZE;
  VM_LeaveCall();
  uint8_t* top = StackTop(exec);
  uint8_t* callee = exec->frame;
  exec->pc = frame.savedPC;
  exec->self = frame.savedSelf;
  exec->other = frame.savedOther;
  exec->buffer = frame.savedBuffer;
  exec->code = frame.savedBuffer->start;
  exec->codeSize = frame.savedBuffer->size;
  exec->debugInfo = frame.savedDebugInfo;
  exec->sourceText = frame.savedSourceText;
  exec->codeName = frame.savedCodeName;
  // The caller's frame is found again from its distance to the current top, and -1 restores none.
  exec->frame = frame.savedFrameOffset < 0 ? nullptr : top - frame.savedFrameOffset;
  if (exec->localsBorrowed == 0 && exec->locals != nullptr) {
    if (g_fJSGarbageCollection) RemoveGCRoot(exec->locals);
    QJObjectBase::Free(exec->locals, false);
  }
  exec->locals = frame.savedLocals;
  exec->localsBorrowed = frame.savedLocalsBorrowed;
  // The caller's code tables are rebuilt if they are missing.
  if (exec->buffer->handlers == nullptr) exec->buffer->convertBuffer();
  VM_UseBuffer(exec);
  for (VMTryRecord* t = frame.tryRecord; t != nullptr;) {
    VMTryRecord* next = t->next;
    delete t;
    t = next;
  }
  // The callee's arguments are released while Argument and g_ArgumentCount still describe them,
  // before both are restored.
  for (int i = 0; i < g_ArgumentCount; ++i) FREE_RValue(&Argument[i]);
  int32_t shift;
  memcpy(&shift, frame.reserved, sizeof shift);
  // Just past the callee's argument cells, where the caller had them before they were moved onto
  // the alignment.
  uint8_t* above = callee + VM_FRAME_SIZE + static_cast<size_t>(g_ArgumentCount) * sizeof(RValue) + shift;
  Argument = reinterpret_cast<RValue*>(top - frame.savedArgsOffset);
  g_ArgumentCount = frame.savedArgCount;
  return above;
}

MX_VM_HANDLER(DoCall) {
  int argc = static_cast<int>(word & 0xFFFF);
  // An int32 operand calls by function index, and a variable on the stack calls a function value.
  switch (VM_FirstType(word)) {
    case eVMT_Int32:
      return CallByIndex(exec, VM_Read<int32_t>(operand), argc, sp);
    case eVMT_Variable:
      return CallValue(word, sp, exec);
    default:
      VMError(exec, "DoCall :: Execution Engine type error");
      return sp;
  }
}

MX_VM_HANDLER(DoCallLibrary) {
  int32_t index = VM_Read<int32_t>(operand);
  if (index < 0 || index >= the_numb) {
    VMError(exec, "DoCall :: Execution Engine type error");
    return sp;
  }
  // Library calls run their built-in with a null context pushed when garbage collection is on.
  return CallBuiltin(exec, index, static_cast<int>(word & 0xFFFF), sp, true);
}

MX_VM_HANDLER(DoCallZSL) {
  // Calls a script by its function index, with the arguments at sp.
  return DoCallScript(Script_Data(VM_Read<int32_t>(operand) - FUNCTION_INDEX_SCRIPT), static_cast<int>(word & 0xFFFF),
                      sp, exec, nullptr, nullptr);
}

namespace {
// Ends the context's code: the top value stays as its result.
void EndCode(VMExec* exec) {
  exec->pc = exec->codeSize;
  // nextIndex moves to the spare entry for the code end, so the run loop stops.
  if (exec->indexOfWord != nullptr) exec->nextIndex = exec->indexOfWord[exec->codeSize / 4];
}
}  // namespace

MX_VM_HANDLER(DoRet) {
  // Bits 16-23 give the returned item's type: Short means no item, Variable a whole value, and the
  // smaller types a typed item.
  int type = static_cast<int>((word >> 16) & 0xFF);
  if (exec->callDepth == 0) {
    // At the outermost level nothing is popped, and endedBy records which kind of item, if any,
    // the context's result is.
    exec->endedBy = type == eVMT_Variable ? VM_END_RET_VALUE : type == eVMT_Short ? VM_END_EXIT : VM_END_RET_TYPED;
    EndCode(exec);
    return sp;
  }
  // The item is copied out first, because PerformReturn releases the argument cells that the
  // result then overwrites.
  uint8_t item[16] = {};
  int size = 0;
  // A return with no item hands the caller undefined.
  if (type == eVMT_Short) {
    memcpy(item, &g_undefined, sizeof(RValue));
    size = 16;
  } else if (type == eVMT_Variable) {
    size = 16;
    memcpy(item, sp, 16);
  } else if (type <= eVMT_String) {
    size = ParamSizeOnStack(type);
    memcpy(item, sp, static_cast<size_t>(size));
  }
  uint8_t* above = PerformReturn(sp, exec);
  if (size == 0) return above;
  uint8_t* slot = above - sizeof(RValue);
  // All 16 bytes are copied, so a typed result is padded with zeros in its cell.
  memcpy(slot, item, sizeof item);
  return slot;
}

MX_VM_HANDLER(DoExit) {
  if (exec->callDepth == 0) {
    exec->endedBy = VM_END_EXIT;
    EndCode(exec);
    return sp;
  }
  uint8_t* above = PerformReturn(sp, exec);
  // Exiting a called script hands its caller real 0.
  return VM_PushItem(above, RealZero());
}
