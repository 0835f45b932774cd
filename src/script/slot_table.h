#pragma once
// The process-wide table of registered script objects: entry i holds the object whose m_slotIndex is i.
// The collector's mark bitmaps have one bit per entry, and a collection of an older generation compacts the
// table, renumbering m_slotIndex: nothing may keep a table index across a collection.
#include <cstdint>

class QJObjectBase;

struct CSlotObjects {
  static constexpr int kInitialCapacity = 128;

  QJObjectBase** m_pObjects = nullptr;
  int m_capacity = 0;
  int m_count = 0;
  int m_hint = 0;

  // Stores the object in the first free entry from the hint (growing by 3/2 when the count has reached the
  // capacity) and answers its index, -1 when none was found (a growth the memory manager refused keeps the
  // table); the count rises only for a placed object, so it is always the number of occupied entries.
  int Register(QJObjectBase* obj);
  // Empties the entry of a registered index: hint = min(hint, index), count decremented. An index outside
  // the table or an entry already empty changes nothing.
  void Unregister(int index);
  QJObjectBase* At(int i) const { return (i >= 0 && i < m_capacity) ? m_pObjects[i] : nullptr; }
};

static_assert(CSlotObjects::kInitialCapacity == 128, "the table starts with 128 entries and grows by 3/2");

extern CSlotObjects g_slotObjects;

// Gives the table its 128 empty entries (again); FINALIZE frees the array.
void INITIALIZE_SlotObjects();
void FINALIZE_SlotObjects();
