// The "GC Thread" and its hand-over with the main thread.
#include "script/gc_thread.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>

#include "core/context_stack.h"
#include "core/memory_manager.h"
#include "core/mutex.h"
#include "core/thread.h"
#include "core/timing.h"
#include "script/js_call.h"
#include "script/js_property.h"
#include "script/object_base.h"
#include "script/value_cell_pool.h"

bool g_UseMultithreadedGC = true;
bool g_TargetMultithreadedGC = true;
CGCObjectList g_pObjectsToGC;
CGCObjectList g_pObjectsToDispose;
QJObjectBase* g_pObjectGCFreeList = nullptr;
QJObjectBase* g_pObjectGCFreeListTail = nullptr;
RValue* g_pGCRValueFreeList = nullptr;
RValue* g_pGCRValueFreeListTail = nullptr;
void* g_pGCRVariableFreeList = nullptr;
void* g_pGCRVariableFreeListTail = nullptr;
std::atomic<int32_t> g_ObjectGCbuildframe{0};
std::atomic<int32_t> g_ObjectGCcleanframe{0};
CThread* g_pGCThread = nullptr;
float g_GCThreadFuncWaitMargin = 0.9f;
float g_GCThreadFuncWaitBlend = 0.02f;

namespace {
// Guards the frame counters' changes so that a waiting side never misses a wake-up. Both live for the whole
// process and are never destroyed: a process that exits while the thread still waits (a fatal error ends the
// game through exit) must not block in the condition variable's destructor.
std::mutex& g_handoverMutex = *new std::mutex;
std::condition_variable& g_handoverCV = *new std::condition_variable;

constexpr int64_t kMaxRequestInterval = 40000;  // microseconds

bool WorkPending() {
  return g_ObjectGCcleanframe.load(std::memory_order_acquire) < g_ObjectGCbuildframe.load(std::memory_order_acquire);
}

// Shared strings and arrays (and owned pointers) of dead objects, released later by the main thread: their
// reference counts are raised without a lock by the main thread, so the thread must not lower them.
struct DeferredRelease {
  RValue value;
  RValue* cell;  // the property cell the value came from (an array may name it as its owner)
};
DeferredRelease* g_deferred = nullptr;
int g_deferredCount = 0;
int g_deferredCapacity = 0;

void DeferRelease(RValue* cell) {
  uint32_t kind = KindOf(cell);
  bool shared = kind == VALUE_STRING || kind == VALUE_ARRAY ||
                (kind == VALUE_PTR && (cell->flags & RVALUE_FLAG_OWNS_PTR) != 0);
  if (!shared) {
    FREE_RValue(cell);
    return;
  }
  if (g_deferredCount == g_deferredCapacity) {
    g_deferredCapacity = g_deferredCapacity == 0 ? 64 : g_deferredCapacity * 2;
    MemoryManager_SetLength(&g_deferred, sizeof(DeferredRelease) * static_cast<size_t>(g_deferredCapacity), MX_TAG);
  }
  g_deferred[g_deferredCount++] = DeferredRelease{*cell, cell};
  cell->v64 = 0;
  cell->flags = 0;
  cell->kind = VALUE_UNDEFINED;
}

// Main thread, while the thread is idle and before its cells are spliced back.
void ReleaseDeferredValues() {
  for (int i = 0; i < g_deferredCount; ++i) {
    DeferredRelease& d = g_deferred[i];
    if (KindOf(&d.value) == VALUE_ARRAY && d.value.pRefArray != nullptr && d.value.pRefArray->m_Owner == d.cell)
      d.value.pRefArray->m_Owner = nullptr;
    FREE_RValue(&d.value);
  }
  g_deferredCount = 0;
}

// Releases the properties of every handed-over object into the thread's own lists.
void ReleaseHandedOver() {
  for (int i = 0; i < g_pObjectsToGC.m_size; ++i) {
    QJObjectBase* obj = g_pObjectsToGC.m_pObjects[i];
    QJObjectBase::FreeVarsWith(obj, false, &g_pGCRValueFreeList, &g_pGCRValueFreeListTail, DeferRelease);
    obj->m_pScope = nullptr;
    if (g_pObjectGCFreeList == nullptr) g_pObjectGCFreeListTail = obj;
    obj->m_pNextObject = g_pObjectGCFreeList;
    g_pObjectGCFreeList = obj;
  }
}

// Marks every request up to the given build frame done (one release covers requests made meanwhile, which
// all name the same to-free list).
void FinishWork(int32_t buildFrame) {
  {
    std::lock_guard<std::mutex> lock(g_handoverMutex);
    g_ObjectGCcleanframe.store(buildFrame, std::memory_order_release);
  }
  g_handoverCV.notify_all();
}

int GCThreadFunc(CThread* thread) {
  int64_t previousStart = -1;
  double wait = 0.0;
  for (;;) {
    int32_t buildFrame;
    {
      std::unique_lock<std::mutex> lock(g_handoverMutex);
      g_handoverCV.wait(lock, [thread] { return thread->quit.load() || WorkPending(); });
      if (!WorkPending()) return 0;  // stopped with nothing left to release
      buildFrame = g_ObjectGCbuildframe.load(std::memory_order_acquire);
    }
    int64_t start = Timing_Time();
    int64_t expected = -1;
    if (previousStart >= 0) expected = start + std::min(start - previousStart, kMaxRequestInterval);
    previousStart = start;
    ReleaseHandedOver();
    FinishWork(buildFrame);
    if (expected < 0) continue;
    // Pace to finish just before the next expected request; a stop request cuts the wait short.
    double remaining = static_cast<double>(expected - Timing_Time());
    if (remaining * g_GCThreadFuncWaitMargin < wait)
      wait = remaining * g_GCThreadFuncWaitMargin;
    else
      wait += (remaining - wait) * g_GCThreadFuncWaitBlend;
    if (wait < 0.0) wait = 0.0;
    std::unique_lock<std::mutex> lock(g_handoverMutex);
    g_handoverCV.wait_for(lock, std::chrono::microseconds(static_cast<int64_t>(wait)),
                          [thread] { return thread->quit.load(); });
  }
}

void DeleteThread(CThread* thread) {
  thread->termMutex->~Mutex();
  MemoryManager::Free(thread->termMutex);
  thread->~CThread();
  MemoryManager::Free(thread);
}

void SpliceGCLists() {
  ReleaseDeferredValues();
  if (g_pObjectGCFreeList != nullptr && g_pObjectGCFreeListTail != nullptr) {
    g_pObjectGCFreeListTail->m_pNextObject = QJObjectBase::ms_pFreeList;
    QJObjectBase::ms_pFreeList = g_pObjectGCFreeList;
  }
  g_pObjectGCFreeList = g_pObjectGCFreeListTail = nullptr;
  if (g_pGCRValueFreeList != nullptr && g_pGCRValueFreeListTail != nullptr) {
    *reinterpret_cast<RValue**>(g_pGCRValueFreeListTail) = g_pRValueFreeList;
    g_pRValueFreeList = g_pGCRValueFreeList;
  }
  g_pGCRValueFreeList = g_pGCRValueFreeListTail = nullptr;
  g_pObjectsToGC.Clear();
}
}  // namespace

void CGCObjectList::Add(QJObjectBase* obj) {
  if (obj == nullptr) return;
  if (m_size == m_capacity) {
    m_capacity = m_capacity == 0 ? 1 : m_capacity * 2;
    MemoryManager_SetLength(&m_pObjects, sizeof(QJObjectBase*) * static_cast<size_t>(m_capacity), MX_TAG);
  }
  m_pObjects[m_size++] = obj;
}

void FINALIZE_GCThreadLists() {
  ReleaseDeferredValues();
  MemoryManager::Free(g_deferred);
  g_deferred = nullptr;
  g_deferredCapacity = 0;
}

void CGCObjectList::Free() {
  MemoryManager::Free(m_pObjects);
  m_pObjects = nullptr;
  m_size = m_capacity = 0;
}

void StartGCThread() {
  if (!g_fJSGarbageCollection || g_pGCThread != nullptr) return;
  void* threadBlock = MemoryManager::Alloc(sizeof(CThread), MX_TAG, true);
  void* mutexBlock = MemoryManager::Alloc(sizeof(Mutex), MX_TAG, true);
  if (threadBlock == nullptr || mutexBlock == nullptr) {
    // Refused (and reported by the manager): the main thread collects by itself, as without a thread.
    MemoryManager::Free(threadBlock);
    MemoryManager::Free(mutexBlock);
    return;
  }
  auto* thread = new (threadBlock) CThread();
  thread->termMutex = new (mutexBlock) Mutex("TermMutex");
  if (!thread->Start(GCThreadFunc, nullptr, "GC Thread", 1)) {
    // Without a thread the main thread releases what it hands over itself.
    DeleteThread(thread);
    return;
  }
  g_pGCThread = thread;
}

void EndGCThread() {
  CThread* thread = g_pGCThread;
  if (thread == nullptr) return;
  {
    MutexLock term(thread->termMutex);
    std::lock_guard<std::mutex> lock(g_handoverMutex);
    thread->quit = true;
  }
  g_handoverCV.notify_all();
  thread->WaitForExit();
  DeleteThread(thread);
  g_pGCThread = nullptr;
}

void KickOffGCThread() {
  int32_t buildFrame;
  {
    std::lock_guard<std::mutex> lock(g_handoverMutex);
    buildFrame = g_ObjectGCbuildframe.fetch_add(1, std::memory_order_release) + 1;
  }
  if (g_pGCThread == nullptr) {
    ReleaseHandedOver();
    FinishWork(buildFrame);
    return;
  }
  g_handoverCV.notify_all();
}

void WaitForGCThread() {
  std::unique_lock<std::mutex> lock(g_handoverMutex);
  g_handoverCV.wait(lock, [] { return !WorkPending(); });
}

void AddObjectToGCFreeList(QJObjectBase* obj) { g_pObjectsToGC.Add(obj); }
void AddObjectToDisposeList(QJObjectBase* obj) { g_pObjectsToDispose.Add(obj); }

void ProcessObjectDisposeList() {
  for (int i = 0; i < g_pObjectsToDispose.m_size; ++i) {
    QJObjectBase* obj = g_pObjectsToDispose.m_pObjects[i];
    RValue dispose;
    JS_GetProperty(obj, &dispose, "dispose");
    RValue result{};
    result.kind = VALUE_UNDEFINED;
    Call_RValue(obj, &result, &dispose, 0, nullptr);
    FREE_RValue(&result);
    obj->m_flags |= QJOBJ_FLAG_DISPOSED;
  }
  g_pObjectsToDispose.Clear();
}

void ResetObjectGCList() {
  // The variable-entry list is never filled here: FreeVars leaves variable entries alone. The shared values
  // that the thread set aside are released first.
  WaitForGCThread();
  SpliceGCLists();
}

void SyncWithGCThread() {
  WaitForGCThread();
  ProcessObjectDisposeList();
  SpliceGCLists();
}
