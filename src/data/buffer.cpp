// The buffer object: construction, alignment, ranges, seeking, resizing and the text operations.
#include "data/buffer.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "code/error.h"
#include "core/memory_manager.h"
#include "data/buffer_element.h"

namespace {

// The first address inside `block` that is a multiple of `alignment`.
uint8_t* AlignedStart(void* block, int alignment) {
  // Rounds the address up to the next multiple of the alignment, e.g. 0x1003 with 8 gives 0x1008.
  // The mask is only correct for a power of two, and the block needs alignment-1 spare bytes,
  // which the extra alignment added to each allocation provides.
  const uintptr_t p = reinterpret_cast<uintptr_t>(block);
  const uintptr_t a = static_cast<uintptr_t>(alignment);
  return reinterpret_cast<uint8_t*>((p + a - 1) & ~(a - 1));
}

// The mask keeps the request within 0..511, so the result is at most 512; 513 masks to 1 and gives
// alignment 1.
int RequestedAlignment(int alignment) { return IBuffer::GetPOW2Alignment(alignment & 0x1FF); }

}  // namespace

void* IBuffer::operator new(size_t size) { return MemoryManager::Alloc(size, MX_TAG, true); }
void IBuffer::operator delete(void* p) { MemoryManager::Free(p); }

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
      m_InUseCount(0) {
  m_Value.v64 = 0;
  m_Value.flags = 0;
  // The scratch value starts undefined, so the destructor's FREE_RValue has nothing to release
  // unless a text operation left something there.
  m_Value.kind = VALUE_UNDEFINED;
}

IBuffer::IBuffer(int size, eBuffer_Format format, int alignment) : IBuffer() {
  if (size < 0) size = 0;
  m_Type = format;
  m_Alignment = RequestedAlignment(alignment);
  // Computed in 64 bits so that a size near INT32_MAX plus the alignment cannot overflow.
  m_AllocSize = static_cast<int64_t>(size) + m_Alignment;
  m_pMemory = MemoryManager::Alloc(static_cast<size_t>(m_AllocSize), MX_TAG, true);
  if (m_pMemory == nullptr) {
    m_AllocSize = 0;
    m_AllocFailed = true;
    return;
  }
  // The usable data starts inside the block at the first aligned address, so up to alignment-1
  // bytes before it go unused.
  m_pData = AlignedStart(m_pMemory, m_Alignment);
  m_Size = size;
  m_UsedSize = size;
}

IBuffer::IBuffer(void* data, int size, eBuffer_Format format, int alignment, bool owns) : IBuffer() {
  if (size < 0 || data == nullptr) size = 0;
  m_pMemory = data;
  m_bOwnsMemory = owns;
  m_AllocSize = size;
  // Wrapped memory is used at its own address; the recorded alignment is not applied to it.
  m_pData = static_cast<uint8_t*>(data);
  m_Size = size;
  m_UsedSize = size;
  m_Type = format;
  m_Alignment = RequestedAlignment(alignment);
}

IBuffer::~IBuffer() {
  if (m_bOwnsMemory) MemoryManager::Free(m_pMemory);
  FREE_RValue(&m_Value);
}

Buffer_Standard::~Buffer_Standard() = default;

int IBuffer::GetPOW2Alignment(int alignment) {
  if (alignment < 2) return 1;
  // Returns the smallest power of two not below the request: 3 gives 4 and 100 gives 128.
  for (int p = 2; p <= 512; p <<= 1)
    if (alignment <= p) return p;
  return 1024;
}

int IBuffer::SizeOf(eBuffer_Type type) {
  // Index 0 is unused; a string has no fixed size, so it reports 0.
  static const int kSizes[] = {0, 1, 1, 2, 2, 4, 4, 2, 4, 8, 1, 0, 8};
  return (type >= 1 && type <= 12) ? kSizes[type] : 0;
}

void IBuffer::WrapPosition() { WrapPositionFrom(m_Position); }

void IBuffer::WrapPositionFrom(int64_t p) {
  if (m_Type != eBuffer_Wrap || m_Size <= 0) {
    m_Position = static_cast<int32_t>(std::clamp<int64_t>(p, 0, INT32_MAX));
    return;
  }
  // m_AlignmentOffset records how far the stream position is ahead of the position on the
  // alignment grid, so that alignment continues across laps. For size 10, alignment 4 and p = -3:
  // one lap, step 2, the offset becomes 2 and p becomes 7; (7 + 2) mod 4 equals -3 mod 4, which is
  // 1.
  if (p < 0) {
    // Each size added moves the alignment grid back by size mod alignment.
    const int64_t laps = (-p + m_Size - 1) / m_Size;
    const int64_t step = (m_Alignment - m_Size % m_Alignment) % m_Alignment;
    m_AlignmentOffset = static_cast<int32_t>((m_AlignmentOffset + (laps % m_Alignment) * step) % m_Alignment);
    p += laps * m_Size;
  }
  // For size 10, alignment 4 and p = 13: one lap adds 10 mod 4, which is 2, to the offset and p
  // becomes 3, keeping (3 + 2) mod 4 equal to 13 mod 4.
  if (p >= m_Size) {
    // Each size subtracted moves the alignment grid forward by size mod alignment.
    const int64_t laps = p / m_Size;
    m_AlignmentOffset =
        static_cast<int32_t>((m_AlignmentOffset + (laps % m_Alignment) * (m_Size % m_Alignment)) % m_Alignment);
    p -= laps * m_Size;
  }
  m_Position = static_cast<int32_t>(p);
}

void IBuffer::Align() {
  if (m_Alignment > 1) {
    const int64_t stream = static_cast<int64_t>(m_Position) + m_AlignmentOffset;
    // Position 5 with offset 0 and alignment 4 has rest 1, so the position moves on to 8.
    const int64_t rest = stream % m_Alignment;
    if (rest != 0) {
      WrapPositionFrom(m_Position + (m_Alignment - rest));
      return;
    }
  }
  WrapPosition();
}

void IBuffer::MarkUsed(int64_t end) {
  if (end > m_UsedSize) m_UsedSize = static_cast<int32_t>(std::min<int64_t>(end, m_Size));
}

void IBuffer::UsedRange(int offset, int size, int* start, int* length) const {
  *start = 0;
  *length = 0;
  if (m_UsedSize <= 0) return;
  *start = std::clamp(offset, 0, m_UsedSize - 1);
  const int room = m_UsedSize - *start;
  *length = (size < 0) ? room : std::min(size, room);
}

void IBuffer::SizedRange(int offset, int size, int* start, int* length) const {
  *start = 0;
  *length = 0;
  if (m_Size <= 0) return;
  *start = std::clamp(offset, 0, m_Size - 1);
  const int room = m_Size - *start;
  *length = (size < 0) ? room : std::min(size, room);
}

int IBuffer::Seek(eBuffer_Seek base, int offset) {
  switch (base) {
    case eBuffer_Start:
      // A start seek is not capped at the size; only negative offsets are raised to 0.
      m_Position = std::max(offset, 0);
      m_AlignmentOffset = 0;
      break;
    case eBuffer_Relative:
      WrapPositionFrom(static_cast<int64_t>(m_Position) + offset);
      break;
    case eBuffer_End:
      // The offset counts back from the end and is clamped into 0..size: with size 10, offset 3
      // gives 7 and offset 20 gives 0.
      m_Position = m_Size - std::min(std::max(offset, 0), m_Size);
      m_AlignmentOffset = 0;
      break;
    default:
      break;
  }
  return m_Position;
}

int IBuffer::Resize(int size) {
  if (size < 0) return m_Size;
  // A sound may be playing straight from this memory: moving it is refused, as deleting is.
  if (m_InUseCount > 0) {
    QJError("Cannot resize buffer, it's in use by %d others", m_InUseCount);
    return m_Size;
  }
  const int64_t allocSize = static_cast<int64_t>(size) + m_Alignment;
  // The new block is zeroed, so any bytes gained by growing read as 0.
  void* block = MemoryManager::Alloc(static_cast<size_t>(allocSize), MX_TAG, true);
  if (block == nullptr) return m_Size;
  uint8_t* data = AlignedStart(block, m_Alignment);
  const int keep = std::min(m_Size, size);
  if (keep > 0 && m_pData != nullptr) std::memcpy(data, m_pData, static_cast<size_t>(keep));
  // Memory the buffer does not own is left to its owner; from here on the buffer owns its new
  // block.
  if (m_bOwnsMemory) MemoryManager::Free(m_pMemory);
  m_pMemory = block;
  m_bOwnsMemory = true;
  m_AllocSize = allocSize;
  m_pData = data;
  m_Size = size;
  // For size 100 with 40 used, the position at 60 and a resize to 50: the position resets to 0 and
  // the used size stays at 40.
  if (m_Position >= size) {
    m_Position = 0;
    m_AlignmentOffset = 0;
  }
  m_UsedSize = std::min(size, std::max(m_UsedSize, m_Position));
  return m_Size;
}

int IBuffer::Write(char const* text) {
  static const char kMissing[] = "\x04";
  // Null text is written as the one-character kMissing text; the scratch value is released right
  // after the write.
  QJCreateString(&m_Value, text != nullptr ? text : kMissing);
  const int code = Write(eBuffer_String, &m_Value);
  FREE_RValue(&m_Value);
  return code;
}

char* IBuffer::ReadString() {
  Read(eBuffer_String, &m_Value);
  char* copy = nullptr;
  // The copy is taken before FREE_RValue clears the scratch value; a read that gives no string
  // returns null.
  if (KindOf(&m_Value) == VALUE_STRING && m_Value.pRefString != nullptr)
    copy = QJStrDup(m_Value.pRefString->get() != nullptr ? m_Value.pRefString->get() : "");
  FREE_RValue(&m_Value);
  return copy;
}
