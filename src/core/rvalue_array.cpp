// Shared copy-on-write arrays: allocation, one-level copy, element read and write by combined index.
#include <cstring>

#include "core/error_report.h"
#include "core/memory_manager.h"
#include "core/rvalue.h"

bool g_fIndexOutOfRange = false;
int g_nIndexOutOfRange1 = 0;
int g_nIndexOutOfRange2 = 0;
int g_nMaxIndexRange1 = 0;
int g_nMaxIndexRange2 = 0;

namespace {

constexpr size_t kCell = sizeof(RValue);
constexpr size_t kRow = sizeof(DynamicArrayOfRValue);

void SplitIndex(int index, int* row, int* column) {
  *row = index / ARRAY_ROW_STRIDE;
  *column = index % ARRAY_ROW_STRIDE;
}

void ReportOutOfRange(RefDynamicArrayOfRValue const* a, int row, int column) {
  g_fIndexOutOfRange = true;
  g_nIndexOutOfRange1 = row;
  g_nIndexOutOfRange2 = column;
  g_nMaxIndexRange1 = a ? a->length : 0;
  g_nMaxIndexRange2 = (a && row >= 0 && row < a->length) ? a->m_Array[row].length : -1;
}

// Grows the row block so that `row` exists (new rows empty). False when the block was refused (reported by
// the memory manager): the array stays as it was.
bool GrowRows(RefDynamicArrayOfRValue* a, int row) {
  if (row < a->length) return true;
  void* grown = MemoryManager::ReAlloc(a->m_Array, static_cast<size_t>(row + 1) * kRow, MX_TAG, true);
  if (grown == nullptr) return false;
  a->m_Array = static_cast<DynamicArrayOfRValue*>(grown);
  a->length = row + 1;
  return true;
}

// Grows a row so that `column` exists (new items real 0.0, flags 0). False as for GrowRows.
bool GrowRow(DynamicArrayOfRValue* r, int column) {
  if (column < r->length) return true;
  void* grown = MemoryManager::ReAlloc(r->arr, static_cast<size_t>(column + 1) * kCell, MX_TAG, true);
  if (grown == nullptr) return false;
  r->arr = static_cast<RValue*>(grown);
  r->length = column + 1;
  return true;
}

// Copy-on-write before an element write through `cell`: the cell writes in place when it owns the array
// or holds its only reference; otherwise it gets its own copy. An ownerless array takes the cell as owner.
void PrepareForWrite(RValue* cell) {
  RefDynamicArrayOfRValue* a = cell->pRefArray;
  if (a->m_Owner != cell && a->m_refCount != 1) {
    cell->pRefArray = CopyRefArrayAndUnref(a, cell);
  } else if (!a->m_Owner) {
    a->m_Owner = cell;
  }
}

void MakeNewArray(RValue* value) {
  FREE_RValue(value);
  value->kind = VALUE_ARRAY;
  value->pRefArray = ARRAY_RefAlloc(value);
}

}  // namespace

RefDynamicArrayOfRValue* ARRAY_RefAlloc(RValue* owner) {
  auto* a = static_cast<RefDynamicArrayOfRValue*>(MemoryManager::Alloc(sizeof(RefDynamicArrayOfRValue), MX_TAG, true));
  a->m_refCount = 1;
  a->m_Owner = owner;
  return a;
}

RefDynamicArrayOfRValue* CopyRefArrayAndUnref(RefDynamicArrayOfRValue* array, RValue* owner) {
  if (!array) return nullptr;
  RefDynamicArrayOfRValue* copy = ARRAY_RefAlloc(owner);
  copy->length = array->length;
  if (array->length > 0) {
    copy->m_Array = static_cast<DynamicArrayOfRValue*>(
        MemoryManager::Alloc(static_cast<size_t>(array->length) * kRow, MX_TAG, true));
  }
  for (int r = 0; r < array->length; ++r) {
    DynamicArrayOfRValue const& src = array->m_Array[r];
    DynamicArrayOfRValue& dst = copy->m_Array[r];
    if (src.length <= 0) continue;
    dst.length = src.length;
    dst.arr = static_cast<RValue*>(MemoryManager::Alloc(static_cast<size_t>(src.length) * kCell, MX_TAG, true));
    for (int c = 0; c < src.length; ++c) {
      dst.arr[c].kind = VALUE_UNDEFINED;
      COPY_RValue(&dst.arr[c], &src.arr[c]);
    }
  }
  --array->m_refCount;
  return copy;
}

bool GET_RValue(RValue* dest, RValue* src, int index) {
  if (KindOf(src) != VALUE_ARRAY) {
    if (index != ARRAY_INDEX_NO_INDEX) QJError("trying to index a variable which is not an array");
    COPY_RValue(dest, src);
    return true;
  }
  RefDynamicArrayOfRValue* a = src->pRefArray;
  if (a && !a->m_Owner) a->m_Owner = src;
  if (index == ARRAY_INDEX_NO_INDEX) {
    COPY_RValue(dest, src);
    return true;
  }
  int row, column;
  SplitIndex(index, &row, &column);
  if (row < 0 || !a || row >= a->length || column < 0 || column >= a->m_Array[row].length) {
    ReportOutOfRange(a, row, column);
    FREE_RValue(dest);
    dest->kind = VALUE_REAL;
    dest->val = 0.0;
    return false;
  }
  COPY_RValue(dest, &a->m_Array[row].arr[column]);
  return true;
}

void SET_RValue_Array(RValue* dest, RValue* src, int index) {
  memLogPushContext("Array Set Value");
  RefDynamicArrayOfRValue* a = dest->pRefArray;
  int row, column;
  SplitIndex(index, &row, &column);
  if (row < 0 || column < 0) {
    ReportOutOfRange(a, row, column);
  } else if (GrowRows(a, row) && GrowRow(&a->m_Array[row], column)) {  // else refused: nothing is stored
    COPY_RValue(&a->m_Array[row].arr[column], src);
  }
  memLogPopContext();
}

void SET_RValue(RValue* dest, RValue* src, int index) {
  if (index == ARRAY_INDEX_NO_INDEX) {
    if (KindOf(dest) == VALUE_ARRAY && KindOf(src) == VALUE_ARRAY && src->pRefArray && !src->pRefArray->m_Owner)
      src->pRefArray->m_Owner = src;
    COPY_RValue(dest, src);
    return;
  }
  // The source may be an element of the destination's array (which may move or be dropped): store a copy.
  RValue keep = g_undefined;
  COPY_RValue(&keep, src);
  if (KindOf(dest) != VALUE_ARRAY || !dest->pRefArray)
    MakeNewArray(dest);
  else
    PrepareForWrite(dest);
  SET_RValue_Array(dest, &keep, index);
  FREE_RValue(&keep);
}

RValue* ARRAY_LVAL_RValue(RValue* value, int index) {
  if (KindOf(value) == VALUE_ARRAY && value->pRefArray)
    PrepareForWrite(value);
  else
    MakeNewArray(value);
  int row, column;
  SplitIndex(index, &row, &column);
  if (row < 0 || column < 0) return nullptr;
  RefDynamicArrayOfRValue* a = value->pRefArray;
  if (!GrowRows(a, row) || !GrowRow(&a->m_Array[row], column)) return nullptr;  // refused (reported)
  return &a->m_Array[row].arr[column];
}

RValue* ARRAY_RVAL_RValue(RValue* value, int index) {
  uint32_t k = KindOf(value);
  if (k == VALUE_UNSET) {
    QJError("ARRAY argument is unset");
    return nullptr;
  }
  if (k != VALUE_ARRAY || !value->pRefArray) return nullptr;
  RefDynamicArrayOfRValue* a = value->pRefArray;
  int row, column;
  SplitIndex(index, &row, &column);
  if (row < 0 || row >= a->length || column < 0 || column >= a->m_Array[row].length) return nullptr;
  return &a->m_Array[row].arr[column];
}
