#pragma once
// A clean world for the variable tests: empty name tables and registry, no objects, no room, no global object,
// errors not suppressed, the collector flag off unless a test sets it.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "code/error.h"
#include "code/variable_access.h"
#include "core/code_variable.h"
#include "core/console.h"
#include "core/context_stack.h"
#include "core/memory_manager.h"
#include "core/variable_builtin.h"
#include "core/variable_global.h"
#include "resource/game_options.h"
#include "room/room.h"
#include "runner/instance/instance.h"
#include "runner/object/object_type.h"
#include "runner/step/instance_change.h"
#include "script/object_base.h"
#include "support/value_cells.h"

// A console that keeps what is printed.
class CaptureConsole : public tagIConsole {
 public:
  bool Create(wchar_t const*, bool) override { return true; }
  void Output(char const* format, ...) override __attribute__((format(printf, 2, 3))) {
    char buffer[4096];
    va_list ap;
    va_start(ap, format);
    vsnprintf(buffer, sizeof buffer, format, ap);
    va_end(ap);
    text += buffer;
  }
  std::string text;
};

class VariableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MemoryManager::Init();
    g_fJSGarbageCollection = false;
    g_subFunctionsOption = true;
    g_fSuppressErrors = false;
    Code_Error_Occured = false;
    option_variableerrors = false;
    Code_Variable_Init(0, 0, 0);
  }

  void TearDown() override {
    for (CInstance* inst : m_loose) delete inst;
    // The id map owns the instances here: the room forgets them before they go.
    if (m_room != nullptr) m_room->m_Active = m_room->m_Deactive = CInstanceList{};
    FINALIZE_Instance_Class();
    FINALIZE_Object_Main();
    InstanceQueues_Clear();
    delete m_room;
    Run_Room = nullptr;
    delete g_pGlobal;
    g_pGlobal = nullptr;
    g_pScopeHead = nullptr;
    FINALIZE_Variable_Main();
    FINALIZE_Code_Variable();
    FINALIZE_ContextStack();
    g_fJSGarbageCollection = false;
    g_fSuppressErrors = false;
    g_nGlobalVariables = g_nInstanceVariables = 0;
    g_nStartGlobalVariables = 0;
    option_variableerrors = false;
  }

  CRoom* Room() {
    if (m_room == nullptr) m_room = Run_Room = new CRoom();
    return m_room;
  }
  CObjectTW* Object(int index, const char* name, CObjectTW* parent = nullptr) {
    auto* object = new CObjectTW(index, name);
    object->m_pParent = parent;
    object->m_parent = parent != nullptr ? parent->m_ID : -1;
    Object_Insert(object);
    return object;
  }
  // An instance with `slots` slot-array cells, entered in the id map and, when given, its object's list and the
  // room's active list.
  CInstance* Instance(int id, CObjectTW* object, bool inRoom = true, bool inObjectList = true) {
    g_nInstanceVariables = m_instanceSlots;
    auto* inst = new CInstance(0, 0, id, object != nullptr ? object->m_ID : -1, false);
    inst->m_pObject = object;
    CInstance::ms_ID2Instance.Insert(id, inst);
    if (object != nullptr && inObjectList) object->AddInstance(inst);
    if (inRoom) Room()->m_Active.Append(inst);
    return inst;
  }
  // The global object with `slots` slot-map cells (no slot array).
  QJObjectBase* Global(int slots) {
    g_pGlobal = new QJObjectBase(slots, VALUE_UNSET);
    g_pScopeHead = g_pGlobal;
    return g_pGlobal;
  }
  static double ReadReal(QJObjectBase* obj, int id) {
    RValue out = Unset();
    Variable_GetValue_Direct(obj, id, ARRAY_INDEX_NO_INDEX, &out);
    double d = KindOf(&out) == VALUE_REAL ? out.val : -999.0;
    FREE_RValue(&out);
    return d;
  }

  int m_instanceSlots = 4;
  CRoom* m_room = nullptr;
  std::vector<CInstance*> m_loose;  // instances not in the id map
};
