#include "runner/instance.h"

#include "core/code_variable.h"
#include "core/memory_manager.h"

Hash<CInstance> CInstance::ms_ID2Instance(512);

CInstance::CInstance(float x, float y, int id, int objectIndex, bool)
    : QJObjectBase(g_nInstanceVariables, VALUE_UNSET), i_id(id), i_objectindex(objectIndex), i_x(x), i_y(y) {
  m_kind = OBJECT_KIND_INSTANCE;
  m_handledLink.m_pInstance = this;
  uint32_t n = m_numSlots == 0 ? 1 : m_numSlots;
  m_slots = static_cast<RValue*>(MemoryManager::Alloc(sizeof(RValue) * n, MX_TAG, true));
  for (uint32_t i = 0; i < m_numSlots; ++i) m_slots[i].kind = VALUE_UNSET;
}

CInstance::~CInstance() { UnhandleInstance(this); }

void FINALIZE_Instance_Class() { CInstance::ms_ID2Instance.Clear(true); }
