// Untyped access of the buffer object: the byte-array write and the raw reads and writes used by files,
// packets and saved states.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "data/buffer.h"

namespace {

// elementSize * count, or 0 when it is not a positive size the buffer's 32-bit fields can hold.
int RawLength(int elementSize, int count) {
  const int64_t n = static_cast<int64_t>(elementSize) * count;
  return (n <= 0 || n > INT32_MAX) ? 0 : static_cast<int>(n);
}

// Walks n bytes of a wrap buffer of `size` bytes from `position` (brought into 0..size-1) in contiguous
// pieces, calling piece(at, done, length) for each; returns the position after the last byte: the plain end
// when the bytes fit before the end, else taken modulo the size.
template <typename Piece>
int WrapPieces(int position, int size, int n, Piece piece) {
  const int start = IBuffer::Wrapped(position, size);
  int at = start;
  for (int done = 0; done < n;) {
    const int length = std::min(n - done, size - at);
    piece(at, done, length);
    done += length;
    at += length;
    if (at == size && done < n) at = 0;
  }
  return (at == size && n > size - start) ? 0 : at;
}

}  // namespace

int IBuffer::WriteArray(eBuffer_Type type, const unsigned char* bytes, int count) {
  if (type != eBuffer_U8) return -4;
  if (count < 0 || (count > 0 && bytes == nullptr)) return -2;
  const int64_t end = static_cast<int64_t>(m_Position) + count;
  if (m_Type == eBuffer_Grow) {
    if (end >= m_Size) {
      const int64_t grown = std::max<int64_t>(2 * static_cast<int64_t>(m_Size), end);
      if (grown > INT32_MAX || Resize(static_cast<int>(grown)) != grown) return -2;
    }
  } else if (end > m_Size) {
    return -2;
  }
  if (count > 0) std::memcpy(m_pData + m_Position, bytes, static_cast<size_t>(count));
  m_Position = static_cast<int32_t>(end);
  MarkUsed(end);
  return 0;
}

int IBuffer::Write(const void* bytes, int elementSize, int count) {
  int n = RawLength(elementSize, count);
  if (bytes == nullptr || n == 0) return 0;
  const unsigned char* src = static_cast<const unsigned char*>(bytes);
  if (m_Type == eBuffer_Grow) {
    const int start = std::max(m_Position, 0);
    const int64_t end = static_cast<int64_t>(start) + n;
    if (end > m_Size && (end > INT32_MAX || Resize(static_cast<int>(end)) != end)) return 0;
    std::memcpy(m_pData + start, src, static_cast<size_t>(n));
    m_Position = static_cast<int32_t>(end);
    MarkUsed(end);
    return n;
  }
  if (m_Size <= 0) return 0;
  if (m_Type == eBuffer_Wrap) {
    m_Position = WrapPieces(m_Position, m_Size, n, [&](int at, int done, int length) {
      std::memcpy(m_pData + at, src + done, static_cast<size_t>(length));
      MarkUsed(static_cast<int64_t>(at) + length);
    });
    return n;
  }
  const int start = std::max(m_Position, 0);
  if (start >= m_Size) return 0;
  n = std::min(n, m_Size - start);
  std::memcpy(m_pData + start, src, static_cast<size_t>(n));
  m_Position = start + n;
  MarkUsed(m_Position);
  return n;
}

int IBuffer::Read(void* destination, int elementSize, int count) {
  int n = RawLength(elementSize, count);
  if (destination == nullptr || n == 0 || m_Size <= 0) return 0;
  unsigned char* dst = static_cast<unsigned char*>(destination);
  if (m_Type == eBuffer_Wrap) {
    m_Position = WrapPieces(m_Position, m_Size, n, [&](int at, int done, int length) {
      std::memcpy(dst + done, m_pData + at, static_cast<size_t>(length));
    });
    return n;
  }
  const int start = std::max(m_Position, 0);
  if (start >= m_Size) return 0;
  n = std::min(n, m_Size - start);
  std::memcpy(dst, m_pData + start, static_cast<size_t>(n));
  m_Position = start + n;
  return n;
}
