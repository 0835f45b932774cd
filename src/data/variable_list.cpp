// Variable lists: cells, the pool of free cells and the list operations.
#include "data/variable_list.h"

#include <cstring>

#include "code/math_epsilon.h"
#include "code/variable_access.h"
#include "core/crc.h"
#include "core/error_report.h"
#include "core/memory_manager.h"
#include "core/value_compare.h"

// Pool of free cells shared by every list, chained through m_pLink: Free pushes a cell onto it and
// TakeCell pops the most recently freed one.
RVariable* CVariableList::ms_freeEntries = nullptr;

namespace {

void SetReal(RValue* v, double d) {
  v->val = d;
  v->flags = 0;
  v->kind = VALUE_REAL;
}

// A cell from the pool (its key and value undefined) or, when the pool is empty, a new zeroed cell whose
// value is the real 0.
RVariable* TakeCell() {
  // A pooled cell's key and value were released by ReleaseCell, so each Alloc overload sets the
  // key (and the value, except Alloc(RValue*), which keeps whatever TakeCell left) before the cell
  // is used.
  RVariable* cell = CVariableList::ms_freeEntries;
  if (cell != nullptr) {
    CVariableList::ms_freeEntries = cell->m_pLink;
  } else {
    cell = static_cast<RVariable*>(MemoryManager::Alloc(sizeof(RVariable), MX_TAG, true));
    cell->m_key.kind = VALUE_UNDEFINED;
    SetReal(&cell->m_value, 0.0);
  }
  // Both links are cleared so a cell leaving the pool carries no stale chain into Add.
  cell->m_pNext = nullptr;
  cell->m_pLink = nullptr;
  return cell;
}

// Releases the key and value (left undefined) so the cell can be pooled.
void ReleaseCell(RVariable* cell) {
  FREE_RValue(&cell->m_key);
  FREE_RValue(&cell->m_value);
}

bool IsStringKey(RVariable const* cell) { return KindOf(&cell->m_key) == VALUE_STRING; }

}  // namespace

// Frees this cell's value and key before copying the other cell's, so nothing this cell held is
// kept.
void RVariable::Assign(RVariable* other) {
  FREE_RValue(&m_value);
  FREE_RValue(&m_key);
  COPY_RValue(&m_value, &other->m_value);
  COPY_RValue(&m_key, &other->m_key);
}

void GetVariable(RValue* dst, RValue const* src) { COPY_RValue(dst, src); }

void* CVariableList::operator new(size_t size) { return MemoryManager::Alloc(size, MX_TAG, true); }
void CVariableList::operator delete(void* p) { MemoryManager::Free(p); }

// Pools every cell; the buckets are not reset because the list itself is going away.
CVariableList::~CVariableList() { FreeRange(this); }

RVariable* CVariableList::Alloc(int id) {
  RVariable* cell = TakeCell();
  cell->m_key.v64 = 0;
  cell->m_key.v32 = id;
  cell->m_key.flags = 0;
  cell->m_key.kind = VALUE_INT32;
  SetReal(&cell->m_value, 0.0);
  // Integer keys hash to the id's low two bits, which is also the bucket index: id 10 gives hash 2
  // and bucket 2.
  cell->m_hash = id & 3;
  return cell;
}

RVariable* CVariableList::Alloc(char const* name) {
  RVariable* cell = TakeCell();
  QJCreateString(&cell->m_key, name);
  SetReal(&cell->m_value, 0.0);
  // Find(char const*) recomputes this same CRC, and the cell's bucket is the CRC's low two bits.
  cell->m_hash = static_cast<int32_t>(CalcCRC_string(name));
  return cell;
}

RVariable* CVariableList::Alloc(RValue* key) {
  RVariable* cell = TakeCell();
  COPY_RValue(&cell->m_key, key);
  cell->m_hash = static_cast<int32_t>(HASH_RValue(key));
  return cell;
}

RVariable* CVariableList::Alloc(RValue* key, RValue* value) {
  RVariable* cell = TakeCell();
  COPY_RValue(&cell->m_key, key);
  COPY_RValue(&cell->m_value, value);
  cell->m_hash = static_cast<int32_t>(HASH_RValue(key));
  return cell;
}

RVariable* CVariableList::Alloc(RVariable* other) {
  RVariable* cell = TakeCell();
  COPY_RValue(&cell->m_key, &other->m_key);
  COPY_RValue(&cell->m_value, &other->m_value);
  cell->m_hash = other->m_hash;
  return cell;
}

void CVariableList::Add(RVariable* cell) {
  // The cell goes to the head of its bucket chain and of the m_pLatest chain. Add does no
  // duplicate check, so Init calls Find first.
  RVariable*& bucket = m_buckets[cell->m_hash & 3];
  cell->m_pNext = bucket;
  bucket = cell;
  cell->m_pLink = m_pLatest;
  m_pLatest = cell;
  ++m_count;
}

RVariable* CVariableList::Find(char const* name) {
  if (name == nullptr) return nullptr;
  int32_t hash = static_cast<int32_t>(CalcCRC_string(name));
  for (RVariable* c = m_buckets[hash & 3]; c != nullptr; c = c->m_pNext) {
    // Hash and key kind are checked before strcmp, so only string keys with an equal CRC are
    // compared as text.
    if (c->m_hash != hash || !IsStringKey(c) || c->m_key.pRefString == nullptr) continue;
    char const* text = c->m_key.pRefString->m_thing;
    if (text != nullptr && std::strcmp(text, name) == 0) return c;
  }
  return nullptr;
}

RVariable* CVariableList::Find(RValue* key) {
  int32_t hash = static_cast<int32_t>(HASH_RValue(key));
  for (RVariable* c = m_buckets[hash & 3]; c != nullptr; c = c->m_pNext)
    if (c->m_hash == hash && QJCompareVal(*key, c->m_key, g_ZSLMathEpsilon, false) == 0) return c;
  return nullptr;
}

RVariable* CVariableList::Find(int id) {
  for (RVariable* c = m_buckets[id & 3]; c != nullptr; c = c->m_pNext)
    if (c->m_key.v32 == id) return c;
  return nullptr;
}

RVariable* CVariableList::Init(int id) {
  RVariable* cell = Find(id);
  if (cell == nullptr) {
    cell = Alloc(id);
    Add(cell);
  }
  return cell;
}

void CVariableList::SetVar(int id, int arrayIndex, RValue* value) {
  // Cleared here so SET_RValue can raise it for this call's array index.
  g_fIndexOutOfRange = false;
  RVariable* cell = Init(id);
  SET_RValue(&cell->m_value, value, arrayIndex);
}

bool CVariableList::GetVar(int id, int arrayIndex, RValue* out) {
  g_fIndexOutOfRange = false;
  g_fInstanceNotFound = false;
  RVariable* cell = Find(id);
  if (cell != nullptr) return GET_RValue(out, &cell->m_value, arrayIndex);
  // A missing variable gives the marker 12345678.9 and false when variable errors are on,
  // otherwise the real 0 and true.
  FREE_RValue(out);
  if (option_variableerrors) {
    SetReal(out, 12345678.9);
    return false;
  }
  SetReal(out, 0.0);
  return true;
}

void CVariableList::Remove(RVariable* cell) {
  // Walks the cell's bucket chain by link pointer so the head and inner cells unlink the same way;
  // a cell not found there is left untouched.
  RVariable** link = &m_buckets[cell->m_hash & 3];
  while (*link != nullptr && *link != cell) link = &(*link)->m_pNext;
  if (*link == nullptr) return;  // not in this list
  *link = cell->m_pNext;
  --m_count;
  Free(cell);
}

void CVariableList::Free(RVariable* cell) {
  ReleaseCell(cell);
  cell->m_pNext = nullptr;
  cell->m_pLink = ms_freeEntries;
  ms_freeEntries = cell;
}

// Pushes the cell onto the caller's chain instead of the shared pool; *tail is set only for the
// first cell, so it stays that chain's last cell.
void CVariableList::Free(RVariable* cell, RVariable** head, RVariable** tail) {
  ReleaseCell(cell);
  cell->m_pNext = nullptr;
  cell->m_pLink = *head;
  *head = cell;
  if (*tail == nullptr) *tail = cell;
}

void CVariableList::FreeRange(CVariableList* list) {
  for (RVariable* bucket : list->m_buckets) {
    for (RVariable* c = bucket; c != nullptr;) {
      // m_pNext is saved first because Free clears it.
      RVariable* next = c->m_pNext;
      Free(c);
      c = next;
    }
  }
}

void CVariableList::FreeRange(CVariableList* list, RVariable** head, RVariable** tail) {
  for (RVariable* bucket : list->m_buckets) {
    for (RVariable* c = bucket; c != nullptr;) {
      RVariable* next = c->m_pNext;
      Free(c, head, tail);
      c = next;
    }
  }
}

void CVariableList::Clear() {
  FreeRange(this);
  // Buckets are zeroed after FreeRange since they still point at cells now in a pool.
  std::memset(m_buckets, 0, sizeof m_buckets);
  m_pLatest = nullptr;
  m_count = 0;
}

void CVariableList::Clear(RVariable** head, RVariable** tail) {
  FreeRange(this, head, tail);
  std::memset(m_buckets, 0, sizeof m_buckets);
  m_pLatest = nullptr;
  m_count = 0;
}

void CVariableList::Assign(CVariableList* other) {
  // Clear runs before the self-check, so assigning a list to itself leaves it empty.
  Clear();
  if (other == this) return;
  for (RVariable* bucket : other->m_buckets)
    for (RVariable* c = bucket; c != nullptr; c = c->m_pNext) Add(Alloc(c));
}
