#pragma once
// VMBuffer: the bytecode of one code block (or a statement table of the debug information).
#include <cstddef>
#include <cstdint>

#include "core/memory_manager.h"

class VMBuffer {
 public:
  VMBuffer() = default;
  // Frees the handler and word-index tables; the code itself belongs to the file image.
  virtual ~VMBuffer();
  VMBuffer(const VMBuffer&) = delete;
  VMBuffer& operator=(const VMBuffer&) = delete;
  static void* operator new(size_t size) { return MemoryManager::Alloc(size, MX_TAG, true); }
  static void operator delete(void* p) { MemoryManager::Free(p); }

  int32_t size = 0;           // code length in bytes
  uint32_t localsCount = 0;   // local variable slots of the code
  uint32_t argumentWord = 0;  // argument count in bits 0-12, code flags in bits 13-15
  uint8_t* start = nullptr;   // first instruction word
  void** handlers = nullptr;  // built on first run
  int32_t* indexOfWord = nullptr;
};
