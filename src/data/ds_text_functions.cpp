// The write and read built-ins of stacks, queues, lists and maps. Map ones hold "DsMutex" for their whole
// run.
#include "data/ds_text_functions.h"

#include "core/argument_getters.h"
#include "data/ds_handles.h"
#include "data/ds_list.h"
#include "data/ds_map.h"
#include "data/ds_mutex.h"
#include "data/ds_queue.h"
#include "data/ds_stack.h"
#include "data/ds_text.h"

namespace {

// The container of the handle in argument 0, or the invalid-handle report and null.
template <typename T>
T* Checked(T* container) {
  if (container == nullptr) DS_ReportInvalidIndex();
  return container;
}

template <typename T>
void Write(RValue& result, T* container) {
  if (container == nullptr) return;
  const char* text = nullptr;
  container->WriteToString(text);
  DS_ReturnText(result, text);
}

// A third argument, when passed, selects the legacy reading when above 0.
template <typename T>
void Read(T* container, int argc, RValue* args) {
  if (container == nullptr) return;
  bool legacy = argc > 2 && QJGetReal(args, 2) > 0;
  container->ReadFromString(QJGetString(args, 1), legacy);
}

}  // namespace

MX_BUILTIN(F_DsStackWrite) { Write(result, Checked(DsStack_Get(QJGetInt32(args, 0)))); }
MX_BUILTIN(F_DsStackRead) { Read(Checked(DsStack_Get(QJGetInt32(args, 0))), argc, args); }
MX_BUILTIN(F_DsQueueWrite) { Write(result, Checked(DsQueue_Get(QJGetInt32(args, 0)))); }
MX_BUILTIN(F_DsQueueRead) { Read(Checked(DsQueue_Get(QJGetInt32(args, 0))), argc, args); }
MX_BUILTIN(F_DsListWrite) { Write(result, F_DsListGetCDS(QJGetInt32(args, 0))); }

MX_BUILTIN(F_DsListRead) {
  CDS_List* list = F_DsListGetCDS(QJGetInt32(args, 0));
  // A list whose text is null is left alone.
  if (list != nullptr && QJGetString(args, 1) == nullptr) return;
  Read(list, argc, args);
}

MX_BUILTIN(F_DsMapWrite) {
  DS_AutoMutex lock;
  Write(result, Checked(DsMap_Get(QJGetInt32(args, 0))));
}

MX_BUILTIN(F_DsMapRead) {
  DS_AutoMutex lock;
  Read(Checked(DsMap_Get(QJGetInt32(args, 0))), argc, args);
}
