// Saving a buffer's used range as a file and loading a file (or part of it) into a buffer.
#include <cstring>

#include "core/memory_manager.h"
#include "data/buffer.h"
#include "data/whole_file.h"

bool IBuffer::Save(const char* name, int offset, int size) {
  int start = 0;
  int length = 0;
  UsedRange(offset, size, &start, &length);
  return WholeFile_Write(name, m_pData != nullptr ? m_pData + start : nullptr, length);
}

int IBuffer::Load(const char* name, int srcOffset, int srcSize, int destOffset) {
  if (name == nullptr || std::strncmp(name, "http://", 7) == 0 || std::strncmp(name, "https://", 8) == 0) return 0;
  int length = 0;
  unsigned char* data = WholeFile_Read(name, &length);
  if (data == nullptr) return 0;
  CopyMemoryToBuffer(this, data, length, srcOffset, srcSize, destOffset, m_Type == eBuffer_Grow || m_Size == 0,
                     m_Type == eBuffer_Wrap, false);
  MemoryManager::Free(data);
  return 1;
}
