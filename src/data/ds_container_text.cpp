// Text form of stacks, queues and lists: version, then the body of serialised values.
#include "core/memory_manager.h"
#include "data/ds_list.h"
#include "data/ds_queue.h"
#include "data/ds_stack.h"
#include "data/ds_text.h"
#include "data/ds_value.h"

// Writes the version, the element count, then each value in array order; reading adopts the array
// it reads unchanged, so the order comes back exactly.
void CDS_Stack::WriteToString(const char*& out) {
  CStream stream(0);
  stream.WriteInteger(DS_TEXT_STACK);
  stream.WriteInteger(m_count);
  for (int i = 0; i < m_count; ++i) WriteValue(stream, m_pValues[i]);
  out = DS_StreamText(stream);
}

// A negative mode from DS_OpenText refuses the text; otherwise the mode tells DS_ReadValues how to
// decode the body. Nothing in the stack changes until every value has been read.
bool CDS_Stack::ReadFromString(const char* text, bool legacy) {
  CStream stream(0);
  int mode = DS_OpenText(stream, text, legacy, DS_TEXT_STACK, DS_TEXT_STACK_OLD);
  if (mode < 0) return false;
  int count = stream.ReadInteger();
  RValue* cells = nullptr;
  if (!DS_ReadValues(stream, count, mode, &cells)) return false;
  // Clear runs only after a complete read, and the read array is adopted whole, so capacity equals
  // count afterwards.
  Clear();
  m_pValues = cells;
  m_count = count;
  m_capacity = count;
  return true;
}

// Every slot of the array is written, dead ones included, so the queue reads back exactly as it stood.
void CDS_Queue::WriteToString(const char*& out) {
  CStream stream(0);
  stream.WriteInteger(DS_TEXT_QUEUE);
  stream.WriteInteger(m_tail);
  stream.WriteInteger(m_head);
  stream.WriteInteger(m_capacity);
  for (int i = 0; i < m_capacity; ++i) WriteValue(stream, m_pValues[i]);
  out = DS_StreamText(stream);
}

bool CDS_Queue::ReadFromString(const char* text, bool legacy) {
  CStream stream(0);
  int mode = DS_OpenText(stream, text, legacy, DS_TEXT_QUEUE, DS_TEXT_QUEUE_OLD);
  if (mode < 0) return false;
  int tail = stream.ReadInteger();
  int head = stream.ReadInteger();
  int slots = stream.ReadInteger();
  // Refuses a header that puts head or tail outside the slots, e.g. head 3 with tail 2, or tail 9
  // with 8 slots; the queue stays untouched then.
  if (head < 0 || head > tail || tail > slots) return false;
  RValue* cells = nullptr;
  if (!DS_ReadValues(stream, slots, mode, &cells)) return false;
  // All m_allocated old slots are released, not only the live range from head to tail, before the
  // old array is freed and replaced.
  for (int i = 0; i < m_allocated; ++i) DsValue_Release(&m_pValues[i]);
  MemoryManager::Free(m_pValues);
  m_pValues = cells;
  m_allocated = slots;
  m_capacity = slots;
  m_head = head;
  m_tail = tail;
  return true;
}

void CDS_List::WriteToString(const char*& out) {
  CStream stream(0);
  stream.WriteInteger(DS_TEXT_LIST);
  stream.WriteInteger(m_count);
  for (int i = 0; i < m_count; ++i) WriteValue(stream, m_pItems[i]);
  out = DS_StreamText(stream);
}

bool CDS_List::ReadFromString(const char* text, bool legacy) {
  CStream stream(0);
  int mode = DS_OpenText(stream, text, legacy, DS_TEXT_LIST, DS_TEXT_LIST_OLD);
  if (mode < 0) return false;
  int count = stream.ReadInteger();
  RValue* cells = nullptr;
  if (!DS_ReadValues(stream, count, mode, &cells)) return false;
  // The list's own clear: containers it marks as nested are destroyed.
  Clear();
  // Values are added one by one through Add rather than adopted as an array, and the read array is
  // then freed with DS_FreeValues.
  for (int i = 0; i < count; ++i) Add(&cells[i]);
  DS_FreeValues(cells, count);
  return true;
}
