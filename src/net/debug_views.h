#pragma once
// The debugger's views of the game's state: data structures, buffers, arrays and script objects, and the
// change of one data-structure entry. Each reads its own arguments from the request and writes its entries;
// an unknown entry gets its view's missing-entry value.
#include "net/debug_records.h"

void Debug_WriteDataStructures(DebugReply& reply, DebugRequest& request);
void Debug_ChangeDataStructure(DebugReply& reply, DebugRequest& request);
void Debug_WriteBuffers(DebugReply& reply, DebugRequest& request);
class CInstance;
class QJObjectBase;
struct RValue;
// Each set property of an object (its slot array, then its slot map; unset cells and internal slots are
// skipped), with its slot and name.
using DebugPropertyVisit = void (*)(int slot, const char* name, const RValue* value, void* context);
void Debug_ForEachProperty(QJObjectBase* obj, DebugPropertyVisit visit, void* context);
// The instance record: its built-in variables (read through the built-in registry, so each has the value a
// script reads: the bounding box recomputed when out of date, the physics fields 0 without a body), then its
// own variables that are set, each as s32 100000 + slot and a value record.
void Debug_WriteInstance(DebugReply& reply, CInstance* inst);
void Debug_WriteInstances(DebugReply& reply, DebugRequest& request);
void Debug_WriteArrays(DebugReply& reply, DebugRequest& request);
void Debug_WriteScriptObjects(DebugReply& reply, DebugRequest& request);
