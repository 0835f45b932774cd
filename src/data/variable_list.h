#pragma once
// CVariableList: a small keyed store of variable cells (a key - an id, a name or any value - and a value) in
// four buckets, with one process-wide pool of free cells shared by all lists.
#include <cstdint>

#include "core/rvalue.h"

class IBuffer;
class tagIConsole;

// The saved form: a count (buffer type 6, 32-bit signed), then per cell its name (type 11) and its value.
constexpr int VARIABLE_LIST_COUNT_TYPE = 6;
constexpr int VARIABLE_LIST_NAME_TYPE = 11;

struct RVariable {
  RVariable* m_pNext;  // next cell of the same bucket
  RVariable* m_pLink;  // in a list: the cell added before it; in the pool: the next free cell
  RValue m_key;
  RValue m_value;
  int32_t m_hash;  // bucket = hash & 3

  // Releases this cell's value and key and copies other's into them (the hash is kept).
  void Assign(RVariable* other);
};

// Releases dst and copies src into it.
void GetVariable(RValue* dst, RValue const* src);

class CVariableList {
 public:
  CVariableList() = default;
  // Every cell goes to the pool.
  virtual ~CVariableList();
  CVariableList(const CVariableList&) = delete;
  CVariableList& operator=(const CVariableList&) = delete;
  static void* operator new(size_t size);
  static void operator delete(void* p);

  // Cells, from the pool when it holds one (see the .cpp for each form's key, value and hash).
  static RVariable* Alloc(int id);
  static RVariable* Alloc(char const* name);
  static RVariable* Alloc(RValue* key);
  static RVariable* Alloc(RValue* key, RValue* value);
  static RVariable* Alloc(RVariable* other);

  void Add(RVariable* cell);
  RVariable* Find(char const* name);
  RVariable* Find(RValue* key);
  RVariable* Find(int id);
  bool Exists(int id) { return Find(id) != nullptr; }
  RVariable* Init(int id);
  void SetVar(int id, int arrayIndex, RValue* value);
  bool GetVar(int id, int arrayIndex, RValue* out);
  void Remove(RVariable* cell);
  static void Free(RVariable* cell);
  static void Free(RVariable* cell, RVariable** head, RVariable** tail);
  void Clear();
  void Clear(RVariable** head, RVariable** tail);
  static void FreeRange(CVariableList* list);
  static void FreeRange(CVariableList* list, RVariable** head, RVariable** tail);
  void Assign(CVariableList* other);
  void Serialise(IBuffer* buffer);
  void DeSerialise(IBuffer* buffer);
  void Dump(tagIConsole* console);

  RVariable* m_buckets[4] = {nullptr, nullptr, nullptr, nullptr};
  RVariable* m_pLatest = nullptr;
  int32_t m_count = 0;

  // Head of the process-wide chain of free cells (linked through m_pLink).
  static RVariable* ms_freeEntries;
};

// Prints one cell: "<key> = <value>\n".
void OutputVariable(tagIConsole* console, RVariable* cell);
// Prints a value by its kind word (see the .cpp); arrays show 30 rows and items per level and 64 levels, deeper
// arrays as "{ ... }".
void OutputValue(tagIConsole* console, RValue* value);
