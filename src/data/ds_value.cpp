/*
 * Implements the cell helpers the ds containers share. Each helper masks the kind word with
 * DS_KIND_MASK before passing a cell to FREE_RValue or COPY_RValue, so the nested-container marks
 * in the top byte never reach the general RValue code. Move and Swap copy raw bits and then
 * repoint an array's m_Owner at its new cell. GrowCells resizes a container's cell block through
 * the memory manager.
 */
#include "data/ds_value.h"

#include <cstring>

#include "core/memory_manager.h"
#include "core/rvalue_conversions.h"

void DsValue_Release(RValue* cell) {
  cell->kind &= DS_KIND_MASK;
  FREE_RValue(cell);
}

void DsValue_Copy(RValue* cell, const RValue* source) {
  // Releasing a cell that is also the source would destroy the value before it is copied, so
  // copying a cell onto itself returns early.
  if (cell == source) return;
  cell->kind &= DS_KIND_MASK;
  COPY_RValue(cell, source);
}

void DsValue_Return(RValue& result, const RValue* stored) {
  if (stored == nullptr) {
    DsValue_Release(&result);
    return;
  }
  DsValue_Copy(&result, stored);
  // COPY_RValue carries the source's marks along, and masking again drops them before the script
  // sees the value.
  result.kind &= DS_KIND_MASK;
}

void DsValue_Undefined(RValue& result) { DsValue_Release(&result); }

void DsValue_Real(RValue& result, double value) {
  DsValue_Release(&result);
  result.kind = VALUE_REAL;
  result.flags = 0;
  result.val = value;
}

int DsValue_NestedHandle(const RValue* cell) {
  RValue plain;
  // Works on a bitwise copy, so the stored cell keeps its marks.
  std::memcpy(&plain, cell, sizeof(RValue));
  plain.kind &= DS_KIND_MASK;
  return INT32_RValue(&plain);
}

static void Reown(RValue* cell, const RValue* previous) {
  if ((cell->kind & DS_KIND_MASK) == VALUE_ARRAY && cell->pRefArray != nullptr &&
      cell->pRefArray->m_Owner == previous) {
    cell->pRefArray->m_Owner = cell;
  }
}

void DsValue_Move(RValue* dest, const RValue* source) {
  std::memcpy(dest, source, sizeof(RValue));
  Reown(dest, source);
}

void DsValue_Swap(RValue* a, RValue* b) {
  RValue t;
  std::memcpy(&t, a, sizeof(RValue));
  std::memcpy(a, b, sizeof(RValue));
  std::memcpy(b, &t, sizeof(RValue));
  Reown(a, b);
  Reown(b, a);
}

RValue DsValue_MakeReal(double value) {
  RValue v{};
  v.kind = VALUE_REAL;
  v.val = value;
  return v;
}

RValue DsValue_MakeString(const char* text) {
  RValue v{};
  QJSetString(&v, text);
  return v;
}

bool DsValue_GrowCells(RValue** cells, int* capacity, int64_t wanted) {
  // Past INT32_MAX cells the size alone is far beyond the largest block: asked for as it is, it is refused
  // and reported like any other request the memory manager cannot serve.
  void* grown = MemoryManager::ReAlloc(*cells, sizeof(RValue) * static_cast<size_t>(wanted), MX_TAG, true);
  if (grown == nullptr) return false;
  *cells = static_cast<RValue*>(grown);
  *capacity = static_cast<int>(wanted);
  return true;
}
