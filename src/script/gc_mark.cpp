// Marking: an object and everything it refers to (prototype, slot-map and slot-array values, and for a script
// reference its closure scope and bound self). The scope link is not followed. Marking runs on an explicit work
// stack, so a long chain of objects cannot exhaust the machine stack.
#include "core/memory_manager.h"
#include "script/garbage_collector.h"
#include "script/object_base.h"
#include "script/script_ref.h"

namespace {
// Objects waiting to be entered. Main thread only; reused between collections.
struct MarkStack {
  QJObjectBase** items = nullptr;
  int count = 0;
  int capacity = 0;

  void Push(QJObjectBase* obj) {
    if (count == capacity) {
      capacity = capacity == 0 ? 256 : capacity * 2;
      MemoryManager_SetLength(&items, sizeof(QJObjectBase*) * static_cast<size_t>(capacity), MX_TAG);
    }
    items[count++] = obj;
  }
  ~MarkStack() { MemoryManager::Free(items); }
};
MarkStack g_markStack;

bool IsMarked(const QJObjectBase* obj) {
  return static_cast<uint32_t>(obj->m_markCounter) >= static_cast<uint32_t>(QJObjectBase::ms_currentCounter);
}

void SetBit(uint32_t* bitmap, int size, int index) {
  if (bitmap != nullptr && index >= 0 && (index >> 5) < size) bitmap[index >> 5] |= 1u << (index & 31);
}

void PushValue(RValue const& value) {
  if (QJObjectBase* obj = RVALUE_GC_Object(value)) g_markStack.Push(obj);
}

// Pushes what the object refers to (closure scope and bound self only when withBound).
void PushChildren(QJObjectBase* obj, bool withBound) {
  if (withBound && obj->m_kind == OBJECT_KIND_SCRIPTREF) {
    auto* ref = static_cast<CScriptRef*>(obj);
    PushValue(ref->m_closureScope);
    PushValue(ref->m_boundSelf);
  }
  if (obj->m_pPrototype != nullptr) g_markStack.Push(obj->m_pPrototype);
  if (CSlotMap* map = obj->m_slotMap) {
    for (int i = 0; i < map->Size(); ++i)
      if (map->Used(i)) PushValue(*map->Elements()[i].v);
  }
  if (obj->m_slots != nullptr) {
    for (uint32_t i = 0; i < obj->m_numSlots; ++i) PushValue(obj->m_slots[i]);
  }
}

// Calls visit for every object in the work stack until it is empty.
template <typename F>
void Drain(int base, F visit) {
  while (g_markStack.count > base) visit(g_markStack.items[--g_markStack.count]);
}
}  // namespace

QJObjectBase* RVALUE_GC_Object(RValue const& value) {
  uint32_t kind = KindOf(&value);
  return (kind == VALUE_OBJECT || kind == VALUE_ACCESSOR) ? value.pObj : nullptr;
}

namespace {
// Enters an object: marks it (counter, touched count, disposed flag cleared, bit) and queues what it refers to.
// A non-root object older than g_MaxGen or already marked is not entered.
void Enter(QJObjectBase* obj, bool isRoot, uint32_t* bitmap, int size) {
  if (!isRoot && obj->m_generation > g_MaxGen) return;
  if (IsMarked(obj)) return;
  obj->m_markCounter = QJObjectBase::ms_currentCounter;
  ++g_objectstouched;
  obj->m_flags &= static_cast<uint8_t>(~QJOBJ_FLAG_DISPOSED);
  SetBit(bitmap, size, obj->m_slotIndex);
  PushChildren(obj, true);
}
}  // namespace

void QJObjectBase::Mark4GC(uint32_t* bitmap, int size) {
  bool first = g_FirstTime;
  g_FirstTime = false;
  int base = g_markStack.count;
  Enter(this, first, bitmap, size);
  Drain(base, [=](QJObjectBase* obj) { Enter(obj, false, bitmap, size); });
}

void MarkReach4GC(QJObjectBase* obj, uint32_t* bitmap, int size) {
  int base = g_markStack.count;
  PushChildren(obj, true);
  Drain(base, [=](QJObjectBase* o) { Enter(o, false, bitmap, size); });
}

void QJObjectBase::Mark4GenGC(uint32_t** bitmaps, int size) {
  int base = g_markStack.count;
  auto enter = [&](QJObjectBase* obj) {
    if (IsMarked(obj)) return;
    obj->m_markCounter = ms_currentCounter;
    ++g_objectstouched;
    obj->m_flags &= static_cast<uint8_t>(~QJOBJ_FLAG_DISPOSED);
    if (obj->m_generation >= 0 && obj->m_generation < GC_NUM_GENERATIONS)
      SetBit(bitmaps[obj->m_generation], size, obj->m_slotIndex);
    PushChildren(obj, false);
  };
  enter(this);
  Drain(base, enter);
}

void QJObjectBase::MarkThisOnly4GC(uint32_t* bitmap, int size) {
  m_markCounter = ms_currentCounter;
  SetBit(bitmap, size, m_slotIndex);
}

void QJObjectBase::MarkOnlyChildren4GC(uint32_t* bitmap, int size) {
  int base = g_markStack.count;
  PushChildren(this, false);
  Drain(base, [&](QJObjectBase* obj) { obj->MarkThisOnly4GC(bitmap, size); });
}

void RVALUE_GC(RValue* value, uint32_t* bitmap, int size) {
  if (QJObjectBase* obj = RVALUE_GC_Object(*value)) obj->Mark4GC(bitmap, size);
}

void RVALUE_GC_THISONLY(RValue* value, uint32_t* bitmap, int size) {
  if (QJObjectBase* obj = RVALUE_GC_Object(*value)) obj->MarkThisOnly4GC(bitmap, size);
}

void RVALUE_GC_ADDROOT(RValue* value, CGCGeneration* gen) {
  if (QJObjectBase* obj = RVALUE_GC_Object(*value)) gen->AddDynamicRoot(obj, true);
}

void RVALUE_GEN_GC(RValue* value, uint32_t** bitmaps, int size) {
  if (QJObjectBase* obj = RVALUE_GC_Object(*value)) obj->Mark4GenGC(bitmaps, size);
}
