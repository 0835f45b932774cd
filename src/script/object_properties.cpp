// Property storage of a script object: the slot map of value cells, named lookups and the Add family.
#include "core/context_stack.h"
#include "core/code_variable.h"
#include "script/garbage_collector.h"
#include "script/js_call.h"
#include "script/js_property.h"
#include "script/object_base.h"
#include "script/value_cell_pool.h"

namespace {
// Copies src into the property cell dst as a property assignment does: dst's old string or array is released
// (other old payloads are overwritten); an array without owner gets src as its owner; a stored object passes
// the write barrier with the given holder.
void CopyPropertyValue(RValue* dst, RValue& src, QJObjectBase* holder) {
  // Copying a cell onto itself would release the string or array it holds before reading it.
  if (dst == &src) return;
  uint32_t oldKind = dst->kind & MASK_KIND_RVALUE;
  // An old object or any other payload is overwritten without being released.
  if (oldKind == VALUE_STRING || oldKind == VALUE_ARRAY) FREE_RValue(dst);
  // The flags copied here are replaced by each Add caller with the property attributes.
  dst->kind = src.kind;
  dst->flags = src.flags;
  switch (src.kind & MASK_KIND_RVALUE) {
    case VALUE_REAL:
    case VALUE_PTR:
    case VALUE_INT64:
    case VALUE_BOOL:
    case VALUE_ITERATOR:
      dst->v64 = src.v64;
      break;
    case VALUE_INT32:
      // The upper half is cleared so a 64-bit read of the cell sees no leftover bits.
      dst->v64 = 0;
      dst->v32 = src.v32;
      break;
    case VALUE_STRING:
      dst->pRefString = src.pRefString;
      // Both cells now share the string, each holding a reference.
      if (dst->pRefString != nullptr) dst->pRefString->inc();
      break;
    case VALUE_ARRAY:
      dst->pRefArray = src.pRefArray;
      if (dst->pRefArray != nullptr) {
        ++dst->pRefArray->m_refCount;
        // An array with no owner records the source cell, not dst, as its owner.
        if (dst->pRefArray->m_Owner == nullptr) dst->pRefArray->m_Owner = &src;
      }
      break;
    case VALUE_OBJECT:
      dst->pObj = src.pObj;
      if (dst->pObj != nullptr) DeterminePotentialRoot(holder, dst->pObj);
      break;
    default:
      // Any other kind gets a zero payload.
      dst->v64 = 0;
      break;
  }
}
}  // namespace

// Replaces m_slotMap without releasing it; the callers here call it only while m_slotMap is null.
void QJObjectBase::AllocVars() { m_slotMap = new CSlotMap(); }

void QJObjectBase::ReserveProperties(int count) {
  if (count <= 0) return;
  if (m_slotMap == nullptr) AllocVars();
  // Room is for the current entries plus count: a map holding 3 asked for 5 more reserves 8.
  m_slotMap->Reserve(m_slotMap->Count() + count);
}

// Reading an absent slot creates it: a pooled cell of m_newSlotKind with zero payload is inserted,
// so the map grows on lookups as well as on stores.
RValue* QJObjectBase::InternalGetQJVar(int slot) {
  if (m_slotMap == nullptr) AllocVars();
  if (RValue** found = m_slotMap->Find(slot)) return *found;
  RValue* cell = GetRValue();
  cell->v64 = 0;
  cell->flags = 0;
  cell->kind = static_cast<uint32_t>(m_newSlotKind);
  m_slotMap->Insert(slot, cell);
  return cell;
}

RValue* QJObjectBase::SlotCell(int slot) {
  // A slot beyond the array, and every slot of an object without one, lives in the slot map.
  if (m_slots != nullptr && slot >= 0 && static_cast<uint32_t>(slot) < m_numSlots) return &m_slots[slot];
  return InternalGetQJVar(slot);
}

bool QJObjectBase::HasValue(char const* name) {
  // Only the slot map is consulted, so a property held in the slot array is not seen; nothing is
  // created.
  if (m_slotMap == nullptr) return false;
  int slot = Code_Variable_Find_Slot_From_Name(this, name);
  if (slot < 0) return false;
  RValue** cell = m_slotMap->Find(slot);
  // An unset cell counts as absent.
  return cell != nullptr && ((*cell)->kind & MASK_KIND_RVALUE) != VALUE_UNSET;
}

RValue* QJObjectBase::FindValue(char const* name) {
  // An unknown name gets no slot number and null; a known name whose cell is missing has one
  // created.
  int slot = Code_Variable_Find_Slot_From_Name(this, name);
  return slot < 0 ? nullptr : SlotCell(slot);
}

RValue* QJObjectBase::FindOrAllocValue(char const* name) {
  // Allocates the slot number for a new name as well as the cell.
  return SlotCell(Code_Variable_FindAlloc_Slot_From_Name(this, name));
}

void QJObjectBase::AssignVars(QJObjectBase* other) {
  // A source without slot map leaves this object's properties as they are.
  if (other == nullptr || other->m_slotMap == nullptr) return;
  // The old map's values and cells are released rather than dropped with the pointer.
  ReleaseSlotMap(false, nullptr, nullptr, FREE_RValue);
  m_slotMap = new CSlotMap();
  // Copied objects pass the write barrier with the object on top of the context stack as holder,
  // not with this.
  QJObjectBase* holder = GetContextStackTop();
  CSlotMap* src = other->m_slotMap;
  for (int i = 0; i < src->Size(); ++i) {
    if (!src->Used(i)) continue;
    RValue* cell = GetRValue();
    cell->v64 = 0;
    cell->flags = 0;
    cell->kind = VALUE_UNDEFINED;
    RValue& from = *src->Elements()[i].v;
    CopyPropertyValue(cell, from, holder);
    cell->flags = from.flags;
    // Keys are reused as they are, since a slot number names the same property in every object.
    m_slotMap->Insert(src->Elements()[i].k, cell);
  }
}

RValue QJObjectBase::GetDispose(QJObjectBase* obj) {
  RValue out;
  out.v64 = 0;
  out.flags = 0;
  out.kind = VALUE_UNSET;
  // Unset is the answer for null, non-plain, slot-array and already disposed objects; only a
  // callable object value is returned.
  if (obj == nullptr || obj->m_kind != OBJECT_KIND_PLAIN || obj->m_slots != nullptr ||
      (obj->m_flags & QJOBJ_FLAG_DISPOSED) != 0)
    return out;
  RValue dispose;
  JS_GetProperty(obj, &dispose, "dispose");
  if ((dispose.kind & MASK_KIND_RVALUE) == VALUE_OBJECT && JS_IsCallable(dispose)) return dispose;
  return out;
}

RValue* QJObjectBase::AddCell(char const* name) {
  // A non-extensible object makes the Add forms that use this a no-op; otherwise the cell is found
  // or created and its old value released, so Add replaces an existing property.
  if (!IsExtensible()) return nullptr;
  RValue* cell = SlotCell(Code_Variable_FindAlloc_Slot_From_Name(this, name));
  FREE_RValue(cell);
  return cell;
}

// Each Add stores into the released cell and sets its flags word to the property attributes.
#define MX_ADD_SCALAR(T, KIND, FIELD, EXPR)                 \
  void QJObjectBase::Add(char const* name, T value, int flags) { \
    RValue* cell = AddCell(name);                           \
    if (cell == nullptr) return;                            \
    cell->v64 = 0;                                          \
    cell->FIELD = EXPR;                                     \
    cell->kind = KIND;                                      \
    cell->flags = static_cast<uint32_t>(flags);             \
  }
// The int overload stores a real, so Add("length", 3, 0) gives 3.0; long long keeps the exact
// value as an int64.
MX_ADD_SCALAR(bool, VALUE_BOOL, val, value ? 1.0 : 0.0)
MX_ADD_SCALAR(int, VALUE_REAL, val, static_cast<double>(value))
MX_ADD_SCALAR(double, VALUE_REAL, val, value)
MX_ADD_SCALAR(long long, VALUE_INT64, v64, static_cast<int64_t>(value))
MX_ADD_SCALAR(void*, VALUE_PTR, ptr, value)
#undef MX_ADD_SCALAR

void QJObjectBase::Add(char const* name, QJObjectBase* value, int flags) {
  RValue* cell = AddCell(name);
  if (cell == nullptr) return;
  cell->v64 = 0;
  cell->pObj = value;
  cell->kind = VALUE_OBJECT;
  cell->flags = static_cast<uint32_t>(flags);
  // The new reference passes the write barrier with this object as holder.
  DeterminePotentialRoot(this, value);
}

void QJObjectBase::Add(char const* name, char const* value, int flags) {
  RValue* cell = AddCell(name);
  if (cell == nullptr) return;
  QJSetString(cell, value);
  cell->flags = static_cast<uint32_t>(flags);
}

void QJObjectBase::Add(char const* name, RValue& value, int flags) {
  // Unlike the other Add forms, the old value goes through CopyPropertyValue, which releases only
  // strings and arrays, and the new value is shared with the source.
  if (!IsExtensible()) return;
  RValue* cell = SlotCell(Code_Variable_FindAlloc_Slot_From_Name(this, name));
  CopyPropertyValue(cell, value, this);
  cell->flags = static_cast<uint32_t>(flags);
}

void QJObjectBase::AddNull(char const* name, int flags) {
  RValue* cell = AddCell(name);
  if (cell == nullptr) return;
  cell->v64 = 0;
  cell->kind = VALUE_NULL;
  cell->flags = static_cast<uint32_t>(flags);
}
