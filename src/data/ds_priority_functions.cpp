// ds_priority_* built-ins. No locks: priority queues belong to the main thread.
#include "data/ds_priority_functions.h"

#include "core/argument_getters.h"
#include "data/ds_handles.h"
#include "data/ds_priority.h"
#include "data/ds_text.h"
#include "data/ds_value.h"

using Function_Data_Structures::prionumb;
using Function_Data_Structures::theprio;

namespace {

// Reports an invalid index itself, so each caller only has to return on null.
CDS_Priority* PriorityArg(RValue* args, int index) {
  CDS_Priority* queue = DsTable_Get(theprio, prionumb, QJGetInt32(args, index));
  if (queue == nullptr) DS_ReportInvalidIndex();
  return queue;
}

}  // namespace

MX_BUILTIN(F_DsPriorityCreate) {
  // Claims a free slot, builds a queue in it, and returns the handle as a real.
  DsValue_Real(result, DsTable_Make(theprio, DsTable_FindFree(theprio, prionumb)));
}

MX_BUILTIN(F_DsPriorityDestroy) {
  // The handle is read separately so its table slot can be released once the lookup has succeeded.
  int handle = QJGetInt32(args, 0);
  CDS_Priority* queue = PriorityArg(args, 0);
  if (queue == nullptr) return;
  DsTable_Release(theprio, handle);
  DsDelete(queue);
}

MX_BUILTIN(F_DsPriorityClear) {
  if (CDS_Priority* queue = PriorityArg(args, 0)) queue->Clear();
}

MX_BUILTIN(F_DsPriorityCopy) {
  // The destination is checked first; an invalid one reports once, and the source is then not
  // looked up.
  CDS_Priority* dest = PriorityArg(args, 0);
  if (dest == nullptr) return;
  CDS_Priority* source = PriorityArg(args, 1);
  // When both handles name the same queue, Assign changes nothing.
  if (source != nullptr) dest->Assign(source);
}

MX_BUILTIN(F_DsPrioritySize) {
  if (CDS_Priority* queue = PriorityArg(args, 0)) DsValue_Real(result, queue->Size());
}

MX_BUILTIN(F_DsPriorityEmpty) {
  if (CDS_Priority* queue = PriorityArg(args, 0)) DsValue_Real(result, queue->Empty() ? 1.0 : 0.0);
}

MX_BUILTIN(F_DsPriorityAdd) {
  // args[1] is the value and args[2] the priority; Add stores copies, so the caller's cells stay
  // with the caller.
  if (CDS_Priority* queue = PriorityArg(args, 0)) queue->Add(&args[1], &args[2]);
}

MX_BUILTIN(F_DsPriorityChangePriority) {
  if (CDS_Priority* queue = PriorityArg(args, 0)) queue->Change(&args[1], &args[2]);
}

MX_BUILTIN(F_DsPriorityFindPriority) {
  // Find yields null for a value that is not present, and that null is passed to DsValue_Return as
  // is.
  if (CDS_Priority* queue = PriorityArg(args, 0)) DsValue_Return(result, queue->Find(&args[1]));
}

MX_BUILTIN(F_DsPriorityDeleteValue) {
  if (CDS_Priority* queue = PriorityArg(args, 0)) queue->Delete(&args[1]);
}

MX_BUILTIN(F_DsPriorityDeleteMin) {
  // DeleteMin writes the result itself, giving the real 0 when the queue is empty.
  if (CDS_Priority* queue = PriorityArg(args, 0)) queue->DeleteMin(result);
}

MX_BUILTIN(F_DsPriorityFindMin) {
  if (CDS_Priority* queue = PriorityArg(args, 0)) DsValue_Return(result, queue->FindMin());
}

MX_BUILTIN(F_DsPriorityDeleteMax) {
  if (CDS_Priority* queue = PriorityArg(args, 0)) queue->DeleteMax(result);
}

MX_BUILTIN(F_DsPriorityFindMax) {
  if (CDS_Priority* queue = PriorityArg(args, 0)) DsValue_Return(result, queue->FindMax());
}

MX_BUILTIN(F_DsPriorityWrite) {
  CDS_Priority* queue = PriorityArg(args, 0);
  if (queue == nullptr) return;
  const char* text = nullptr;
  queue->WriteToString(text);
  DS_ReturnText(result, text);
}

MX_BUILTIN(F_DsPriorityRead) {
  CDS_Priority* queue = PriorityArg(args, 0);
  if (queue == nullptr) return;
  // The legacy flag is set only when a third argument is given and true. A refused read leaves the
  // queue unchanged and returns nothing.
  queue->ReadFromString(QJGetString(args, 1), argc > 2 && QJGetBool(args, 2));
}
