#pragma once
// The collector's hand-over to the "GC Thread". The main thread's sweep fills g_pObjectsToGC (objects already
// unregistered and unreachable) and raises the build frame; the thread releases their properties into its own
// lists and raises the clean frame; the main thread waits for clean = build before it splices those lists back
// or touches g_pObjectsToGC again. The frame counters are atomics, and both sides block on a condition
// variable instead of spinning. Without a running thread the main thread does the release itself. Shared
// strings and arrays of dead objects are set aside by the thread and released by the main thread at the splice,
// because their reference counts are raised without a lock.
#include <atomic>
#include <cstdint>

#include "core/rvalue.h"

class QJObjectBase;
class CThread;

// A growable array of object pointers (capacity doubling from 1).
struct CGCObjectList {
  QJObjectBase** m_pObjects = nullptr;
  int m_size = 0;
  int m_capacity = 0;
  void Add(QJObjectBase* obj);
  void Clear() { m_size = 0; }
  void Free();
};

extern bool g_UseMultithreadedGC;
extern bool g_TargetMultithreadedGC;
extern CGCObjectList g_pObjectsToGC;
extern CGCObjectList g_pObjectsToDispose;
extern QJObjectBase* g_pObjectGCFreeList;
extern QJObjectBase* g_pObjectGCFreeListTail;
extern RValue* g_pGCRValueFreeList;
extern RValue* g_pGCRValueFreeListTail;
extern void* g_pGCRVariableFreeList;
extern void* g_pGCRVariableFreeListTail;
extern std::atomic<int32_t> g_ObjectGCbuildframe;
extern std::atomic<int32_t> g_ObjectGCcleanframe;
extern CThread* g_pGCThread;
extern float g_GCThreadFuncWaitMargin;  // 0.9
extern float g_GCThreadFuncWaitBlend;   // 0.02

// Starts the "GC Thread" when the collector is on and no thread runs yet.
void StartGCThread();
// Stops the thread (quit under its "TermMutex"), joins it and deletes it. Nothing when none runs.
void EndGCThread();
// Hands g_pObjectsToGC over (build frame + 1). Without a thread the release is done here at once.
void KickOffGCThread();
// Blocks until the thread has finished every piece of work handed over.
void WaitForGCThread();
void AddObjectToGCFreeList(QJObjectBase* obj);
void AddObjectToDisposeList(QJObjectBase* obj);
// Calls "dispose" of every listed object (self = the object, no arguments), sets its disposed flag, empties the list.
void ProcessObjectDisposeList();
// Splices the thread's object and cell lists back onto the pools (only while the thread is idle) and empties
// the to-free list.
void ResetObjectGCList();
// Frees the list of values the thread set aside (after a final splice).
void FINALIZE_GCThreadLists();
// The wait, dispose calls and splice that every main-thread entry of the collector starts with.
void SyncWithGCThread();
