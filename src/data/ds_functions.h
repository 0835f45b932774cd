#pragma once
// The ds_* built-in functions and the entries that compiled scripts and native code call directly.
#include "code/function_table.h"
#include "code/qjrvalue.h"
#include "core/rvalue.h"

class CInstance;

// Registers the ds_* family with Function_Add (flag 1), in the family's fixed order.
void InitDataStructuresFunctions();

MX_BUILTIN(F_DsExists);

MX_BUILTIN(F_DsStackCreate);
MX_BUILTIN(F_DsStackDestroy);
MX_BUILTIN(F_DsStackClear);
MX_BUILTIN(F_DsStackCopy);
MX_BUILTIN(F_DsStackSize);
MX_BUILTIN(F_DsStackEmpty);
MX_BUILTIN(F_DsStackPush);
MX_BUILTIN(F_DsStackPop);
MX_BUILTIN(F_DsStackTop);

MX_BUILTIN(F_DsQueueCreate);
MX_BUILTIN(F_DsQueueDestroy);
MX_BUILTIN(F_DsQueueClear);
MX_BUILTIN(F_DsQueueCopy);
MX_BUILTIN(F_DsQueueSize);
MX_BUILTIN(F_DsQueueEmpty);
MX_BUILTIN(F_DsQueueEnqueue);
MX_BUILTIN(F_DsQueueDequeue);
MX_BUILTIN(F_DsQueueHead);
MX_BUILTIN(F_DsQueueTail);

MX_BUILTIN(F_DsListCreate);
MX_BUILTIN(F_DsListDestroy);
MX_BUILTIN(F_DsListClear);
MX_BUILTIN(F_DsListCopy);
MX_BUILTIN(F_DsListSize);
MX_BUILTIN(F_DsListEmpty);
MX_BUILTIN(F_DsListAdd);
MX_BUILTIN(F_DsListInsert);
MX_BUILTIN(F_DsListReplace);
MX_BUILTIN(F_DsListDelete);
MX_BUILTIN(F_DsListFindIndex);
MX_BUILTIN(F_DsListFindValue);
MX_BUILTIN(F_DsListMarkAsList);
MX_BUILTIN(F_DsListMarkAsMap);
MX_BUILTIN(F_DsListSort);
MX_BUILTIN(F_DsListShuffle);
MX_BUILTIN(F_DsListSet);
MX_BUILTIN(F_DsListSetPost);
MX_BUILTIN(F_DsListSetPre);

MX_BUILTIN(F_DsMapCreate);
MX_BUILTIN(F_DsMapDestroy);
MX_BUILTIN(F_DsMapClear);
MX_BUILTIN(F_DsMapCopy);
MX_BUILTIN(F_DsMapSize);
MX_BUILTIN(F_DsMapEmpty);
MX_BUILTIN(F_DsMapAdd);
MX_BUILTIN(F_DsMapSet);
MX_BUILTIN(F_DsMapSetPre);
MX_BUILTIN(F_DsMapSetPost);
MX_BUILTIN(F_DsMapAddList);
MX_BUILTIN(F_DsMapAddMap);
MX_BUILTIN(F_DsMapReplace);
MX_BUILTIN(F_DsMapReplaceList);
MX_BUILTIN(F_DsMapReplaceMap);
MX_BUILTIN(F_DsMapDelete);
MX_BUILTIN(F_DsMapExists);
MX_BUILTIN(F_DsMapFindValue);
MX_BUILTIN(F_DsMapFindPrevious);
MX_BUILTIN(F_DsMapFindNext);
MX_BUILTIN(F_DsMapFindFirst);
MX_BUILTIN(F_DsMapFindLast);

// Compiled-script entries. An invalid map handle is the fatal "Data structure with index %d, does not exist".
bool QJZSL_ds_map_add(int handle, const QJRValue& key, const QJRValue& value);
int QJZSL_ds_stack_create();
void QJZSL_ds_stack_push(int argc, QJRValue** args);
// The popped slot (valid until the next push), g_undefined when empty, null for an invalid handle.
QJRValue* QJZSL_ds_stack_pop(int handle);

// Native producers: add under "DsMutex" to a live map; false when the key exists (or the handle is not a
// map).
bool F_DsMapAdd_Internal(int handle, char* key, double value);
bool F_DsMapAdd_Internal(int handle, char* key, long long value, bool unused);
bool F_DsMapAdd_Internal(int handle, char* key, RValue* value);
bool F_DsMapAdd_Internal(int handle, char* key, char* value);
bool F_DsMapAdd_Internal(int handle, double key, double value);
bool F_DsMapAdd_Internal(int handle, double key, char* value);
