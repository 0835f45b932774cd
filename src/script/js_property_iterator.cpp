/*
 * Lists the property names of an object level by level, and optionally those of its prototype
 * chain. StartLevel resets the per-level state. NextInternal yields raw entries: first from the
 * slot map (phase 0), then from slot 1's element storage under decimal index names (phase 1). Next
 * filters these entries and moves on to the prototype once a level runs out. m_pStart remembers
 * the first level, so later levels can be checked for shadowing.
 */
#include "script/js_property_iterator.h"

#include <cstdio>
#include <cstring>

#include "core/code_variable.h"
#include "script/js_property.h"
#include "script/js_value.h"
#include "script/object_base.h"

QJObject_PropertyNameIterator::QJObject_PropertyNameIterator(QJObjectBase* obj, uint32_t mask, bool walkPrototypes,
                                                             bool includeInternal, QJObjectBase* startObject)
    : m_mask(mask), m_walkPrototypes(walkPrototypes), m_includeInternal(includeInternal), m_pStart(startObject) {
  StartLevel(obj);
}

void QJObject_PropertyNameIterator::StartLevel(QJObjectBase* obj) {
  m_pObject = obj;
  // Phase 2 means there is nothing to list: a null object, no slots, or no slot map.
  m_phase = obj == nullptr || obj->m_numSlots == 0 || obj->m_slotMap == nullptr ? 2 : 0;
  m_position = 0;
}

bool QJObject_PropertyNameIterator::NextInternal(char const** name, RValue* value) {
  if (m_phase == 0) {
    CSlotMap* map = m_pObject->m_slotMap;
    while (m_position < map->Size()) {
      int i = m_position++;
      if (!map->Used(i)) continue;
      *name = Code_Variable_Slot_Name(m_pObject, map->Elements()[i].k);
      *value = *map->Elements()[i].v;
      return true;
    }
    m_position = 0;
    // Elements live in slot 1, so an object with fewer than two slots skips phase 1.
    m_phase = m_pObject->m_numSlots >= 2 ? 1 : 2;
  }
  if (m_phase == 1) {
    RValue* slot1 = JS_ExistingSlot(m_pObject, 1);
    QJObjectBase* storage = slot1 != nullptr ? JS_ObjectOf(slot1) : nullptr;
    // This returns one entry with an empty name and an unset value, which Next drops.
    if (storage == nullptr) {
      m_phase = 2;
      m_indexName[0] = '\0';
      *name = m_indexName;
      JS_SetUnset(value);
      return true;
    }
    if (storage->m_slots != nullptr && static_cast<uint32_t>(m_position) < storage->m_numSlots) {
      // For example, position 3 gives the name "3". The buffer is reused, so the name is valid
      // only until the next call.
      snprintf(m_indexName, sizeof m_indexName, "%d", m_position);
      *name = m_indexName;
      *value = storage->m_slots[m_position++];
      return true;
    }
    m_phase = 2;
  }
  return false;
}

bool QJObject_PropertyNameIterator::Shadowed(char const* name) const {
  // A nearer object with any own answer for the name hides this level's property, whatever the values.
  for (QJObjectBase* o = m_pStart; o != nullptr && o != m_pObject; o = o->m_pPrototype) {
    RValue own;
    JS_GetOwnPropertyView(o, &own, name);
    if (!JS_IsUnset(&own)) return true;
  }
  return false;
}

bool QJObject_PropertyNameIterator::Next(char const** name, RValue* value) {
  // The prototype levels are walked in this loop, one after the other, so a long chain costs no stack.
  for (;;) {
    RValue cell;
    char const* found = nullptr;
    while (NextInternal(&found, &cell)) {
      if (found == nullptr) continue;
      // The length check keeps a bare "[[" but skips names like "[[x".
      if (!m_includeInternal && strlen(found) >= 3 && strncmp(found, "[[", 2) == 0) continue;
      if (JS_IsUnset(&cell)) continue;
      // For example, with mask 0x5 a cell with flags 0x4 is kept, and a cell with flags 0x2 is
      // skipped.
      if ((m_mask & 1) != 0 && (cell.flags & m_mask) == 0) continue;
      if (m_pStart != nullptr && Shadowed(found)) continue;
      *name = found;
      if (value != nullptr) *value = cell;
      return true;
    }
    if (!m_walkPrototypes || m_pObject == nullptr || m_pObject->m_pPrototype == nullptr) {
      StartLevel(nullptr);
      return false;
    }
    // Shadowed checks the objects from this start level up to, but not including, the level being
    // listed.
    if (m_pStart == nullptr) m_pStart = m_pObject;
    StartLevel(m_pObject->m_pPrototype);
  }
}
