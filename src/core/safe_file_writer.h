#pragma once
// The one way the runtime saves a file for a game. The bytes go to a temporary file in the target's own
// folder (a rename is atomic only within one file system); every write, the flush and the close are checked
// and the file is synced before it is renamed over the target. On any failure the temporary file is
// removed, the old file stays exactly as it was, the failure is reported on the debug console with the file
// name and the system's reason, and the caller gets false.
//
// A target that is a symbolic link stays one: the save goes to the file at the end of its chain of links (the
// temporary file and the rename are in that file's folder). A chain that loops fails the save. A target in the
// save area (or a path the save whitelist holds) must stay there once links and linked folders are resolved
// (core/path_gate.h): a save that would land elsewhere fails with "keeping to the save area".
//
// A writer that is destroyed without a successful Commit abandons its temporary file.
#include <cstddef>
#include <cstdio>
#include <string>

class SafeFileWriter {
 public:
  SafeFileWriter() = default;
  ~SafeFileWriter();
  SafeFileWriter(const SafeFileWriter&) = delete;
  SafeFileWriter& operator=(const SafeFileWriter&) = delete;

  // Starts a new file that replaces `path` at Commit. A file already at the path lends its permission bits
  // to the new one; otherwise the process's default mode applies. False (reported) when the temporary file
  // cannot be made.
  bool Begin(const char* path);
  // Appends bytes. A failure is reported once and makes Commit fail.
  bool Write(const void* data, size_t size);
  // Appends what is left of an open stream, in fixed-size pieces (a read error fails the save).
  bool CopyFrom(std::FILE* source);
  // The temporary file's stream, for writers that format straight into it; errors on it fail Commit.
  std::FILE* stream() const { return file_; }
  bool active() const { return file_ != nullptr; }

  // Flushes, syncs and closes the temporary file and renames it over the target: true when the new file is
  // in place. On failure nothing of the save remains.
  bool Commit();
  // Drops the save: the temporary file is removed and the target left alone.
  void Abandon();

  // The whole save in one call: Begin, Write, Commit.
  static bool Save(const char* path, const void* data, size_t size);

 private:
  // Reports the failure of `what` with errno's reason, once per save.
  void Fail(const char* what, int error);

  std::string target_;       // the path the caller named (reports give it)
  std::string destination_;  // the file the rename replaces: the target with its links followed
  std::string temporary_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
};
