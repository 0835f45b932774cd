// Typed element access of the buffer object: Write, Read, Peek and Poke, and the element conversions.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "core/argument_getters.h"
#include "core/memory_manager.h"
#include "core/rvalue_conversions.h"
#include "data/buffer.h"
#include "data/buffer_element.h"

namespace {

template <typename T>
void Stage(unsigned char* stage, T v) {
  // memcpy copies the bytes without any alignment requirement on `stage`.
  std::memcpy(stage, &v, sizeof(T));  // the runtime's platforms are little-endian
}

template <typename T>
T Load(const unsigned char* bytes) {
  // Reading through memcpy lets `bytes` point at any offset in the buffer, aligned or not.
  T v;
  std::memcpy(&v, bytes, sizeof(T));
  return v;
}

void SetInt32(RValue* r, int32_t v) {
  FREE_RValue(r);
  r->kind = VALUE_INT32;
  r->v32 = v;
}

void SetInt64(RValue* r, int64_t v) {
  FREE_RValue(r);
  r->kind = VALUE_INT64;
  r->v64 = v;
}

bool IsTextType(eBuffer_Type type) { return type == eBuffer_String || type == eBuffer_Text; }
bool IsKnownType(eBuffer_Type type) { return type >= eBuffer_U8 && type <= eBuffer_Text; }

}  // namespace

// The old value is released first, so a string value drops its reference before it becomes a real.
void BufferSetReal(RValue* value, double x) {
  FREE_RValue(value);
  value->kind = VALUE_REAL;
  value->val = x;
}

// For u8 and s8 the 32-bit integer keeps its low byte (300 → 44). Without fillRules, u16 and u32
// come from QJGetUint32 and a bool is written as exactly 1 or 0; with fillRules a bool keeps the
// integer's low byte, so 2 stays 2. For string and text, *bytes points into the value's own text,
// so it must be used before the value changes: "ab" gives 3 bytes as string and 2 as text.
int BufferElementBytes(eBuffer_Type type, RValue* value, unsigned char* stage, const unsigned char** bytes,
                       bool fillRules) {
  *bytes = stage;
  switch (type) {
    case eBuffer_U8:
    case eBuffer_S8:
      Stage<uint8_t>(stage, static_cast<uint8_t>(QJGetInt32(value, 0)));
      return 1;
    case eBuffer_U16:
      Stage<uint16_t>(stage, static_cast<uint16_t>(fillRules ? static_cast<uint32_t>(QJGetInt32(value, 0))
                                                              : QJGetUint32(value, 0)));
      return 2;
    case eBuffer_S16:
      Stage<uint16_t>(stage, static_cast<uint16_t>(QJGetInt32(value, 0)));
      return 2;
    case eBuffer_U32:
      Stage<uint32_t>(stage, fillRules ? static_cast<uint32_t>(QJGetInt32(value, 0)) : QJGetUint32(value, 0));
      return 4;
    case eBuffer_S32:
      Stage<int32_t>(stage, QJGetInt32(value, 0));
      return 4;
    case eBuffer_F32:
      Stage<float>(stage, QJGetFloat(value, 0));
      return 4;
    case eBuffer_F64:
      Stage<double>(stage, QJGetReal(value, 0));
      return 8;
    case eBuffer_Bool:
      Stage<uint8_t>(stage, fillRules ? static_cast<uint8_t>(QJGetInt32(value, 0))
                                      : static_cast<uint8_t>(QJGetBool(value, 0) ? 1 : 0));
      return 1;
    case eBuffer_U64:
      Stage<int64_t>(stage, QJGetInt64(value, 0));
      return 8;
    case eBuffer_String:
    case eBuffer_Text: {
      const char* text = QJGetString(value, 0);
      if (text == nullptr) return -1;
      *bytes = reinterpret_cast<const unsigned char*>(text);
      const size_t n = std::strlen(text) + (type == eBuffer_String ? 1 : 0);
      return n > static_cast<size_t>(INT32_MAX) ? -1 : static_cast<int>(n);
    }
    default:
      return -1;  // f16 and unknown types
  }
}

// A bool reads back as an int32 (0..255), not a bool value. u32 becomes int64, so 4294967295 stays
// positive.
bool BufferElementValue(eBuffer_Type type, const unsigned char* bytes, RValue* result) {
  switch (type) {
    case eBuffer_U8:
    case eBuffer_Bool:
      SetInt32(result, Load<uint8_t>(bytes));
      return true;
    case eBuffer_S8:
      SetInt32(result, Load<int8_t>(bytes));
      return true;
    case eBuffer_U16:
      SetInt32(result, Load<uint16_t>(bytes));
      return true;
    case eBuffer_S16:
      SetInt32(result, Load<int16_t>(bytes));
      return true;
    case eBuffer_U32:
      SetInt64(result, Load<uint32_t>(bytes));
      return true;
    case eBuffer_S32:
      SetInt32(result, Load<int32_t>(bytes));
      return true;
    case eBuffer_F32:
      BufferSetReal(result, Load<float>(bytes));
      return true;
    case eBuffer_F64:
      BufferSetReal(result, Load<double>(bytes));
      return true;
    case eBuffer_U64:
      SetInt64(result, Load<int64_t>(bytes));
      return true;
    default:
      return false;
  }
}

int IBuffer::Write(eBuffer_Type type, RValue* value) {
  // Align runs before the checks, so the room test uses the aligned position. Only an empty wrap
  // buffer, or a fixed or fast buffer already at its end, fails before conversion.
  Align();
  if (IsEmptyWrap() || (m_Position >= m_Size && m_Type != eBuffer_Grow && m_Type != eBuffer_Wrap)) return -2;
  unsigned char stage[BUFFER_ELEMENT_STAGE];
  const unsigned char* bytes = nullptr;
  const int n = BufferElementBytes(type, value, stage, &bytes, false);
  if (n < 0) return -1;

  const int64_t end = static_cast<int64_t>(m_Position) + n;
  if (end > m_Size) {
    if (m_Type == eBuffer_Grow) {
      // A grow buffer doubles from at least 1 until the element fits: size 10 with end 25 goes 20,
      // then 40.
      int64_t grown = std::max(m_Size, 1);
      while (grown < end) grown *= 2;
      if (grown > INT32_MAX) grown = end;  // doubling would pass the largest size: take just what is needed
      if (end > INT32_MAX || Resize(static_cast<int>(grown)) != grown) return -2;
    } else if (m_Type != eBuffer_Wrap) {
      return -2;
    }
  }

  if (m_Type == eBuffer_Wrap && (type == eBuffer_U8 || type == eBuffer_S8)) {
    // A one-byte integer leaves the position at the size until the next access wraps it.
    m_pData[m_Position++] = bytes[0];
  } else if (m_Type == eBuffer_Wrap) {
    // Each byte is stored and the position wraps when it reaches the size, so a 4-byte element at
    // size-2 puts 2 bytes at the end and 2 at the start.
    for (int i = 0; i < n; ++i) {
      m_pData[m_Position++] = bytes[i];
      if (m_Position == m_Size) WrapPosition();
    }
  } else {
    if (n > 0) std::memcpy(m_pData + m_Position, bytes, static_cast<size_t>(n));
    m_Position += n;
  }
  // The used size is marked at the new position.
  MarkUsed(m_Position);
  return 0;
}

int IBuffer::Read(eBuffer_Type type, RValue* value) {
  // The -3 real set on failure is the out-of-range marker that buffer_read tests for.
  BufferSetReal(value, 0.0);
  Align();
  if (IsEmptyWrap() || (m_Position >= m_Size && m_Type != eBuffer_Wrap)) {
    BufferSetReal(value, -3.0);
    return -1;
  }

  if (IsTextType(type)) {
    const int start = m_Position;
    int end = start;
    // The scan for the terminator stops at the used size, not only at the buffer size.
    const int limit = std::min(m_UsedSize, m_Size);
    while (end < limit && m_pData[end] != 0) ++end;
    // A position at or past the used size gives an empty string.
    const int length = end - start > 0 ? end - start : 0;
    char* text = static_cast<char*>(MemoryManager::Alloc(static_cast<size_t>(length) + 1, MX_TAG, true));
    if (text == nullptr) {  // refused and reported (errors suppressed): nothing is read
      BufferSetReal(value, -3.0);
      return -1;
    }
    if (length > 0) std::memcpy(text, m_pData + start, static_cast<size_t>(length));
    FREE_RValue(value);
    value->kind = VALUE_STRING;
    value->pRefString = RefString::Assign(text);
    // The position moves past the terminator: reading "ab\0" at 0 gives "ab" and leaves the
    // position at 3, even when no terminator was found.
    m_Position = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(start) + length + 1, INT32_MAX));
    return 0;
  }

  const int n = SizeOf(type);
  // The staging area is zeroed so that bytes beyond n hold no leftover data.
  unsigned char stage[BUFFER_ELEMENT_STAGE] = {};
  if (static_cast<int64_t>(m_Position) + n > m_Size) {
    if (m_Type != eBuffer_Wrap) {
      BufferSetReal(value, -3.0);
      return -1;
    }
  }
  if (m_Type == eBuffer_Wrap) {
    for (int i = 0; i < n; ++i) {
      stage[i] = m_pData[m_Position++];
      if (m_Position == m_Size) WrapPosition();
    }
  } else {
    if (n > 0) std::memcpy(stage, m_pData + m_Position, static_cast<size_t>(n));
    m_Position += n;
  }
  // f16 and unknown types fail here with -1, and the value stays the real 0 set at the start.
  return BufferElementValue(type, stage, value) ? 0 : -1;
}

void IBuffer::Peek(int offset, eBuffer_Type type, RValue* result) {
  // A negative offset or an empty wrap buffer returns without touching the result.
  if (offset < 0 || IsEmptyWrap()) return;
  const int n = SizeOf(type);
  if (m_Type == eBuffer_Wrap) {
    offset %= m_Size;
  } else if (static_cast<int64_t>(offset) > static_cast<int64_t>(m_Size) - n) {
    return;
  }
  BufferSetReal(result, 0.0);
  if (IsTextType(type) || n == 0) return;  // peek does not read texts; f16 has no conversion
  unsigned char stage[BUFFER_ELEMENT_STAGE] = {};
  // In a wrap buffer the element's bytes continue from the start when they pass the end.
  for (int i = 0; i < n; ++i) stage[i] = m_pData[Wrapped(static_cast<int64_t>(offset) + i, m_Size)];
  BufferElementValue(type, stage, result);
}

void IBuffer::Poke(int offset, eBuffer_Type type, RValue* value) {
  // f16 and unknown types are refused before any conversion, so no bytes are formed for them.
  if (offset < 0 || type == eBuffer_F16 || !IsKnownType(type) || IsEmptyWrap()) return;
  unsigned char stage[BUFFER_ELEMENT_STAGE];
  const unsigned char* bytes = nullptr;
  const int n = BufferElementBytes(type, value, stage, &bytes, false);
  if (n < 0) return;
  if (m_Type == eBuffer_Wrap) {
    offset %= m_Size;
    for (int i = 0; i < n; ++i) m_pData[Wrapped(static_cast<int64_t>(offset) + i, m_Size)] = bytes[i];
  } else {
    // Outside a wrap buffer the whole element, including a string's terminator, must fit before
    // the end, or nothing is written.
    if (static_cast<int64_t>(offset) + n > m_Size) return;
    if (n > 0) std::memcpy(m_pData + offset, bytes, static_cast<size_t>(n));
  }
  // The used size is marked at offset + n.
  MarkUsed(static_cast<int64_t>(offset) + n);
}
