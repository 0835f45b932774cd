// Whole-file reads and writes, existence tests and removal in the two file areas.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/console.h"
#include "core/file_support.h"
#include "core/file_roots.h"
#include "core/memory_manager.h"
#include "core/path_gate.h"
#include "core/safe_file_writer.h"
#include "data/load_save.h"

namespace {

// Stdio reads go through a buffer of this size.
constexpr size_t kReadBufferSize = 32 * 1024;

bool IsRegularFile(const char* path) {
  struct stat st;
  return path != nullptr && path[0] != '\0' && stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// A name taken literally (relative names from the process directory) may be read only where the gate lets
// reads go: the bundle, the save area and the whitelisted paths.
bool LiteralReadable(const char* name) {
  if (!IsRegularFile(name)) return false;
  std::string path = name;
  if (path[0] != '/') {
    char* cwd = GetCurrentDir();
    if (cwd == nullptr) return false;
    path = std::string(cwd) + "/" + path;
    MemoryManager::Free(cwd);
  }
  return PathGate_MayRead(path);
}

void ReportReadFailure(const char* path, int error) {
  std::fprintf(stderr, "_ReadFile : %s : %s\n", path, std::strerror(error));
  dbg_csol->Output("filename is %s\n", path);
}

}  // namespace

void EnsureDirectoryIsCreated(const char* path) {
  if (path == nullptr) return;
  const char* cut = std::strrchr(path, '\\');
  if (cut == nullptr) cut = std::strrchr(path, '/');
  if (cut == nullptr || cut == path) return;
  const std::string folder(path, static_cast<size_t>(cut - path));
  // Folders are made only where the gate lets a folder be made (the save area and the folders the save
  // whitelist holds), whatever road the path came by: never through a linked folder out of the area, never
  // the missing folder of a file the player chose, never beside a whitelisted file.
  if (!PathGate_MayMakeFolder(folder)) return;
  ForceDirectories(folder.c_str());
}

char* LoadSave::_ReadFile(const char* path, int* length) {
  if (length != nullptr) *length = 0;
  if (path == nullptr) path = "";
  // The file is opened without waiting and only a regular file is read: folders open on this platform but
  // are not files, and a named pipe or a device put in an area (where anyone may put files) would hold the
  // read until a writer comes, or never end it.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    ReportReadFailure(path, errno);
    return nullptr;
  }
  struct stat st;
  const bool stated = fstat(fd, &st) == 0;
  if (!stated || !S_ISREG(st.st_mode)) {
    const int error = !stated ? errno : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    close(fd);
    ReportReadFailure(path, error);
    return nullptr;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);  // a regular file: reads may wait as usual
  FILE* f = fdopen(fd, "rb");
  if (f == nullptr) {
    const int error = errno;
    close(fd);
    ReportReadFailure(path, error);
    return nullptr;
  }
  std::setvbuf(f, nullptr, _IOFBF, kReadBufferSize);
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  if (size < 0 || size >= INT_MAX || std::fseek(f, 0, SEEK_SET) != 0) {
    std::fclose(f);
    ReportReadFailure(path, size >= INT_MAX ? EFBIG : EIO);
    return nullptr;
  }
  char* data = static_cast<char*>(MemoryManager::Alloc(static_cast<size_t>(size) + 1, MX_TAG, true));
  if (data == nullptr) {
    std::fclose(f);
    return nullptr;
  }
  size_t done = 0;
  while (done < static_cast<size_t>(size)) {
    size_t n = std::fread(data + done, 1, static_cast<size_t>(size) - done, f);
    if (n < static_cast<size_t>(size) - done) std::printf("read underflow detected\n");
    if (n == 0) break;
    done += n;
  }
  data[size] = '\0';
  std::fclose(f);
  if (length != nullptr) *length = static_cast<int>(size);
  return data;
}

char* LoadSave::ReadSaveFile(const char* name, int* length) {
  return _ReadFile(_GetSaveFileName(name).c_str(), length);
}

char* LoadSave::ReadBundleFile(const char* name, int* length) {
  if (LiteralReadable(name)) return _ReadFile(name, length);
  return _ReadFile(_GetBundleFileName(name).c_str(), length);
}

bool LoadSave::_WriteFile(const char* path, const void* data, int length) {
  SafeFileWriter writer;
  if (!writer.Begin(path)) {
    std::perror("_WriteFile");
    return false;
  }
  const size_t total = (data != nullptr && length > 0) ? static_cast<size_t>(length) : 0;
  return writer.Write(data, total) && writer.Commit();
}

bool LoadSave::WriteFile(const char* name, const void* data, int length, ASYNC_SAVE_LOAD_REQ_CONTEXT*) {
  const std::string path = _GetSaveFileName(name);
  if (path.empty()) {
    dbg_csol->Output("Unable to save %s: the name leads outside the save area\n", name != nullptr ? name : "");
    errno = ENOENT;
    std::perror("_WriteFile");
    return false;
  }
  EnsureDirectoryIsCreated(path.c_str());
  return _WriteFile(path.c_str(), data, length);
}

bool LoadSave::_FileExists(const char* path) { return IsRegularFile(path); }
bool LoadSave::SaveFileExists(const char* name) { return IsRegularFile(_GetSaveFileName(name).c_str()); }
bool LoadSave::BundleFileExists(const char* name) { return IsRegularFile(_GetBundleFileName(name).c_str()); }

long long LoadSave::_GetSize(const char* path) {
  struct stat st;
  if (!IsRegularFile(path) || stat(path, &st) != 0) return -1;
  return static_cast<long long>(st.st_size);
}

bool LoadSave::RemoveSaveFile(const char* name) {
  const std::string path = _GetSaveFileName(name);
  return !path.empty() && unlink(path.c_str()) == 0;  // files only, never a folder
}

void LoadSave::SetUp(IniFile*) {}
void LoadSave::SaveData(const char*, int) {}
char* LoadSave::LoadData(int*) { return nullptr; }
