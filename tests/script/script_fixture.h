#pragma once
// A clean world of script objects per test: empty slot table, fresh generations, no room, no global object,
// the collector switched as the test asks and its thread off unless a test starts it.
#include <gtest/gtest.h>

#include "core/context_stack.h"
#include "core/code_variable.h"
#include "core/memory_manager.h"
#include "core/variable_global.h"
#include "room/room.h"
#include "script/garbage_collector.h"
#include "script/gc_thread.h"
#include "script/handled_instances.h"
#include "script/object_base.h"
#include "script/script_ref.h"
#include "script/slot_table.h"

class ScriptObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MemoryManager::Init();
    g_fJSGarbageCollection = true;
    g_UseMultithreadedGC = g_TargetMultithreadedGC = false;
    INITIALIZE_GarbageCollector();
    INITIALIZE_SlotObjects();
    s_disposeCalls = 0;
    s_disposeSelf = nullptr;
  }

  void TearDown() override {
    g_fJSGarbageCollection = true;
    FINALIZE_GarbageCollector();
    FINALIZE_ScriptObjects();
    FINALIZE_Code_Variable();
    FINALIZE_ContextStack();
    ClearHandledContainer();
    g_pGlobal = nullptr;
    g_pScopeHead = nullptr;
    Run_Room = nullptr;
    g_fJSGarbageCollection = false;
    g_UseMultithreadedGC = g_TargetMultithreadedGC = true;
  }

  static QJObjectBase* NewObject() { return QJObjectBase::Alloc(0, VALUE_UNSET, false); }

  // The global object as the loader makes it: generation 3 and a root of generation 3.
  static QJObjectBase* MakeGlobal() {
    g_pGlobal = NewObject();
    g_pGlobal->m_generation = 3;
    g_GCGens[3].AddRoot(g_pGlobal);
    return g_pGlobal;
  }

  // A script reference running CountDispose, kept reachable from the global object when there is one.
  static CScriptRef* DisposeFunction() {
    auto* ref = new CScriptRef(0, VALUE_UNSET);
    ref->m_nativeFunction = CountDispose;
    if (g_pGlobal != nullptr) g_pGlobal->Add("disposeFn", static_cast<QJObjectBase*>(ref), 0);
    return ref;
  }

  static void CountDispose(RValue&, CInstance* self, CInstance*, int, RValue*) {
    ++s_disposeCalls;
    s_disposeSelf = reinterpret_cast<QJObjectBase*>(self);
    // Still readable while "dispose" runs: the object's own property "x".
    RValue* x = s_disposeSelf->FindValue("x");
    s_disposeSawX = x != nullptr && KindOf(x) == VALUE_REAL && x->val == 7.0;
  }

  static bool IsFreed(QJObjectBase* obj) {
    for (QJObjectBase* o = QJObjectBase::ms_pFreeList; o != nullptr; o = o->m_pNextObject)
      if (o == obj) return true;
    return false;
  }

  static inline int s_disposeCalls = 0;
  static inline QJObjectBase* s_disposeSelf = nullptr;
  static inline bool s_disposeSawX = false;
};
