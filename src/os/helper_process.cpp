#include "os/helper_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace {

// PATH's absolute folders, in order (none when it is unset).
std::vector<std::string> AbsolutePathEntries() {
  std::vector<std::string> entries;
  const char* path = std::getenv("PATH");
  if (path == nullptr) return entries;
  const std::string list = path;
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    // An empty entry means the current folder and a relative one is read from it: both are skipped.
    if (end > start && list[start] == '/') entries.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return entries;
}

}  // namespace

std::string AbsolutePathFolders() {
  std::string folders;
  for (const std::string& entry : AbsolutePathEntries()) folders += (folders.empty() ? "" : ":") + entry;
  return folders;
}

std::string FindOnPath(const char* name) {
  for (const std::string& folder : AbsolutePathEntries()) {
    const std::string candidate = folder + "/" + name;
    struct stat info {};
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return "";
}

pid_t SpawnHelper(const std::string& program, const std::vector<std::string>& args, int output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Given the same descriptor, dup2 clears its close-on-exec flag, so an output that is already 1 stays open.
  if (output >= 0) posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all;
  sigset_t none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int error = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    errno = error;
    return -1;
  }
  return pid;
}

AbsolutePathOnly::AbsolutePathOnly() {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return;  // the system's default search, absolute folders only
  saved_ = path;
  const std::string folders = AbsolutePathFolders();
  searchable_ = !folders.empty();
  if (folders == saved_) return;
  setenv("PATH", folders.c_str(), 1);
  changed_ = true;
}

AbsolutePathOnly::~AbsolutePathOnly() {
  if (changed_) setenv("PATH", saved_.c_str(), 1);
}

void EnsureStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lower ones are open, so the lowest free descriptor is this one.
    const int opened = open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}
