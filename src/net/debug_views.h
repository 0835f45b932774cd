#pragma once
// The debugger's views of the game's state: data structures, buffers, arrays and script objects, and the
// change of one data-structure entry. Each reads its own arguments from the request and writes its entries;
// an unknown entry gets its view's missing-entry value.
#include "net/debug_records.h"

void Debug_WriteDataStructures(DebugReply& reply, DebugRequest& request);
void Debug_ChangeDataStructure(DebugReply& reply, DebugRequest& request);
void Debug_WriteBuffers(DebugReply& reply, DebugRequest& request);
void Debug_WriteArrays(DebugReply& reply, DebugRequest& request);
void Debug_WriteScriptObjects(DebugReply& reply, DebugRequest& request);
