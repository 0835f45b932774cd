// Saving a buffer's used range as a file in the save area and loading a file (or part of it) into a buffer.
#include <cstring>

#include "core/memory_manager.h"
#include "data/buffer.h"
#include "data/load_save.h"

bool IBuffer::Save(const char* name, int offset, int size) {
  int start = 0;
  int length = 0;
  UsedRange(offset, size, &start, &length);
  return LoadSave::WriteFile(name, m_pData != nullptr ? m_pData + start : nullptr, length, nullptr);
}

int IBuffer::Load(const char* name, int srcOffset, int srcSize, int destOffset) {
  if (name == nullptr || std::strncmp(name, "http://", 7) == 0 || std::strncmp(name, "https://", 8) == 0)
    return 0;
  int length = 0;
  char* data = LoadSave::SaveFileExists(name) ? LoadSave::ReadSaveFile(name, &length)
                                              : LoadSave::ReadBundleFile(name, &length);
  if (data == nullptr) return 0;
  CopyMemoryToBuffer(this, reinterpret_cast<unsigned char*>(data), length, srcOffset, srcSize, destOffset,
                     m_Type == eBuffer_Grow || m_Size == 0, m_Type == eBuffer_Wrap, false);
  MemoryManager::Free(data);
  return 1;
}
