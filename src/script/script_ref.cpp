/*
 * Builds and tears down method-value objects and makes fresh instance or method values: each QJSet
 * function zeroes the value, stores a new object sized by g_nInstanceVariables and marks the value
 * as an object.
 */
#include "script/script_ref.h"

#include "core/code_variable.h"

CScriptRef::CScriptRef(int numSlots, int newSlotKind) : QJObjectBase(numSlots, newSlotKind) {
  m_kind = OBJECT_KIND_SCRIPTREF;
  // The closure scope and bound self both start unset, so a call uses neither until one is given
  // an object.
  m_closureScope.v64 = 0;
  m_closureScope.flags = 0;
  m_closureScope.kind = VALUE_UNSET;
  m_boundSelf = m_closureScope;
  Register();
}

CScriptRef::~CScriptRef() {
  FREE_RValue(&m_closureScope);
  FREE_RValue(&m_boundSelf);
}

void QJSetInstance(RValue* value) {
  value->v64 = 0;
  value->pObj = QJObjectBase::Alloc(static_cast<unsigned>(g_nInstanceVariables), VALUE_UNSET, false);
  value->kind = VALUE_OBJECT;
}

void QJSetScriptRef(RValue* value) {
  value->v64 = 0;
  value->pObj = new CScriptRef(g_nInstanceVariables, VALUE_UNSET);
  value->kind = VALUE_OBJECT;
}
