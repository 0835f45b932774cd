// ds_queue_* built-ins. No locks: script queues belong to the main thread.
#include "core/argument_getters.h"
#include "data/ds_functions.h"
#include "data/ds_handles.h"
#include "data/ds_queue.h"
#include "data/ds_value.h"

using Function_Data_Structures::queuenumb;
using Function_Data_Structures::thequeues;

namespace {

// Reports an invalid index itself, so each caller only returns on null.
CDS_Queue* QueueArg(RValue* args, int index) {
  CDS_Queue* queue = DsQueue_Get(QJGetInt32(args, index));
  if (queue == nullptr) DS_ReportInvalidIndex();
  return queue;
}

}  // namespace

MX_BUILTIN(F_DsQueueCreate) {
  // Claims a free slot, builds a queue in it, and returns the handle as a real.
  DsValue_Real(result, DsTable_Make(thequeues, DsTable_FindFree(thequeues, queuenumb)));
}

MX_BUILTIN(F_DsQueueDestroy) {
  int handle = QJGetInt32(args, 0);
  // Looks up directly instead of through QueueArg because the handle is needed afterwards to
  // release the slot.
  CDS_Queue* queue = DsQueue_Get(handle);
  if (queue == nullptr) {
    DS_ReportInvalidIndex();
    return;
  }
  DsTable_Release(thequeues, handle);
  DsDelete(queue);
}

MX_BUILTIN(F_DsQueueClear) {
  if (CDS_Queue* queue = QueueArg(args, 0)) queue->Clear();
}

MX_BUILTIN(F_DsQueueCopy) {
  CDS_Queue* dest = QueueArg(args, 0);
  if (dest == nullptr) return;
  // Reached only with a valid destination, so a bad source reports once and copies nothing.
  CDS_Queue* source = QueueArg(args, 1);
  if (source == nullptr) return;
  dest->Assign(source);
}

MX_BUILTIN(F_DsQueueSize) {
  if (CDS_Queue* queue = QueueArg(args, 0)) DsValue_Real(result, queue->Size());
}

MX_BUILTIN(F_DsQueueEmpty) {
  if (CDS_Queue* queue = QueueArg(args, 0)) DsValue_Real(result, queue->Empty() ? 1.0 : 0.0);
}

MX_BUILTIN(F_DsQueueEnqueue) {
  // Only the handle: nothing to do and nothing reported.
  if (argc < 2) return;
  CDS_Queue* queue = QueueArg(args, 0);
  if (queue == nullptr) return;
  // Values go in argument order: ds_queue_enqueue(q, a, b) puts a before b. A refused growth skips
  // that value, and the loop goes on to the next.
  for (int i = 1; i < argc; ++i) queue->Enqueue(&args[i]);
}

MX_BUILTIN(F_DsQueueDequeue) {
  // The dequeued slot, or null when empty, is passed to DsValue_Return; its content stays in the
  // queue's array.
  if (CDS_Queue* queue = QueueArg(args, 0)) DsValue_Return(result, queue->Dequeue());
}

MX_BUILTIN(F_DsQueueHead) {
  if (CDS_Queue* queue = QueueArg(args, 0)) DsValue_Return(result, queue->Head());
}

MX_BUILTIN(F_DsQueueTail) {
  if (CDS_Queue* queue = QueueArg(args, 0)) DsValue_Return(result, queue->Tail());
}
