#include "code/vm_buffer.h"

#include "core/memory_manager.h"

VMBuffer::~VMBuffer() {
  MemoryManager::Free(handlers);
  MemoryManager::Free(indexOfWord);
}
