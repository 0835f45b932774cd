#include "data/zip_unzip.h"

#include <sys/stat.h>
#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "code/builtin_result.h"
#include "core/argument_getters.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "data/load_save.h"
#include "core/safe_file_writer.h"

namespace {

constexpr size_t kMaxEntryPath = 1023;

// True when a component of the entry's name is "..", with "/" or "\\" between components: such a name
// would lead out of the destination folder.
bool LeavesTheFolder(const std::string& name) {
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    if (end - start == 2 && name.compare(start, 2, "..") == 0) return true;
    start = end + 1;
  }
  return false;
}

// True for a name that starts at a root: "/x", "\\x" or a drive such as "C:".
bool IsAbsolute(const std::string& name) {
  return !name.empty() && (name[0] == '/' || name[0] == '\\' || (name.size() >= 2 && name[1] == ':'));
}

// "<destination>/<name>", or the empty text for an entry that is refused (logged as a failed entry): an absolute name, a name
// that leads out of the destination folder, or a path longer than kMaxEntryPath (cut short it would name
// another file).
std::string EntryPath(const char* destination, const char* name) {
  std::string path = std::string(destination) + "/" + name;
  if (path.size() > kMaxEntryPath || LeavesTheFolder(name) || IsAbsolute(name)) return std::string();
  return path;
}

// Pieces in which an entry moves from the archive to its file: memory stays bounded whatever size an
// entry declares.
constexpr size_t kPiece = 64 * 1024;

enum class Extracted { kWritten, kFailed, kPastTheLimit };

// Streams the entry into the save-area file at `path`: written when exactly the declared bytes arrived and
// passed the archive's checks (CRC included) and the file replaced any old one; `*room` (what the expansion
// may still write) then drops by the entry's size. Data past `*room` stops the entry as past the limit.
// Otherwise no file is left.
Extracted ExtractEntry(zip* archive, zip_uint64_t index, zip_uint64_t size, const std::string& path,
                       zip_uint64_t* room) {
  if (path.empty()) return Extracted::kFailed;
  zip_file_t* entry = zip_fopen_index(archive, index, 0);
  if (entry == nullptr) return Extracted::kFailed;
  EnsureDirectoryIsCreated(path.c_str());
  SafeFileWriter writer;
  bool ok = writer.Begin(path.c_str());
  static thread_local unsigned char piece[kPiece];
  zip_uint64_t done = 0;
  bool past = false;
  while (ok) {
    const zip_int64_t got = zip_fread(entry, piece, sizeof piece);
    if (got < 0) ok = false;  // damaged data or a CRC that does not match
    if (got <= 0) break;
    done += static_cast<zip_uint64_t>(got);
    past = done > *room;
    ok = !past && done <= size && writer.Write(piece, static_cast<size_t>(got));
  }
  zip_fclose(entry);
  if (!ok || done != size) {
    writer.Abandon();
    return past ? Extracted::kPastTheLimit : Extracted::kFailed;
  }
  if (!writer.Commit()) return Extracted::kFailed;
  *room -= done;
  return Extracted::kWritten;
}

}  // namespace

int zipEntryGetExternalAttr(zip* archive, int index, unsigned int flags, unsigned int* out) {
  if (archive == nullptr || out == nullptr || index < 0 || index >= zip_get_num_entries(archive, 0)) return -1;
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, static_cast<zip_uint64_t>(index), flags, &system, &attributes) !=
      0)
    return -1;
  *out = attributes;
  return 0;
}

namespace {

// The sum of the sizes the entries declare (what expansion would write at most: an entry that runs longer
// than it declares is refused); an entry whose size cannot be read counts as too much.
zip_uint64_t DeclaredBytes(zip* archive, zip_int64_t count) {
  zip_uint64_t total = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0) continue;
    if ((st.valid & ZIP_STAT_SIZE) == 0 || st.size > UINT64_MAX - total) return UINT64_MAX;
    total += st.size;
  }
  return total;
}

int Unzip(const char* archive, const char* destination, int nameCount, int nameSize, char* names,
          zip_uint64_t limit) {
  if (destination == nullptr) destination = "";
  int error = 0;
  zip* za = archive != nullptr && archive[0] != 0 ? zip_open(archive, 0, &error) : nullptr;
  if (za == nullptr) {
    dbg_csol->Output("Unable to open %s for decompression\n", archive != nullptr ? archive : "");
    return 0;
  }
  const zip_int64_t count = zip_get_num_entries(za, 0);
  if (DeclaredBytes(za, count) > limit) {
    dbg_csol->Output("Unable to expand %s: it would take more than %llu bytes\n", archive,
                     static_cast<unsigned long long>(limit));
    zip_close(za);
    return 0;
  }
  // The declared sizes are only what the archive says: the bytes written are counted against the limit too.
  zip_uint64_t room = limit;
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(za, static_cast<zip_uint64_t>(i), ZIP_FL_UNCHANGED);
    if (name == nullptr) continue;
    if (names != nullptr && i < nameCount && nameSize >= 2) {
      std::snprintf(names + i * nameSize, static_cast<size_t>(nameSize - 1), "%s/%s", destination, name);
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st) != 0 || (st.valid & ZIP_STAT_SIZE) == 0 || st.size == 0) continue;
    const std::string entry = EntryPath(destination, name);
    const std::string path = entry.empty() ? entry : LoadSave::_GetSaveFileName(entry.c_str());
    const Extracted extracted = ExtractEntry(za, static_cast<zip_uint64_t>(i), st.size, path, &room);
    if (extracted == Extracted::kPastTheLimit) {
      // The entry's partial file is gone; nothing more is expanded.
      dbg_csol->Output("Unable to expand %s: it would take more than %llu bytes\n", archive,
                       static_cast<unsigned long long>(limit));
      zip_close(za);
      return 0;
    }
    if (extracted == Extracted::kFailed) {
      dbg_csol->Output("UNZIP: Failed to write compressed file entry :o\n");
      continue;
    }
    // The entry's permission bits go on the finished file, never on a half-written one.
    unsigned int attributes = 0;
    if (zipEntryGetExternalAttr(za, static_cast<int>(i), 0, &attributes) == 0) {
      const mode_t mode = (attributes >> 16) & 0x1FF;
      if (mode != 0) chmod(path.c_str(), mode);
    }
  }
  zip_close(za);
  return static_cast<int>(count);
}

}  // namespace

int Command_Unzip(const char* archive, const char* destination, int nameCount, int nameSize, char* names) {
  return Unzip(archive, destination, nameCount, nameSize, names, kMaxExpandedPackageBytes);
}

int Command_UnzipWithin(const char* archive, const char* destination, unsigned long long limit) {
  return Unzip(archive, destination, 0, 0, nullptr, limit);
}

int LoadSave::_ExpandCompressedFile(const char* destination, const char* archive, char* names, int nameSize,
                                    int nameCount) {
  return Unzip(archive, destination, nameCount, nameSize, names, kMaxExpandedPackageBytes);
}

MX_BUILTIN(F_ZipUnzip) {
  const char* archive = QJGetString(args, 0);
  const char* destination = QJGetString(args, 1);
  std::string archivePath;
  if (!LoadSave::SaveFileExists(archive) && LoadSave::BundleFileExists(archive)) {
    archivePath = LoadSave::_GetBundleFileName(archive);
  } else {
    archivePath = LoadSave::_GetSaveFileName(archive);
  }
  const std::string destinationPath = LoadSave::_GetSaveFileName(destination);
  int entries = 0;
  if (!destinationPath.empty()) entries = Command_Unzip(archivePath.c_str(), destinationPath.c_str(), 0, 0, nullptr);
  Result_SetReal(result, entries);
}
