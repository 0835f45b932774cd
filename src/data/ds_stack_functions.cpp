// ds_stack_* built-ins and the stack entries of compiled scripts. No locks: stacks belong to the main thread.
#include "core/argument_getters.h"
#include "data/ds_functions.h"
#include "data/ds_handles.h"
#include "data/ds_stack.h"
#include "data/ds_value.h"

using Function_Data_Structures::stacknumb;
using Function_Data_Structures::thestacks;

namespace {

// Resolves the handle in argument `index` through DsStack_Get. When no stack exists for it, an
// invalid index is reported once here, so callers only need to return on null.
CDS_Stack* StackArg(RValue* args, int index) {
  CDS_Stack* stack = DsStack_Get(QJGetInt32(args, index));
  if (stack == nullptr) DS_ReportInvalidIndex();
  return stack;
}

}  // namespace

// Asks DsTable_FindFree for a free slot in thestacks, bounded by stacknumb, and returns the handle
// that DsTable_Make gives for it. The built-in below returns the same handle as a script real.
int QJZSL_ds_stack_create() { return DsTable_Make(thestacks, DsTable_FindFree(thestacks, stacknumb)); }

MX_BUILTIN(F_DsStackCreate) { DsValue_Real(result, QJZSL_ds_stack_create()); }

MX_BUILTIN(F_DsStackDestroy) {
  int handle = QJGetInt32(args, 0);
  CDS_Stack* stack = DsStack_Get(handle);
  if (stack == nullptr) {
    DS_ReportInvalidIndex();
    return;
  }
  // The handle's table slot is released before the stack object is deleted.
  DsTable_Release(thestacks, handle);
  DsDelete(stack);
}

MX_BUILTIN(F_DsStackClear) {
  if (CDS_Stack* stack = StackArg(args, 0)) stack->Clear();
}

// The destination is checked first. A bad destination reports once and returns without looking at
// the source. Copying a stack onto itself changes nothing because Assign returns early.
MX_BUILTIN(F_DsStackCopy) {
  CDS_Stack* dest = StackArg(args, 0);
  if (dest == nullptr) return;
  CDS_Stack* source = StackArg(args, 1);
  if (source == nullptr) return;
  dest->Assign(source);
}

MX_BUILTIN(F_DsStackSize) {
  if (CDS_Stack* stack = StackArg(args, 0)) DsValue_Real(result, stack->Size());
}

MX_BUILTIN(F_DsStackEmpty) {
  if (CDS_Stack* stack = StackArg(args, 0)) DsValue_Real(result, stack->Empty() ? 1.0 : 0.0);
}

MX_BUILTIN(F_DsStackPush) {
  // Only the handle: reported as an invalid handle even for a live stack.
  if (argc < 2) {
    DS_ReportInvalidIndex();
    return;
  }
  CDS_Stack* stack = StackArg(args, 0);
  if (stack == nullptr) return;
  // Values are pushed in argument order, so the last argument ends on top. For example, push(s, 1,
  // 2, 3) leaves 3 at the top.
  for (int i = 1; i < argc; ++i) stack->Push(&args[i]);
}

MX_BUILTIN(F_DsStackPop) {
  if (CDS_Stack* stack = StackArg(args, 0)) DsValue_Return(result, stack->Pop());
}

MX_BUILTIN(F_DsStackTop) {
  if (CDS_Stack* stack = StackArg(args, 0)) DsValue_Return(result, stack->Top());
}

// Counterpart of F_DsStackPush for compiled scripts. Here args holds pointers, and the handle is
// element 0 of args[0]. Fewer than two arguments, or an unknown handle, reports an invalid index
// and pushes nothing.
void QJZSL_ds_stack_push(int argc, QJRValue** args) {
  CDS_Stack* stack = argc >= 2 ? DsStack_Get(QJGetInt32(args[0], 0)) : nullptr;
  if (stack == nullptr) {
    DS_ReportInvalidIndex();
    return;
  }
  for (int i = 1; i < argc; ++i) stack->Push(args[i]);
}

QJRValue* QJZSL_ds_stack_pop(int handle) {
  CDS_Stack* stack = DsStack_Get(handle);
  if (stack == nullptr) {
    DS_ReportInvalidIndex();
    return nullptr;
  }
  RValue* slot = stack->Pop();
  // An empty stack gives the shared g_undefined value instead of null. Otherwise the returned
  // pointer is the stack's own slot, which a later push overwrites.
  return static_cast<QJRValue*>(slot != nullptr ? slot : const_cast<RValue*>(&g_undefined));
}
