#pragma once
// CDS_Stack: last in, first out. Slot 0 is the bottom, slot count - 1 the top. A popped value stays in its
// slot (pop hands back the slot itself) until a later push overwrites it or the stack is cleared.
#include "core/rvalue.h"

class CGCGeneration;

class CDS_Stack {
 public:
  CDS_Stack() = default;
  virtual ~CDS_Stack();
  CDS_Stack(const CDS_Stack&) = delete;
  CDS_Stack& operator=(const CDS_Stack&) = delete;

  // Grows by 16 slots when full.
  void Push(const RValue* value);
  // The slot that held the top value, or null when empty.
  RValue* Pop();
  RValue* Top() const;
  // Releases every value still held and frees the array.
  void Clear();
  // Copy of `source`; copying a stack onto itself changes nothing; null clears.
  void Assign(const CDS_Stack* source);

  // Text form (ds_text.h): a new hex text (freed by the caller), and rebuilding from one. A text of another
  // kind or generation, or one that asks for impossible sizes, is refused (false) and changes nothing.
  void WriteToString(const char*& out);
  bool ReadFromString(const char* text, bool legacy);

  int Size() const { return m_count; }
  bool Empty() const { return m_count == 0; }

  void Mark4GC(uint32_t* bitmap, int size);
  void Add4GC(CGCGeneration* generation);
  void MarkOnlyChildren4GC(uint32_t* bitmap, int size);

 private:
  int m_count = 0;
  int m_capacity = 0;
  RValue* m_pValues = nullptr;
};
