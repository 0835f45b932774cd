#include "script/js_accessor.h"

#include "code/context_stack.h"
#include "script/object_base.h"
#include "script/script_ref.h"

class CInstance;

namespace {

// The native routine held by one half of an accessor record, or null.
BuiltinRoutine AccessorRoutine(RValue* accessor, int half) {
  if (accessor == nullptr || KindOf(accessor) != VALUE_OBJECT || accessor->pObj == nullptr) return nullptr;
  QJObjectBase* record = accessor->pObj;
  if (record->m_kind != OBJECT_KIND_ACCESSOR) return nullptr;
  RValue* cell = nullptr;
  if (record->m_slots != nullptr && static_cast<uint32_t>(half) < record->m_numSlots) {
    cell = &record->m_slots[half];
  } else if (record->m_slotMap != nullptr) {
    RValue** found = record->m_slotMap->Find(half);
    cell = found != nullptr ? *found : nullptr;
  }
  if (cell == nullptr || (KindOf(cell) != VALUE_OBJECT && KindOf(cell) != VALUE_ACCESSOR) || cell->pObj == nullptr ||
      cell->pObj->m_kind != OBJECT_KIND_SCRIPTREF)
    return nullptr;
  return static_cast<CScriptRef*>(cell->pObj)->m_nativeFunction;
}

}  // namespace

void Call_Accessor_Get(QJObjectBase* receiver, RValue* out, RValue* accessor) {
  BuiltinRoutine getter = AccessorRoutine(accessor, 0);
  FREE_RValue(out);  // undefined unless the getter gives a value
  if (getter == nullptr) return;
  auto* self = reinterpret_cast<CInstance*>(receiver);
  PushContextStack(receiver);
  getter(*out, self, self, 0, nullptr);
  if (g_fJSGarbageCollection) PopContextStack();
}

void Call_Accessor_Set(QJObjectBase* receiver, RValue* value, RValue* accessor) {
  BuiltinRoutine setter = AccessorRoutine(accessor, 1);
  if (setter == nullptr) return;
  auto* self = reinterpret_cast<CInstance*>(receiver);
  RValue discarded{};
  discarded.kind = VALUE_UNDEFINED;
  PushContextStack(receiver);
  setter(discarded, self, self, 1, value);
  if (g_fJSGarbageCollection) PopContextStack();
  FREE_RValue(&discarded);
}
