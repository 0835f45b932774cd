// Registration of the ds_* built-in family, in its fixed order (the order fixes the function indices).
#include "core/argument_getters.h"
#include "data/ds_functions.h"
#include "data/ds_handles.h"
#include "data/ds_precision.h"
#include "data/ds_value.h"

namespace {

// InitDataStructuresFunctions registers these rows in table order, so inserting or moving a row
// shifts the index of every later function. The third field is the argument count handed to
// Function_Add. Stack push, queue enqueue and list add carry -1, and the stack push routine reads
// as many arguments as argc reports. Every row passes true as its flag.
const BuiltinRegistration kDsFunctions[] = {
    {"ds_set_precision", F_DsSetPrecision, 1, true},
    {"ds_exists", F_DsExists, 2, true},
    {"ds_stack_create", F_DsStackCreate, 0, true},
    {"ds_stack_destroy", F_DsStackDestroy, 1, true},
    {"ds_stack_clear", F_DsStackClear, 1, true},
    {"ds_stack_copy", F_DsStackCopy, 2, true},
    {"ds_stack_size", F_DsStackSize, 1, true},
    {"ds_stack_empty", F_DsStackEmpty, 1, true},
    {"ds_stack_push", F_DsStackPush, -1, true},
    {"ds_stack_pop", F_DsStackPop, 1, true},
    {"ds_stack_top", F_DsStackTop, 1, true},
    {"ds_queue_create", F_DsQueueCreate, 0, true},
    {"ds_queue_destroy", F_DsQueueDestroy, 1, true},
    {"ds_queue_clear", F_DsQueueClear, 1, true},
    {"ds_queue_copy", F_DsQueueCopy, 2, true},
    {"ds_queue_size", F_DsQueueSize, 1, true},
    {"ds_queue_empty", F_DsQueueEmpty, 1, true},
    {"ds_queue_enqueue", F_DsQueueEnqueue, -1, true},
    {"ds_queue_dequeue", F_DsQueueDequeue, 1, true},
    {"ds_queue_head", F_DsQueueHead, 1, true},
    {"ds_queue_tail", F_DsQueueTail, 1, true},
    {"ds_list_create", F_DsListCreate, 0, true},
    {"ds_list_destroy", F_DsListDestroy, 1, true},
    {"ds_list_clear", F_DsListClear, 1, true},
    {"ds_list_copy", F_DsListCopy, 2, true},
    {"ds_list_size", F_DsListSize, 1, true},
    {"ds_list_empty", F_DsListEmpty, 1, true},
    {"ds_list_add", F_DsListAdd, -1, true},
    {"ds_list_insert", F_DsListInsert, 3, true},
    {"ds_list_replace", F_DsListReplace, 3, true},
    {"ds_list_delete", F_DsListDelete, 2, true},
    {"ds_list_find_index", F_DsListFindIndex, 2, true},
    {"ds_list_find_value", F_DsListFindValue, 2, true},
    {"ds_list_mark_as_list", F_DsListMarkAsList, 2, true},
    {"ds_list_mark_as_map", F_DsListMarkAsMap, 2, true},
    {"ds_list_sort", F_DsListSort, 2, true},
    {"ds_list_shuffle", F_DsListShuffle, 1, true},
    {"ds_list_set", F_DsListSet, 3, true},
    {"ds_list_set_post", F_DsListSetPost, 3, true},
    {"ds_list_set_pre", F_DsListSetPre, 3, true},
    {"ds_map_create", F_DsMapCreate, 0, true},
    {"ds_map_destroy", F_DsMapDestroy, 1, true},
    {"ds_map_clear", F_DsMapClear, 1, true},
    {"ds_map_copy", F_DsMapCopy, 2, true},
    {"ds_map_size", F_DsMapSize, 1, true},
    {"ds_map_empty", F_DsMapEmpty, 1, true},
    {"ds_map_add", F_DsMapAdd, 3, true},
    {"ds_map_set", F_DsMapSet, 3, true},
    {"ds_map_set_pre", F_DsMapSetPre, 3, true},
    {"ds_map_set_post", F_DsMapSetPost, 3, true},
    {"ds_map_add_list", F_DsMapAddList, 3, true},
    {"ds_map_add_map", F_DsMapAddMap, 3, true},
    {"ds_map_replace", F_DsMapReplace, 3, true},
    {"ds_map_replace_list", F_DsMapReplaceList, 3, true},
    {"ds_map_replace_map", F_DsMapReplaceMap, 3, true},
    {"ds_map_delete", F_DsMapDelete, 2, true},
    {"ds_map_exists", F_DsMapExists, 2, true},
    {"ds_map_find_value", F_DsMapFindValue, 2, true},
    {"ds_map_find_previous", F_DsMapFindPrevious, 2, true},
    {"ds_map_find_next", F_DsMapFindNext, 2, true},
    {"ds_map_find_first", F_DsMapFindFirst, 1, true},
    {"ds_map_find_last", F_DsMapFindLast, 1, true},
};

}  // namespace

// Reads the first two arguments as 32-bit integers and passes them to DS_Exists. Its boolean
// becomes the script real 1 or 0, and DsValue_Real releases whatever the result held before.
MX_BUILTIN(F_DsExists) {
  DsValue_Real(result, DS_Exists(QJGetInt32(args, 0), QJGetInt32(args, 1)) ? 1.0 : 0.0);
}

// Walks kDsFunctions from first to last and passes each row's four fields unchanged to
// Function_Add.
void InitDataStructuresFunctions() {
  for (const BuiltinRegistration& row : kDsFunctions) Function_Add(row.name, row.routine, row.argc, row.flag);
}
