// The copy rule that moves a block of memory into a buffer (or another block), with growth of the
// destination and circular reading and writing, and the buffer-to-buffer copy built on it.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "data/buffer.h"

namespace {

// The source part of a copy after clamping: where it starts, how many bytes, and whether it is read
// circularly.
struct SourcePlan {
  int start;
  int count;
  bool circular;
};

// False when there is nothing to copy from.
bool PlanSource(const unsigned char* src, int srcLength, int srcOffset, int count, bool wrapSrc,
                SourcePlan* plan) {
  if (src == nullptr || srcLength <= 0) return false;
  if (count < 0) count = srcLength;
  if (wrapSrc) {
    plan->start = IBuffer::Wrapped(srcOffset, srcLength);
    plan->count = count;
    plan->circular = static_cast<int64_t>(plan->start) + count > srcLength;
  } else {
    plan->start = std::clamp(srcOffset, 0, srcLength - 1);
    plan->count = std::min(count, srcLength - plan->start);
    plan->circular = false;
  }
  return true;
}

// Copies the planned source into a destination block of `destLength` bytes from `destStart`, in pieces
// when either side is circular; `onPiece(end)` sees the end of each piece. Returns the destination offset
// after the last byte, or -1 when the destination has no room at all.
template <typename OnPiece>
int CopyPieces(unsigned char* dest, int destLength, const unsigned char* src, int srcLength, SourcePlan plan,
               int destStart, bool wrapDest, OnPiece onPiece) {
  if (dest == nullptr || destLength <= 0) return -1;
  int d = destStart;
  int count = plan.count;
  bool circular = plan.circular;
  if (wrapDest) {
    d = IBuffer::Wrapped(d, destLength);
    circular = circular || static_cast<int64_t>(d) + count > destLength;
  } else {
    if (d >= destLength) return -1;
    count = std::min(count, destLength - d);
  }
  if (!circular) {
    if (count > 0) std::memmove(dest + d, src + plan.start, static_cast<size_t>(count));
    onPiece(static_cast<int64_t>(d) + count);
    return d + count;
  }
  int s = plan.start;
  for (int left = count; left > 0;) {
    const int piece = std::min({left, destLength - d, srcLength - s});
    std::memmove(dest + d, src + s, static_cast<size_t>(piece));
    onPiece(static_cast<int64_t>(d) + piece);
    left -= piece;
    s = (s + piece) % srcLength;
    d += piece;
    if (wrapDest) d %= destLength;
  }
  return d;
}

}  // namespace

int IBuffer::CopyMemoryToBuffer(IBuffer* dest, const unsigned char* src, int srcLength, int srcOffset, int count,
                                int destOffset, bool grow, bool wrapDest, bool wrapSrc) {
  SourcePlan plan;
  if (dest == nullptr || !PlanSource(src, srcLength, srcOffset, count, wrapSrc, &plan)) return -1;
  const int destStart = std::max(destOffset, 0);
  if (grow) {
    const int64_t end = static_cast<int64_t>(destStart) + plan.count;
    if (dest->m_Size < end && (end > INT32_MAX || dest->Resize(static_cast<int>(end)) != end)) return -1;
    wrapDest = false;  // the destination now holds the whole copy
  }
  return CopyPieces(dest->m_pData, dest->m_Size, src, srcLength, plan, destStart, wrapDest,
                    [dest](int64_t end) { dest->MarkUsed(end); });
}

int IBuffer::CopyMemoryToMemory(unsigned char* dest, int destLength, const unsigned char* src, int srcLength,
                                int srcOffset, int count, int destOffset, bool wrapDest, bool wrapSrc) {
  SourcePlan plan;
  if (!PlanSource(src, srcLength, srcOffset, count, wrapSrc, &plan)) return -1;
  return CopyPieces(dest, destLength, src, srcLength, plan, std::max(destOffset, 0), wrapDest, [](int64_t) {});
}

void IBuffer::Copy(int srcOffset, int size, IBuffer* dest, int destOffset) {
  if (dest == nullptr || dest == this) return;  // a growing destination would free its own source
  CopyMemoryToBuffer(dest, m_pData, m_Size, srcOffset, size, destOffset,
                     dest->m_Type == eBuffer_Grow || dest->m_Size == 0, dest->m_Type == eBuffer_Wrap,
                     m_Type == eBuffer_Wrap);
}
