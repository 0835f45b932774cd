#pragma once
// CDS_List: the ds_list growable array of script values (owned copies). Items 0 to count - 1 are the list;
// spare slots hold the real 0 (never used, or vacated by a delete) or undefined (after a clear). An item may
// carry a nested-container mark: clearing or destroying the list destroys that map or list too.
#include "core/rvalue.h"

class CGCGeneration;

class CDS_List {
 public:
  CDS_List() = default;
  virtual ~CDS_List();
  CDS_List(const CDS_List&) = delete;
  CDS_List& operator=(const CDS_List&) = delete;

  // Appends; grows by 16 slots while the capacity is below 128, then by capacity / 8.
  void Add(const RValue* value);
  // Inserts at 0..count (count appends); other positions do nothing.
  void Insert(int pos, const RValue* value);
  // Stores at pos, extending the count to pos + 1 when needed; `previous` (when given) receives the old item.
  // A negative position is a fatal runtime error. Returns `previous`.
  RValue* Set(int pos, const RValue* value, RValue* previous);
  void Replace(int pos, const RValue* value);
  // Removes the item (its nested container stays alive); the vacated last slot becomes the real 0.
  void Delete(int pos);
  // First position whose item compares equal (theprec), or -1.
  int Find(const RValue* value) const;
  // Insertion sort: ascending keeps equal items in order, descending reverses them.
  void Sort(bool ascending);
  // count x 8 swaps of two positions drawn from the script random generator.
  void Shuffle();
  // Destroys nested containers, then every item becomes undefined; count 0, array kept. Takes "DsMutex".
  void Clear();
  // Shallow copy of `source` (marks included); copying a list onto itself changes nothing; null clears.
  void Assign(const CDS_List* source);

  // Text form (ds_text.h): a new hex text (freed by the caller), and rebuilding from one. A text of another
  // kind or generation, or one that asks for impossible sizes, is refused (false) and changes nothing.
  void WriteToString(const char*& out);
  bool ReadFromString(const char* text, bool legacy);

  int Size() const { return m_count; }
  bool Empty() const { return m_count == 0; }
  int Capacity() const { return m_capacity; }
  // The item at pos, null outside 0..count - 1.
  RValue* GetValue(int pos) const;
  bool IsClearing() const { return m_clearing; }

  void Mark4GC(uint32_t* bitmap, int size);
  void Add4GC(CGCGeneration* generation);
  void MarkOnlyChildren4GC(uint32_t* bitmap, int size);

 private:
  bool Grow(int64_t capacity);

  int m_count = 0;
  int m_capacity = 0;
  RValue* m_pItems = nullptr;
  bool m_clearing = false;
};

// Destroys the list of a handle (nested containers with it) and empties the slot; nothing for an invalid
// handle or a list whose clear is running.
void DsList_Destroy(int handle);
