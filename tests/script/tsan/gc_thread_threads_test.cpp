// The collector thread releases dead objects' properties while the main thread keeps allocating, storing and
// releasing shared strings and arrays; then it is stopped and joined at shutdown.
#include <gtest/gtest.h>

#include "core/context_stack.h"
#include "core/code_variable.h"
#include "core/memory_manager.h"
#include "core/mutex.h"
#include "core/variable_global.h"
#include "script/garbage_collector.h"
#include "script/gc_thread.h"
#include "script/object_base.h"
#include "script/script_ref.h"
#include "script/slot_table.h"

namespace {
int g_disposed = 0;
void CountDispose(RValue&, CInstance*, CInstance*, int, RValue*) { ++g_disposed; }
}  // namespace

TEST(GarbageCollectorThreads, HandOverAcrossThreadsAndJoinAtShutdown) {
  MemoryManager::Init();
  CREATE_RVALUE_MUTEX();
  g_fJSGarbageCollection = true;
  g_UseMultithreadedGC = g_TargetMultithreadedGC = true;
  INITIALIZE_GarbageCollector();
  INITIALIZE_SlotObjects();
  g_pGlobal = QJObjectBase::Alloc(0, VALUE_UNSET, false);
  g_pGlobal->m_generation = 3;
  g_GCGens[3].AddRoot(g_pGlobal);
  auto* dispose = new CScriptRef(0, VALUE_UNSET);
  dispose->m_nativeFunction = CountDispose;
  g_pGlobal->Add("disposeFn", static_cast<QJObjectBase*>(dispose), 0);
  StartGCThread();
  ASSERT_NE(g_pGCThread, nullptr);

  RValue shared{};
  QJSetString(&shared, "shared text");
  RValue sharedArray{};
  sharedArray.kind = VALUE_ARRAY;
  sharedArray.pRefArray = ARRAY_RefAlloc(&sharedArray);
  for (int frame = 0; frame < 200; ++frame) {
    for (int i = 0; i < 40; ++i) {
      QJObjectBase* obj = QJObjectBase::Alloc(0, VALUE_UNSET, false);
      obj->Add("s", shared, 0);  // released by the thread once obj is dead
      obj->Add("t", "own text", 0);
      obj->Add("a", sharedArray, 0);
      if (i % 8 == 0) obj->Add("dispose", static_cast<QJObjectBase*>(dispose), 0);
      if (i % 10 == 0) g_pGlobal->Add("keep", obj, 0);
    }
    // The main thread keeps taking and dropping references of the same string meanwhile.
    RValue copy{}, arrayCopy{};
    COPY_RValue(&copy, &shared);
    COPY_RValue(&arrayCopy, &sharedArray);
    FREE_RValue(&copy);
    FREE_RValue(&arrayCopy);
    if (frame % 50 == 0) g_TargetMultithreadedGC = !g_TargetMultithreadedGC;
    DoGenerationalGC();
  }
  FreeAllObjects();
  ResetGC();
  EXPECT_EQ(g_pGCThread, nullptr);
  EXPECT_GT(g_disposed, 0);
  EXPECT_EQ(shared.pRefString->m_refCount, 1);
  EXPECT_EQ(sharedArray.pRefArray->m_refCount, 1);
  FREE_RValue(&shared);
  FREE_RValue(&sharedArray);
  FINALIZE_GarbageCollector();
  FINALIZE_ScriptObjects();
  FINALIZE_Code_Variable();
  FINALIZE_ContextStack();
  g_fJSGarbageCollection = false;
}
