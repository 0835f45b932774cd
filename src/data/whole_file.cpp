/*
 * Reads a named file whole into a memory-manager block one byte longer than the data, and writes a
 * block out as a file, both through C stdio in binary mode.
 */
#include "data/whole_file.h"

#include <climits>
#include <cstdio>

#include <sys/stat.h>

#include "core/memory_manager.h"

unsigned char* WholeFile_Read(const char* name, int* length) {
  *length = 0;
  if (name == nullptr) return nullptr;
  struct stat info {};
  // Missing names and anything that is not a regular file are refused before opening.
  if (stat(name, &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;  // folders are not files
  FILE* f = std::fopen(name, "rb");
  if (f == nullptr) return nullptr;
  unsigned char* data = nullptr;
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  // A size of INT_MAX or more is refused so that the length fits an int.
  if (size >= 0 && size < INT_MAX && std::fseek(f, 0, SEEK_SET) == 0) {
    data = static_cast<unsigned char*>(MemoryManager::Alloc(static_cast<size_t>(size) + 1, MX_TAG, true));
    // A short read frees the block and returns null.
    if (data != nullptr && std::fread(data, 1, static_cast<size_t>(size), f) != static_cast<size_t>(size)) {
      MemoryManager::Free(data);
      data = nullptr;
    }
  }
  std::fclose(f);
  // The length is set only on success, so a failure leaves it 0.
  if (data != nullptr) *length = static_cast<int>(size);
  return data;
}

bool WholeFile_Write(const char* name, const void* data, int length) {
  if (name == nullptr || length < 0 || (length > 0 && data == nullptr)) return false;
  FILE* f = std::fopen(name, "wb");
  if (f == nullptr) return false;
  const bool written = length == 0 || std::fwrite(data, 1, static_cast<size_t>(length), f) == static_cast<size_t>(length);
  // A failing fclose also fails the write, since buffered data is flushed there.
  return std::fclose(f) == 0 && written;
}
