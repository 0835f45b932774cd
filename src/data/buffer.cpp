// Binary buffer: position, alignment, growth and the typed little-endian access of s32, f64, string and u64.
#include "data/buffer.h"

#include <cstring>

#include "core/argument_getters.h"
#include "core/memory_manager.h"
#include "core/rvalue_conversions.h"

namespace {

void PutLE(uint8_t* p, uint64_t v, int n) {
  for (int i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint64_t GetLE(uint8_t const* p, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
  return v;
}

void SetValue(RValue* v, uint32_t kind, int64_t bits) {
  FREE_RValue(v);
  v->kind = kind;
  v->v64 = bits;
}

void SetReal(RValue* v, double d) {
  FREE_RValue(v);
  v->kind = VALUE_REAL;
  v->val = d;
}

}  // namespace

int IBuffer::GetPOW2Alignment(int alignment) {
  if (alignment < 2) return 1;
  int p = 2;
  while (p < alignment && p < 1024) p *= 2;
  return p;
}

IBuffer::IBuffer()
    : m_pMemory(nullptr),
      m_bOwnsMemory(true),
      m_AllocSize(0),
      m_pData(nullptr),
      m_Size(0),
      m_Alignment(1),
      m_Type(eBuffer_Grow),
      m_Position(0),
      m_UsedSize(0),
      m_AlignmentOffset(0),
      m_InUseCount(0),
      m_Value(g_undefined) {}

IBuffer::IBuffer(int size, eBuffer_Format format, int alignment) : IBuffer() {
  m_Type = format;
  m_Alignment = GetPOW2Alignment(alignment & 511);
  Resize(size < 0 ? 0 : size);
  m_UsedSize = m_Size;
}

IBuffer::IBuffer(void* data, int size, eBuffer_Format format, int alignment, bool owns) : IBuffer() {
  m_pMemory = data;
  m_bOwnsMemory = owns;
  m_AllocSize = size;
  m_pData = static_cast<uint8_t*>(data);
  m_Size = size < 0 ? 0 : size;
  m_UsedSize = m_Size;
  m_Type = format;
  m_Alignment = GetPOW2Alignment(alignment & 511);
}

IBuffer::~IBuffer() {
  if (m_bOwnsMemory) MemoryManager::Free(m_pMemory);
  FREE_RValue(&m_Value);
}

Buffer_Standard::~Buffer_Standard() = default;

void IBuffer::Resize(int size) {
  size_t alloc = static_cast<size_t>(size) + static_cast<size_t>(m_Alignment);
  auto* block = static_cast<uint8_t*>(MemoryManager::Alloc(alloc, MX_TAG, true));
  uintptr_t start = reinterpret_cast<uintptr_t>(block);
  uintptr_t aligned = (start + static_cast<uintptr_t>(m_Alignment) - 1) & ~(static_cast<uintptr_t>(m_Alignment) - 1);
  uint8_t* data = block + (aligned - start);
  if (m_pData) memcpy(data, m_pData, static_cast<size_t>(m_Size < size ? m_Size : size));
  if (m_bOwnsMemory) MemoryManager::Free(m_pMemory);
  m_pMemory = block;
  m_bOwnsMemory = true;
  m_AllocSize = static_cast<int32_t>(alloc);
  m_pData = data;
  m_Size = size;
  if (m_Position >= size) {
    m_Position = 0;
    m_AlignmentOffset = 0;
  }
  int high = m_UsedSize > m_Position ? m_UsedSize : m_Position;
  m_UsedSize = high < size ? high : size;
}

void IBuffer::Align() {
  int rem = (m_Position + m_AlignmentOffset) & (m_Alignment - 1);
  if (rem) m_Position += m_Alignment - rem;
}

int IBuffer::Write(eBuffer_Type type, RValue* value) {
  Align();
  if (m_Position >= m_Size && m_Type != eBuffer_Grow) return -2;
  uint8_t small[8];
  uint8_t const* bytes = small;
  size_t n;
  switch (type) {
    case eBuffer_S32:
      n = 4;
      PutLE(small, static_cast<uint32_t>(QJGetInt32(value, 0)), 4);
      break;
    case eBuffer_F64: {
      double d = QJGetReal(value, 0);
      uint64_t bits;
      memcpy(&bits, &d, 8);
      n = 8;
      PutLE(small, bits, 8);
      break;
    }
    case eBuffer_U64:
      n = 8;
      PutLE(small, static_cast<uint64_t>(INT64_RValue(value)), 8);
      break;
    case eBuffer_String: {
      char const* text = QJGetString(value, 0);
      if (!text) return -1;
      bytes = reinterpret_cast<uint8_t const*>(text);
      n = strlen(text) + 1;
      break;
    }
    default:
      return -1;
  }
  int64_t end = static_cast<int64_t>(m_Position) + static_cast<int64_t>(n);
  if (end > m_Size) {
    if (m_Type != eBuffer_Grow) return -2;
    int64_t size = m_Size > 0 ? m_Size : 1;
    while (size < end) size *= 2;
    if (size > INT32_MAX - 1024) return -2;
    Resize(static_cast<int>(size));
  }
  memcpy(m_pData + m_Position, bytes, n);
  m_Position = static_cast<int32_t>(end);
  if (m_Position > m_UsedSize) m_UsedSize = m_Position < m_Size ? m_Position : m_Size;
  return 0;
}

int IBuffer::Read(eBuffer_Type type, RValue* value) {
  SetReal(value, 0.0);
  Align();
  if (m_Position >= m_Size) {
    SetReal(value, -3.0);
    return -1;
  }
  if (type == eBuffer_String) {
    int limit = m_UsedSize < m_Size ? m_UsedSize : m_Size;
    int len = 0;
    while (m_Position + len < limit && m_pData[m_Position + len] != 0) ++len;
    char* text = static_cast<char*>(MemoryManager::Alloc(static_cast<size_t>(len) + 1, MX_TAG, false));
    memcpy(text, m_pData + m_Position, static_cast<size_t>(len));
    text[len] = '\0';
    FREE_RValue(value);
    value->kind = VALUE_STRING;
    value->pRefString = _RefThing<char const*>::Assign(text);
    m_Position += len + 1;
    return 0;
  }
  int n;
  switch (type) {
    case eBuffer_S32:
      n = 4;
      break;
    case eBuffer_F64:
    case eBuffer_U64:
      n = 8;
      break;
    default:
      return -1;
  }
  if (static_cast<int64_t>(m_Position) + n > m_Size) {
    SetReal(value, -3.0);
    return -1;
  }
  uint64_t bits = GetLE(m_pData + m_Position, n);
  m_Position += n;
  switch (type) {
    case eBuffer_S32:
      SetValue(value, VALUE_INT32, static_cast<uint32_t>(bits));
      break;
    case eBuffer_F64: {
      double d;
      memcpy(&d, &bits, 8);
      SetReal(value, d);
      break;
    }
    default:
      SetValue(value, VALUE_INT64, static_cast<int64_t>(bits));
      break;
  }
  return 0;
}

int IBuffer::Write(char const* text) {
  static const char kMissing[] = "\x04";
  QJCreateString(&m_Value, text ? text : kMissing);
  int rc = Write(eBuffer_String, &m_Value);
  FREE_RValue(&m_Value);
  return rc;
}

char* IBuffer::ReadString() {
  Read(eBuffer_String, &m_Value);
  char* out = nullptr;
  if (KindOf(&m_Value) == VALUE_STRING && m_Value.pRefString && m_Value.pRefString->m_thing)
    out = QJStrDup(m_Value.pRefString->m_thing);
  FREE_RValue(&m_Value);
  return out;
}
