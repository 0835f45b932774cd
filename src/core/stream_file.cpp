// CStream and files: loading from the save or bundle area, saving the written bytes to a path.
#include <cstdio>
#include <cstring>

#include "core/memory_manager.h"
#include "core/safe_file_writer.h"
#include "core/stream.h"
#include "data/load_save.h"

void CStream::LoadFromFile(char const* name, int skip) {
  Clear();
  m_ReadOnly = false;
  m_pData = nullptr;
  m_Size = 0;
  if (name == nullptr) return;
  int length = 0;
  char* file = nullptr;
  if (LoadSave::SaveFileExists(name)) {
    file = LoadSave::ReadSaveFile(name, &length);
  } else if (LoadSave::BundleFileExists(name)) {
    file = LoadSave::ReadBundleFile(name, &length);
  }
  if (file == nullptr) return;
  // A skip outside the file (negative, or past its end) leaves the stream empty.
  if (skip >= 0 && skip < length) {
    size_t count = static_cast<size_t>(length - skip);
    m_pData = MemoryManager::Alloc(count, MX_TAG, false);
    if (m_pData != nullptr) {
      std::memcpy(m_pData, file + skip, count);
      m_Size = static_cast<int64_t>(count);
    }
  }
  MemoryManager::Free(file);
}

void CStream::SaveToFile(char const* path) {
  if (m_pData == nullptr || path == nullptr) return;
  const int64_t count = m_Position < 0 ? 0 : (m_Position > m_Size ? m_Size : m_Position);
  SafeFileWriter::Save(path, m_pData, static_cast<size_t>(count));
}
