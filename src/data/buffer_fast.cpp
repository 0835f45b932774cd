// The fast buffer kind: byte-only typed access without alignment, wrapping or used-size bookkeeping.
#include "core/argument_getters.h"
#include "data/buffer.h"
#include "data/buffer_element.h"

Buffer_Fast::~Buffer_Fast() = default;

// Only u8 is accepted (-4 otherwise). At or past the end the result is -2 and nothing is written,
// because this kind neither grows nor wraps. The value is read as a 32-bit integer and keeps only
// its low byte, so 300 is stored as 44.
int Buffer_Fast::Write(eBuffer_Type type, RValue* value) {
  if (type != eBuffer_U8) return -4;
  if (m_Position >= m_Size) return -2;
  m_pData[m_Position++] = static_cast<uint8_t>(QJGetInt32(value, 0));
  return 0;
}

// The value is made a real 0 before any check, so a failed read (-4 or -2) still leaves 0 rather
// than the caller's old value.
int Buffer_Fast::Read(eBuffer_Type type, RValue* value) {
  BufferSetReal(value, 0.0);
  if (type != eBuffer_U8) return -4;
  if (m_Position >= m_Size) return -2;
  BufferSetReal(value, m_pData[m_Position++]);
  return 0;
}

void Buffer_Fast::Peek(int offset, eBuffer_Type type, RValue* result) {
  BufferSetReal(result, 0.0);
  if (type == eBuffer_U8 && offset >= 0 && offset < m_Size) BufferSetReal(result, m_pData[offset]);
}

void Buffer_Fast::Poke(int offset, eBuffer_Type type, RValue* value) {
  if (type == eBuffer_U8 && offset >= 0 && offset < m_Size) m_pData[offset] = static_cast<uint8_t>(QJGetInt32(value, 0));
}
