// CStream: buffer management, positioning, raw and fixed-width reads and writes, strings, sub-streams and
// CopyFrom. zlib sub-streams, hex text, files and descrambling live in their own stream_*.cpp files.
#include "core/stream.h"

#include <algorithm>
#include <cstring>

#include "core/memory_manager.h"

void* CStream::operator new(size_t size) { return MemoryManager::Alloc(size, MX_TAG, true); }
void CStream::operator delete(void* p) { MemoryManager::Free(p); }

void* CStream::AllocBuffer(int size) { return MemoryManager::Alloc(static_cast<size_t>(size), MX_TAG, true); }
void CStream::FreeBuffer(void* data) { MemoryManager::Free(data); }

void CStream::Free() {
  Clear();
  delete this;
}

long long CStream::Seek(int offset, short origin) {
  switch (origin) {
    case 0: m_Position = offset; break;
    case 1: m_Position += offset; break;
    case 2: m_Position = m_Size + offset; break;
    default: break;
  }
  return m_Position;
}

void CStream::LoadFromMemory(void* data, long long size) {
  m_pData = data;
  m_Size = data != nullptr && size > 0 ? size : 0;
  m_Position = 0;
}

int64_t CStream::Remaining() const {
  if (m_pData == nullptr || m_Position < 0 || m_Position > m_Size) return 0;
  return m_Size - m_Position;
}

bool CStream::TakeOwnership() {
  if (!m_ReadOnly) return true;
  void* copy = nullptr;
  if (m_pData != nullptr && m_Size > 0) {
    copy = MemoryManager::Alloc(static_cast<size_t>(m_Size), MX_TAG, false);
    if (copy == nullptr) return false;
    std::memcpy(copy, m_pData, static_cast<size_t>(m_Size));
  }
  m_pData = copy;
  if (copy == nullptr) m_Size = 0;
  m_ReadOnly = false;
  return true;
}

bool CStream::Reserve(int64_t n) {
  if (n <= 0 || m_Position < 0) return n == 0 && m_Position >= 0;
  if (m_Size - m_Position >= n && m_pData != nullptr) return true;
  // A borrowed buffer is never resized in place: it becomes the stream's own copy first.
  if (!TakeOwnership()) return false;
  // Sizes are reported as 32-bit values: the buffer never grows past INT32_MAX bytes.
  if (m_Position + n > INT32_MAX) return false;
  int64_t length = std::min<int64_t>(std::max(2 * m_Size, m_Position + n), INT32_MAX);
  void* grown = MemoryManager::ReAlloc(m_pData, static_cast<size_t>(length), MX_TAG, true);
  if (grown == nullptr) return false;
  m_pData = grown;
  m_Size = length;
  return true;
}

bool CStream::_AllocExtraSpace(int n) { return Reserve(n); }

int CStream::Read(void* dst, int n) {
  if (dst == nullptr || n <= 0) return 0;
  int count = static_cast<int>(std::min<int64_t>(n, Remaining()));
  if (count <= 0) return 0;
  std::memcpy(dst, static_cast<const uint8_t*>(m_pData) + m_Position, static_cast<size_t>(count));
  m_Position += count;
  return count;
}

int CStream::Write(const void* src, int n) {
  if (src == nullptr || n <= 0) return 0;
  if (!HasRoom(n) && !Reserve(n)) return 0;
  std::memmove(static_cast<uint8_t*>(m_pData) + m_Position, src, static_cast<size_t>(n));
  m_Position += n;
  return n;
}

bool CStream::ReadFixed(void* dst, int width) {
  if (Remaining() < width) {
    std::memset(dst, 0, static_cast<size_t>(width));
    return false;
  }
  std::memcpy(dst, static_cast<const uint8_t*>(m_pData) + m_Position, static_cast<size_t>(width));
  m_Position += width;
  return true;
}

namespace {
// Little-endian encoding independent of the host's byte order.
uint64_t DecodeLE(const uint8_t* b, int width) {
  uint64_t v = 0;
  for (int i = width - 1; i >= 0; --i) v = (v << 8) | b[i];
  return v;
}
void EncodeLE(uint8_t* b, uint64_t v, int width) {
  for (int i = 0; i < width; ++i, v >>= 8) b[i] = static_cast<uint8_t>(v);
}
}  // namespace

int CStream::ReadInteger() {
  uint8_t b[4];
  ReadFixed(b, 4);
  return static_cast<int32_t>(static_cast<uint32_t>(DecodeLE(b, 4)));
}

long long CStream::ReadInteger64() {
  uint8_t b[8];
  ReadFixed(b, 8);
  return static_cast<long long>(DecodeLE(b, 8));
}

double CStream::ReadReal() {
  uint8_t b[8];
  ReadFixed(b, 8);
  uint64_t bits = DecodeLE(b, 8);
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

bool CStream::ReadBoolean() { return ReadInteger() != 0; }

void CStream::WriteIntegerSlow(Fields& fields, int value) {
  // A temporary stream over the caller's fields runs the checked write, and its fields go back.
  CStream stream;
  stream.m_ReadOnly = fields.readOnly;
  stream.m_Size = fields.size;
  stream.m_Position = fields.position;
  stream.m_pData = fields.data;
  uint8_t b[4];
  EncodeLE(b, static_cast<uint32_t>(value), 4);
  stream.Write(b, 4);
  fields = {stream.m_ReadOnly, stream.m_Size, stream.m_Position, stream.m_pData};
  stream.m_ReadOnly = true;  // the buffer is the caller's: the temporary's destructor must not free it
}

void CStream::WriteInteger64(long long value) {
  uint8_t b[8];
  EncodeLE(b, static_cast<uint64_t>(value), 8);
  Write(b, 8);
}

void CStream::WriteReal(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  uint8_t b[8];
  EncodeLE(b, bits, 8);
  Write(b, 8);
}

void CStream::WriteBoolean(bool value) { WriteInteger(value ? 1 : 0); }

char* CStream::ReadString() {
  if (Remaining() < 4) {
    // No length left to read: an empty text.
    return static_cast<char*>(MemoryManager::Alloc(1, MX_TAG, true));
  }
  int length = ReadInteger();
  if (length <= 0) return nullptr;
  // The block holds at most the bytes that remain, never a length taken on trust from the data.
  int count = static_cast<int>(std::min<int64_t>(length, Remaining()));
  char* text = static_cast<char*>(MemoryManager::Alloc(static_cast<size_t>(count) + 1, MX_TAG, true));
  if (text == nullptr) return nullptr;
  Read(text, count);
  return text;
}

void CStream::ReadString(char const*& out) { out = ReadString(); }

void CStream::WriteString(char const* text) {
  if (text == nullptr) {
    WriteInteger(0);
    return;
  }
  size_t length = std::strlen(text);
  if (length > INT32_MAX) length = INT32_MAX;
  WriteInteger(static_cast<int>(length));
  Write(text, static_cast<int>(length));
}

CStream* CStream::ReadStream() {
  CStream* stream = new CStream(0);
  int length = Remaining() >= 4 ? ReadInteger() : 0;
  // A stored length of 0 (or below) is an empty sub-stream, not a copy of this whole stream.
  if (length > 0) stream->CopyFrom(this, length, false);
  stream->m_Position = 0;
  return stream;
}

void CStream::WriteStream(CStream*) {}
void CStream::WriteBitmap(IBitmap*) {}
void CStream::Encrypt(int, int, int) {}
void CStream::Encrypt2(int, int, int) {}
int CStream::CheckSum() { return 0; }

long long CStream::CopyFrom(CStream* src, long long n, bool borrow) {
  if (src == nullptr || src == this) return 0;
  if (n != 0 && borrow) {
    // Borrow a view of the source at its position; never past its end.
    int64_t count = std::clamp<int64_t>(n, 0, src->Remaining());
    Clear();
    m_ReadOnly = true;
    m_pData = count > 0 ? static_cast<uint8_t*>(src->m_pData) + src->m_Position : nullptr;
    m_Size = count;
    m_Position = count;
    src->m_Position += count;
    return count;
  }
  // Copying: this stream owns whatever it receives.
  if (!TakeOwnership()) return 0;
  if (n == 0) src->m_Position = 0;
  int64_t count = src->Remaining();
  if (n != 0) count = std::min<int64_t>(n, count);
  if (count <= 0 || count > INT32_MAX) return 0;
  int copied = Write(static_cast<const uint8_t*>(src->m_pData) + src->m_Position, static_cast<int>(count));
  src->m_Position += copied;
  return copied;
}
