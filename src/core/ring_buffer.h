#pragma once
// QJRingBuffer: a thread-safe byte ring for one writer and one reader (audio capture writes from its callback,
// the main thread reads). One byte always stays free, so a capacity of c holds at most c - 1 bytes.
#include <cstddef>
#include <cstdint>

class Mutex;

class QJRingBuffer {
 public:
  explicit QJRingBuffer(unsigned long capacity);
  ~QJRingBuffer();
  QJRingBuffer(const QJRingBuffer&) = delete;
  QJRingBuffer& operator=(const QJRingBuffer&) = delete;

  static void* operator new(size_t size);
  static void operator delete(void* p);

  unsigned long LengthUsed();
  unsigned long LengthFree();
  // Copies min(n, free) bytes in, wrapping at the end; returns the count.
  unsigned long Write(void const* src, unsigned long n);
  // Copies min(n, used) bytes out, wrapping at the end; returns the count.
  unsigned long Read(void* dst, unsigned long n);

 private:
  Mutex* m_pMutex;  // "QJRingBufferMutex"
  uint8_t* m_pBuffer;
  uint64_t m_Capacity;
  int32_t m_ReadIndex;
  int32_t m_WriteIndex;
};
