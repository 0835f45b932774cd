// Life of a script object: construction, registration in g_slotObjects, pooling and release.
#include "script/object_base.h"

// pcre2.h needs the code unit width before it is included; 8 selects the 8-bit functions used for
// m_pRegex and m_pRegexExtra.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "core/context_stack.h"
#include "core/memory_manager.h"
#include "script/garbage_collector.h"
#include "script/js_call.h"
#include "script/js_property.h"
#include "script/slot_table.h"
#include "script/value_cell_pool.h"

// Stamped into the mark and creation counters of every object built or registered.
int32_t QJObjectBase::ms_currentCounter = 0;
QJObjectBase* QJObjectBase::ms_pFreeList = nullptr;
bool g_ShouldDispose = true;

namespace {
void SetUndefined(RValue* v) {
  v->v64 = 0;
  v->flags = 0;
  v->kind = VALUE_UNDEFINED;
}

// Writes the new-slot kind into slots 0..n-1 of a slot array (kind 5 leaves them as they are).
void FillSlots(RValue* slots, unsigned n, int kind) {
  // Only the kind word is written and the payload bits stay as they were; VALUE_UNDEFINED leaves
  // the cells untouched.
  if (slots == nullptr || kind == VALUE_UNDEFINED) return;
  for (unsigned i = 0; i < n; ++i) slots[i].kind = static_cast<uint32_t>(kind);
}
}  // namespace

// No slot array is made here; Alloc gives one when asked.
QJObjectBase::QJObjectBase(int numSlots, int newSlotKind)
    : m_numSlots(static_cast<uint32_t>(numSlots)),
      m_capacity(static_cast<uint32_t>(numSlots)),
      m_markCounter(ms_currentCounter),
      m_createCounter(ms_currentCounter),
      m_newSlotKind(newSlotKind) {}

QJObjectBase::~QJObjectBase() {
  // Null cell lists send the slot-map cells to g_pRValueFreeList.
  ReleaseProperties(false, nullptr, nullptr, FREE_RValue);
  m_pPrototype = nullptr;
  m_numSlots = 0;
}

void QJObjectBase::Register() {
  // A failed registration (negative index) skips the generation-0 range update.
  m_slotIndex = g_slotObjects.Register(this);
  m_generation = 0;
  m_createCounter = ms_currentCounter;
  if (g_fJSGarbageCollection && m_slotIndex >= 0) g_GCGens[0].UpdateRange(m_slotIndex);
}

void (*g_pObjectUnregisteredHook)(const QJObjectBase* obj) = nullptr;

void UnregisterObject(QJObjectBase* obj) {
  // Unregistering twice does nothing the second time; the hook sees the object while it still
  // holds its index.
  if (obj->m_slotIndex < 0) return;
  if (g_pObjectUnregisteredHook != nullptr) g_pObjectUnregisteredHook(obj);
  g_slotObjects.Unregister(obj->m_slotIndex);
  obj->m_slotIndex = -1;
}

QJObjectBase* QJObjectBase::Alloc(unsigned n, int newSlotKind, bool withSlots) {
  // Reusing the head of the pool resets only the kind, slot count and new-slot kind, and capacity
  // only ever grows.
  QJObjectBase* obj = ms_pFreeList;
  if (obj != nullptr) {
    ms_pFreeList = obj->m_pNextObject;
    obj->m_pNextObject = nullptr;
    if (obj->m_capacity < n) {
      obj->m_capacity = n;
      if (withSlots && obj->m_slots != nullptr)
        MemoryManager_SetLength(&obj->m_slots, sizeof(RValue) * n, MX_TAG);
    }
    obj->m_numSlots = n;
    obj->m_newSlotKind = newSlotKind;
    obj->m_kind = OBJECT_KIND_PLAIN;
    FillSlots(obj->m_slots, n, newSlotKind);
  } else {
    obj = new QJObjectBase(static_cast<int>(n), newSlotKind);
  }
  // Objects leave Free without a slot array, so a pooled object gets its array here too; n of 0
  // still allocates one cell, with capacity 0.
  if (withSlots && obj->m_slots == nullptr) {
    obj->m_slots = static_cast<RValue*>(MemoryManager::Alloc(sizeof(RValue) * (n == 0 ? 1 : n), MX_TAG, true));
    obj->m_capacity = n;
    FillSlots(obj->m_slots, n, newSlotKind);
  }
  // Every object Alloc returns is registered, whether new or reused.
  obj->Register();
  return obj;
}

void QJObjectBase::ReleaseSlotMap(bool keepSmallMap, RValue** cellHead, RValue** cellTail,
                                  TValueRelease release) {
  CSlotMap* map = m_slotMap;
  if (map == nullptr) return;
  // Size is the bucket count; each used bucket's value is released, reset to undefined so no stale
  // payload remains, and its cell handed on.
  for (int i = 0; i < map->Size(); ++i) {
    if (!map->Used(i)) continue;
    RValue* cell = map->Elements()[i].v;
    release(cell);
    SetUndefined(cell);
    FreeRValue(cell, cellHead, cellTail);
    if (keepSmallMap) map->ClearBucket(i);
  }
  // With keepSmallMap and fewer than 9 buckets the cleared map stays for reuse; any other map is
  // deleted.
  if (!keepSmallMap || map->Size() >= 9) {
    delete map;
    m_slotMap = nullptr;
  }
}

void QJObjectBase::ReleaseProperties(bool keepSmallMap, RValue** cellHead, RValue** cellTail,
                                     TValueRelease release) {
  if (m_slots != nullptr) {
    for (uint32_t i = 0; i < m_numSlots; ++i) {
      release(&m_slots[i]);
      SetUndefined(&m_slots[i]);
    }
    // The array is freed and both counts zeroed, so a later Alloc must give the object a new one.
    MemoryManager::Free(m_slots);
    m_slots = nullptr;
    m_capacity = 0;
    m_numSlots = 0;
  }
  ReleaseSlotMap(keepSmallMap, cellHead, cellTail, release);
  // The compiled pattern and its match data belong to the object and are freed with their PCRE2
  // destructors.
  if (m_pRegex != nullptr) {
    pcre2_code_free(static_cast<pcre2_code*>(m_pRegex));
    m_pRegex = nullptr;
  }
  if (m_pRegexExtra != nullptr) {
    pcre2_match_data_free(static_cast<pcre2_match_data*>(m_pRegexExtra));
    m_pRegexExtra = nullptr;
  }
  m_pPrototype = nullptr;
}

void QJObjectBase::FreeVars(QJObjectBase* obj, bool keepSmallMap, RValue** cellHead, RValue** cellTail, void**,
                            void**) {
  FreeVarsWith(obj, keepSmallMap, cellHead, cellTail, FREE_RValue);
}

void QJObjectBase::FreeVarsWith(QJObjectBase* obj, bool keepSmallMap, RValue** cellHead, RValue** cellTail,
                                TValueRelease release) {
  obj->ReleaseProperties(keepSmallMap, cellHead, cellTail, release);
}

void QJObjectBase::Free(QJObjectBase* obj, bool keepSmallMap) {
  if (obj == nullptr) return;
  // Script references skip dispose and the pool: they are deleted at once.
  if (obj->m_kind == OBJECT_KIND_SCRIPTREF) {
    UnregisterObject(obj);
    delete obj;
    return;
  }
  if (obj->m_slotIndex >= 0) {
    UnregisterObject(obj);
    obj->m_generation = 0;
  }
  // Dispose runs after unregistering, only for a plain object without slot array while
  // g_ShouldDispose is on; it is called with obj as self and no arguments, and its result is
  // dropped.
  if (obj->m_kind == OBJECT_KIND_PLAIN && obj->m_slots == nullptr && g_ShouldDispose) {
    RValue dispose;
    JS_GetProperty(obj, &dispose, "dispose");
    if ((dispose.kind & MASK_KIND_RVALUE) == VALUE_OBJECT && JS_IsCallable(dispose)) {
      RValue result;
      result.v64 = 0;
      result.flags = 0;
      result.kind = VALUE_UNDEFINED;
      Call_RValue(obj, &result, &dispose, 0, nullptr);
      FREE_RValue(&result);
    }
  }
  obj->m_pClassName = nullptr;
  obj->m_pPrototype = nullptr;
  // Null cell lists return the cells to g_pRValueFreeList; the object then goes to the head of the
  // pool.
  FreeVars(obj, keepSmallMap, nullptr, nullptr, nullptr, nullptr);
  obj->m_pScope = nullptr;
  obj->m_pNextObject = ms_pFreeList;
  ms_pFreeList = obj;
}

void QJObjectBase::FreeAll() {
  // Each pooled object's destructor finds its properties already released by Free.
  while (ms_pFreeList != nullptr) {
    QJObjectBase* next = ms_pFreeList->m_pNextObject;
    delete ms_pFreeList;
    ms_pFreeList = next;
  }
}

void FINALIZE_ScriptObjects() {
  // Disposing is switched off while every object is freed, so no script code runs during shutdown;
  // the previous setting is restored afterwards.
  bool dispose = g_ShouldDispose;
  g_ShouldDispose = false;
  for (int i = 0; i < g_slotObjects.m_capacity; ++i)
    if (QJObjectBase* obj = g_slotObjects.At(i)) QJObjectBase::Free(obj, false);
  g_ShouldDispose = dispose;
  // Every freed object is in the pool by now, so FreeAll deletes them; only then are the slot
  // table, the cell free list and the value pages reset.
  QJObjectBase::FreeAll();
  FINALIZE_SlotObjects();
  g_pRValueFreeList = nullptr;
  __rvalue.Init();
}
