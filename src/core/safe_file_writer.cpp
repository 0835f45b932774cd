#include "core/safe_file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

#include "core/console.h"
#include "core/path_gate.h"

namespace {

// Bytes of the target's file name kept in the temporary name, so that it stays well inside the system's
// limit on one name.
constexpr size_t kNameStemLength = 64;
// Pieces in which CopyFrom moves a stream.
constexpr size_t kCopyPiece = 64 * 1024;
// Attempts at a free temporary name before giving up.
constexpr int kNameAttempts = 16;

std::atomic<unsigned> g_saveCounter{0};

// "<folder>/.<stem>.<pid>.<n>.tmp" beside the target: hidden, and unique per process and save.
std::string TemporaryName(const std::string& target) {
  const size_t cut = target.rfind('/');
  const std::string folder = cut == std::string::npos ? std::string() : target.substr(0, cut + 1);
  std::string stem = cut == std::string::npos ? target : target.substr(cut + 1);
  if (stem.size() > kNameStemLength) stem.resize(kNameStemLength);
  return folder + "." + stem + "." + std::to_string(getpid()) + "." + std::to_string(g_saveCounter++) + ".tmp";
}

// Links followed before giving up, as the system does when it opens a path.
constexpr int kMaxLinks = 40;

// The file a save to `path` must replace: the path itself, or where its chain of symbolic links ends (a link
// names its target relative to its own folder), so that the link stays a link and its target gets the new
// bytes. False (errno set) for a chain that loops or cannot be read.
bool FollowLinks(const std::string& path, std::string* out) {
  std::string at = path;
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    struct stat st;
    if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *out = at;
      return true;
    }
    std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 0) + 256, '\0');
    const ssize_t n = readlink(at.c_str(), target.data(), target.size());
    if (n < 0) return false;
    if (static_cast<size_t>(n) >= target.size()) {  // the link changed while it was read
      errno = ENAMETOOLONG;
      return false;
    }
    target.resize(static_cast<size_t>(n));
    const size_t cut = at.rfind('/');
    at = target[0] == '/' || cut == std::string::npos ? target : at.substr(0, cut + 1) + target;
  }
  errno = ELOOP;
  return false;
}

}  // namespace

SafeFileWriter::~SafeFileWriter() { Abandon(); }

void SafeFileWriter::Fail(const char* what, int error) {
  if (failed_) return;
  failed_ = true;
  dbg_csol->Output("Unable to save %s: %s failed: %s\n", target_.c_str(), what, std::strerror(error));
  errno = error;  // the caller may still report the reason itself
}

bool SafeFileWriter::Begin(const char* path) {
  Abandon();
  failed_ = false;
  target_ = path != nullptr ? path : "";
  if (target_.empty()) {
    Fail("mapping the name", ENOENT);
    return false;
  }
  if (!FollowLinks(target_, &destination_)) {
    Fail("following the link", errno);
    return false;
  }
  if (PathGate_InSaveArea(target_)) {
    // A save named in the save area stays there: neither a link at the target nor a linked folder on the
    // way may carry it out. The temporary file and the rename then use the resolved folder.
    std::string resolved = PathGate_Resolve(destination_);
    if (resolved.empty() || !PathGate_MayWrite(resolved)) {
      Fail("keeping to the save area", EACCES);
      return false;
    }
    destination_ = std::move(resolved);
  }
  struct stat old;
  const bool replacing = stat(destination_.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  int fd = -1;
  for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
    temporary_ = TemporaryName(destination_);
    fd = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    const int error = errno;
    temporary_.clear();
    Fail("creating the file", error);
    return false;
  }
  if (replacing) fchmod(fd, old.st_mode & 07777);  // the new file keeps the old one's permissions
  file_ = fdopen(fd, "wb");
  if (file_ == nullptr) {
    const int error = errno;
    close(fd);
    unlink(temporary_.c_str());
    temporary_.clear();
    Fail("opening the file", error);
    return false;
  }
  return true;
}

bool SafeFileWriter::Write(const void* data, size_t size) {
  if (file_ == nullptr || failed_) return false;
  if (size == 0) return true;
  if (data == nullptr || std::fwrite(data, 1, size, file_) != size) {
    Fail("writing", data == nullptr ? EINVAL : errno);
    return false;
  }
  return true;
}

bool SafeFileWriter::CopyFrom(std::FILE* source) {
  if (source == nullptr) return false;
  char piece[kCopyPiece];
  size_t got;
  while ((got = std::fread(piece, 1, sizeof piece, source)) > 0) {
    if (!Write(piece, got)) return false;
  }
  if (std::ferror(source)) {
    Fail("reading the source", errno != 0 ? errno : EIO);
    return false;
  }
  return !failed_;
}

bool SafeFileWriter::Commit() {
  if (file_ == nullptr) {
    if (!failed_) Fail("committing", EBADF);
    return false;
  }
  std::FILE* file = file_;
  file_ = nullptr;
  bool ok = !failed_;
  if (ok && (std::ferror(file) || std::fflush(file) != 0)) {
    Fail("writing", errno != 0 ? errno : EIO);
    ok = false;
  }
  if (ok && fsync(fileno(file)) != 0) {
    Fail("syncing", errno);
    ok = false;
  }
  if (std::fclose(file) != 0 && ok) {
    Fail("closing", errno);
    ok = false;
  }
  if (ok && std::rename(temporary_.c_str(), destination_.c_str()) != 0) {
    Fail("replacing the file", errno);
    ok = false;
  }
  if (!ok) unlink(temporary_.c_str());
  temporary_.clear();
  return ok;
}

void SafeFileWriter::Abandon() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temporary_.empty()) {
    unlink(temporary_.c_str());
    temporary_.clear();
  }
}

bool SafeFileWriter::Save(const char* path, const void* data, size_t size) {
  SafeFileWriter writer;
  return writer.Begin(path) && writer.Write(data, size) && writer.Commit();
}
