#pragma once
// CDS_Queue: first in, first out. The live values are the slots head to tail - 1. A dequeued value stays in
// its slot (dequeue hands back the slot itself) until it is overwritten or the queue is cleared; the
// collector hooks therefore visit every slot up to the capacity.
#include "core/rvalue.h"

class CGCGeneration;

class CDS_Queue {
 public:
  CDS_Queue() = default;
  virtual ~CDS_Queue();
  CDS_Queue(const CDS_Queue&) = delete;
  CDS_Queue& operator=(const CDS_Queue&) = delete;

  // Grows to tail + 16 slots when the tail reaches the capacity.
  void Enqueue(const RValue* value);
  // The slot of the head value, or null when empty. Once the dead prefix is 16 slots or more and at least
  // half of the used slots, the live values move down to slot 0 (the returned slot is never overwritten).
  RValue* Dequeue();
  RValue* Head() const;
  RValue* Tail() const;
  // Every slot released to undefined, head = tail = capacity = 0; the array stays allocated.
  void Clear();
  // Copy of `source`; copying a queue onto itself changes nothing; null clears.
  void Assign(const CDS_Queue* source);

  // Text form (ds_text.h): a new hex text (freed by the caller), and rebuilding from one. A text of another
  // kind or generation, or one that asks for impossible sizes, is refused (false) and changes nothing.
  void WriteToString(const char*& out);
  bool ReadFromString(const char* text, bool legacy);

  int Size() const { return m_tail - m_head; }
  int GetSize() const { return m_tail - m_head; }
  bool Empty() const { return m_head == m_tail; }
  int HeadIndex() const { return m_head; }
  int TailIndex() const { return m_tail; }
  int Capacity() const { return m_capacity; }

  void Mark4GC(uint32_t* bitmap, int size);
  void Add4GC(CGCGeneration* generation);
  void MarkOnlyChildren4GC(uint32_t* bitmap, int size);

 private:
  bool Resize(int64_t capacity);

  int m_tail = 0;
  int m_head = 0;
  int m_capacity = 0;
  // Slots allocated; the capacity may be set back to 0 by a clear while the array stays.
  int m_allocated = 0;
  RValue* m_pValues = nullptr;
};
