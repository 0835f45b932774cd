// Filling a range of a buffer with a repeated element: aligned elements (or elements at a stride) with
// the gaps between them optionally zeroed.
#include <algorithm>
#include <cstdint>

#include "data/buffer.h"
#include "data/buffer_element.h"

void IBuffer::Fill(int offset, int size, eBuffer_Type type, RValue* value, int stride, bool zeroGaps) {
  if (m_Size <= 0 || type == eBuffer_F16 || type < eBuffer_U8 || type > eBuffer_Text) return;
  unsigned char stage[BUFFER_ELEMENT_STAGE];
  const unsigned char* bytes = nullptr;
  const int count = BufferElementBytes(type, value, stage, &bytes, true);
  if (count < 0) return;

  if (size < 0) size = m_Size;
  const bool wrap = m_Type == eBuffer_Wrap;
  if (wrap) {
    offset = Wrapped(offset, m_Size);
  } else {
    if (offset < 0 || offset >= m_Size) return;
    size = std::min(size, m_Size - offset);
  }
  const bool hasStride = stride > 0;
  const int m = (hasStride && stride < count) ? stride : count;

  // Byte `i` of the range (wrapping at the end of a wrap buffer; the range of the other kinds lies inside).
  auto at = [&](int64_t i) -> uint8_t& { return m_pData[Wrapped(offset + i, m_Size)]; };
  auto gap = [&](int64_t from, int64_t to) {
    if (from >= to) return;
    if (zeroGaps)
      for (int64_t i = from; i < to; ++i) at(i) = 0;
    MarkUsed(offset + to);
  };
  // The first stream position at or after `i` (relative to the offset) that is a multiple of the alignment.
  auto nextAligned = [&](int64_t i) {
    const int64_t p = offset + i;
    return ((p + m_Alignment - 1) / m_Alignment) * m_Alignment - offset;
  };

  int64_t c = 0;
  if (!hasStride && offset % m_Alignment != 0) {
    c = std::min<int64_t>(nextAligned(0), size);
    gap(0, c);
  }
  while (c < size) {
    if (m == 0 || c + m > size) {
      gap(c, size);  // no room for a whole element (or nothing to repeat): the fill ends here
      break;
    }
    for (int i = 0; i < m; ++i) at(c + i) = bytes[i];
    MarkUsed(offset + c + m);
    const int64_t end = c + m;
    const int64_t next = std::min<int64_t>(hasStride ? c + stride : nextAligned(end), size);
    gap(end, next);
    c = next;
  }
}
