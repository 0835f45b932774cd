// Text form of priority queues: version, count, the priorities, then the values, both in index order.
#include "data/ds_priority.h"
#include "data/ds_text.h"

void CDS_Priority::WriteToString(const char*& out) {
  CStream stream(0);
  stream.WriteInteger(DS_TEXT_PRIORITY);
  stream.WriteInteger(m_count);
  // Priorities come before values; ReadFromString reads them in this same order, so the two must
  // change together.
  for (int i = 0; i < m_count; ++i) WriteValue(stream, m_pPriorities[i]);
  for (int i = 0; i < m_count; ++i) WriteValue(stream, m_pValues[i]);
  out = DS_StreamText(stream);
}

bool CDS_Priority::ReadFromString(const char* text, bool legacy) {
  CStream stream(0);
  // A negative mode means the header was refused; otherwise the mode tells DS_ReadValues how the
  // cells are encoded.
  int mode = DS_OpenText(stream, text, legacy, DS_TEXT_PRIORITY, DS_TEXT_PRIORITY_OLD);
  if (mode < 0) return false;
  int count = stream.ReadInteger();
  // Checks room for both arrays, using 64 bits so that doubling a huge count cannot overflow.
  if (!DS_CountFits(stream, 2 * static_cast<int64_t>(count))) return false;
  RValue* priorities = nullptr;
  RValue* values = nullptr;
  if (!DS_ReadValues(stream, count, mode, &priorities)) return false;
  if (!DS_ReadValues(stream, count, mode, &values)) {
    // Priorities already read are freed, and the queue is left as it was.
    DS_FreeValues(priorities, count);
    return false;
  }
  // The old contents are cleared only after both arrays have been read in full.
  Take(count, values, priorities);
  return true;
}
