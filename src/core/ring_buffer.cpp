// The byte ring: lengths are measured in one locked section and the copy made in a second, so the writer and
// the reader never hold the lock while the other copies.
#include "core/ring_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/memory_manager.h"
#include "core/mutex.h"

// Ring objects come from the memory manager, as do their mutex and byte block.
void* QJRingBuffer::operator new(size_t size) { return MemoryManager::Alloc(size, MX_TAG, true); }
void QJRingBuffer::operator delete(void* p) { MemoryManager::Free(p); }

// A refused byte block leaves capacity 0, and every length, read and write then answers 0.
QJRingBuffer::QJRingBuffer(unsigned long capacity)
    : m_pMutex(nullptr), m_pBuffer(nullptr), m_Capacity(0), m_ReadIndex(0), m_WriteIndex(0) {
  void* storage = MemoryManager::Alloc(sizeof(Mutex), MX_TAG, true);
  // The mutex is placement-constructed in memory-manager storage, so the destructor calls ~Mutex
  // explicitly before freeing that storage.
  if (storage != nullptr) m_pMutex = new (storage) Mutex("QJRingBufferMutex");
  // The indices are 32-bit: larger capacities are not served.
  if (capacity > 0 && capacity <= INT32_MAX) {
    m_pBuffer = static_cast<uint8_t*>(MemoryManager::Alloc(capacity, MX_TAG, true));
    if (m_pBuffer != nullptr) m_Capacity = capacity;
  }
}

QJRingBuffer::~QJRingBuffer() {
  if (m_pBuffer != nullptr) MemoryManager::Free(m_pBuffer);
  if (m_pMutex != nullptr) {
    m_pMutex->~Mutex();
    MemoryManager::Free(m_pMutex);
  }
}

unsigned long QJRingBuffer::LengthUsed() {
  if (m_Capacity == 0) return 0;
  MutexLock lock(m_pMutex);
  // One byte always stays unused so that equal indices mean empty: with capacity 8, read index 2
  // and write index 7, used is (8+7-2)%8 = 5 and free is (8+2-7-1)%8 = 2.
  return static_cast<unsigned long>((m_Capacity + m_WriteIndex - m_ReadIndex) % m_Capacity);
}

unsigned long QJRingBuffer::LengthFree() {
  if (m_Capacity == 0) return 0;
  MutexLock lock(m_pMutex);
  return static_cast<unsigned long>((m_Capacity + m_ReadIndex - m_WriteIndex - 1) % m_Capacity);
}

unsigned long QJRingBuffer::Write(void const* src, unsigned long n) {
  if (src == nullptr || m_Capacity == 0) return 0;
  // The room is measured under LengthFree's own lock; the copy then runs under a second one.
  unsigned long count = std::min(n, LengthFree());
  if (count == 0) return 0;
  MutexLock lock(m_pMutex);
  // The copy is split at the end of the block: capacity 8, write index 6 and count 5 copy 2 bytes
  // to slots 6–7 and 3 bytes to slots 0–2, leaving the write index at 3.
  uint64_t first = std::min<uint64_t>(count, m_Capacity - m_WriteIndex);
  std::memcpy(m_pBuffer + m_WriteIndex, src, first);
  std::memcpy(m_pBuffer, static_cast<uint8_t const*>(src) + first, count - first);
  m_WriteIndex = static_cast<int32_t>((m_WriteIndex + count) % m_Capacity);
  return count;
}

unsigned long QJRingBuffer::Read(void* dst, unsigned long n) {
  if (dst == nullptr || m_Capacity == 0) return 0;
  unsigned long count = std::min(n, LengthUsed());
  if (count == 0) return 0;
  MutexLock lock(m_pMutex);
  // This is the same split as in Write; a count that does not reach the end of the block copies 0
  // bytes in the second memcpy.
  uint64_t first = std::min<uint64_t>(count, m_Capacity - m_ReadIndex);
  std::memcpy(dst, m_pBuffer + m_ReadIndex, first);
  std::memcpy(static_cast<uint8_t*>(dst) + first, m_pBuffer, count - first);
  m_ReadIndex = static_cast<int32_t>((m_ReadIndex + count) % m_Capacity);
  return count;
}
