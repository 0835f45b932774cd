// ds_list_* built-ins. None holds a lock beyond the table lookup and the clear.
#include "code/error.h"
#include "core/argument_getters.h"
#include "core/console.h"
#include "data/ds_functions.h"
#include "data/ds_handles.h"
#include "data/ds_list.h"
#include "data/ds_mutex.h"
#include "data/ds_value.h"

namespace {

// The handle is argument 0 read as an int32; every caller checks the result for null before using
// it.
CDS_List* ListArg(RValue* args) { return F_DsListGetCDS(QJGetInt32(args, 0)); }

// ORs the mark into the stored item in place, so a later clear or destroy of the list also
// destroys the container the item names, then returns the item. A missing list returns before the
// result is touched.
void MarkItem(RValue& result, RValue* args, uint32_t mark) {
  CDS_List* list = ListArg(args);
  if (list == nullptr) return;
  RValue* item = list->GetValue(QJGetInt32(args, 1));
  if (item != nullptr) item->kind |= mark;
  DsValue_Return(result, item);
}

}  // namespace

MX_BUILTIN(F_DsListCreate) {
  DS_AutoMutex lock;
  DsValue_Real(result, DsTable_Make(thelists, FindFreeDsListIndex()));
}

MX_BUILTIN(F_DsListDestroy) {
  DS_AutoMutex lock;
  int handle = QJGetInt32(args, 0);
  // An in-range slot that is already empty is silent.
  if (handle < 0 || handle >= listnumb) {
    DS_ReportInvalidIndex();
    return;
  }
  DsList_Destroy(handle);
}

// No lock is taken here because Clear takes "DsMutex" itself.
MX_BUILTIN(F_DsListClear) {
  if (CDS_List* list = ListArg(args)) list->Clear();
}

MX_BUILTIN(F_DsListCopy) {
  CDS_List* dest = ListArg(args);
  if (dest == nullptr) return;
  CDS_List* source = F_DsListGetCDS(QJGetInt32(args, 1));
  if (source == nullptr) return;
  dest->Assign(source);
}

MX_BUILTIN(F_DsListSize) {
  // The result starts at 0, so an unknown handle reads as size 0; ds_list_empty leaves the result
  // unset instead.
  DsValue_Real(result, 0.0);
  if (CDS_List* list = ListArg(args)) DsValue_Real(result, list->Size());
}

MX_BUILTIN(F_DsListEmpty) {
  if (CDS_List* list = ListArg(args)) DsValue_Real(result, list->Empty() ? 1.0 : 0.0);
}

MX_BUILTIN(F_DsListAdd) {
  // Only the handle: reported as an invalid handle even for a live list.
  if (argc < 2) {
    DS_ReportInvalidIndex();
    return;
  }
  CDS_List* list = ListArg(args);
  if (list == nullptr) return;
  // Every argument after the handle is appended in order: ds_list_add(l, a, b) leaves a before b.
  for (int i = 1; i < argc; ++i) list->Add(&args[i]);
}

MX_BUILTIN(F_DsListInsert) {
  if (CDS_List* list = ListArg(args)) list->Insert(QJGetInt32(args, 1), &args[2]);
}

MX_BUILTIN(F_DsListReplace) {
  if (CDS_List* list = ListArg(args)) list->Replace(QJGetInt32(args, 1), &args[2]);
}

MX_BUILTIN(F_DsListDelete) {
  if (CDS_List* list = ListArg(args)) list->Delete(QJGetInt32(args, 1));
}

MX_BUILTIN(F_DsListFindIndex) {
  if (CDS_List* list = ListArg(args)) DsValue_Real(result, list->Find(&args[1]));
}

MX_BUILTIN(F_DsListFindValue) {
  // A position outside 0..count - 1 hands null to DsValue_Return.
  if (CDS_List* list = ListArg(args)) DsValue_Return(result, list->GetValue(QJGetInt32(args, 1)));
}

MX_BUILTIN(F_DsListMarkAsList) { MarkItem(result, args, DS_MARK_LIST); }
MX_BUILTIN(F_DsListMarkAsMap) { MarkItem(result, args, DS_MARK_MAP); }

MX_BUILTIN(F_DsListSort) {
  if (CDS_List* list = ListArg(args)) list->Sort(QJGetBool(args, 1));
}

MX_BUILTIN(F_DsListShuffle) {
  if (CDS_List* list = ListArg(args)) list->Shuffle();
}

MX_BUILTIN(F_DsListSet) {
  int handle = QJGetInt32(args, 0);
  CDS_List* list = F_DsListGetCDS(handle);
  if (list == nullptr) return;
  int pos = QJGetInt32(args, 1);
  // Checked here because Set treats a negative position as a fatal runtime error; this path only
  // prints to the console.
  if (pos < 0) {
    rel_csol->Output("LIST %d index is negative (%d)\n", handle, pos);
    return;
  }
  // A position past the end extends the list: position 5 on a list of 2 gives a count of 6.
  list->Set(pos, &args[2], nullptr);
}

MX_BUILTIN(F_DsListSetPre) {
  CDS_List* list = ListArg(args);
  if (list == nullptr) return;
  // No negative check here, so Set's own rule applies; the result is the assigned argument.
  list->Set(QJGetInt32(args, 1), &args[2], nullptr);
  DsValue_Return(result, &args[2]);
}

MX_BUILTIN(F_DsListSetPost) {
  CDS_List* list = ListArg(args);
  if (list == nullptr) return;
  // `result` receives the old item, then its mark bits are dropped so the returned copy is plain.
  list->Set(QJGetInt32(args, 1), &args[2], &result);
  result.kind &= DS_KIND_MASK;
}
