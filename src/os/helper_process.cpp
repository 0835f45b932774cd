#include "os/helper_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

// The system's default search folders, what a search by name takes when PATH is unset.
std::string DefaultPath() {
  const size_t size = confstr(_CS_PATH, nullptr, 0);
  if (size == 0) return "/bin:/usr/bin";
  std::string path(size, '\0');
  confstr(_CS_PATH, path.data(), size);
  path.resize(size - 1);
  return path;
}

// The search list: PATH, or the default folders when it is unset.
std::string SearchList() {
  const char* path = std::getenv("PATH");
  return path != nullptr ? std::string(path) : DefaultPath();
}

// The entries of a search list, in order, empty ones included.
std::vector<std::string> Entries(const std::string& list) {
  std::vector<std::string> entries;
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    entries.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return entries;
}

// An empty entry means the current folder and a relative one is read from it: only absolute ones count.
bool Absolute(const std::string& entry) { return !entry.empty() && entry[0] == '/'; }

// The search list's absolute folders, in order.
std::vector<std::string> AbsolutePathEntries() {
  std::vector<std::string> entries;
  for (std::string& entry : Entries(SearchList()))
    if (Absolute(entry)) entries.push_back(std::move(entry));
  return entries;
}

}  // namespace

std::string AbsolutePathFolders() {
  std::string folders;
  for (const std::string& entry : AbsolutePathEntries()) folders += (folders.empty() ? "" : ":") + entry;
  return folders;
}

bool PathSearchesOnlyAbsoluteFolders() {
  for (const std::string& entry : Entries(SearchList()))
    if (!Absolute(entry)) return false;
  return true;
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

std::vector<std::string> HelperEnvironment() {
  std::string folders = AbsolutePathFolders();
  // A PATH of relative entries alone: the default folders, never an empty PATH (the current folder).
  if (folders.empty()) folders = DefaultPath();
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry)
    if (std::strncmp(*entry, "PATH=", 5) != 0) environment.emplace_back(*entry);
  environment.push_back("PATH=" + folders);
  return environment;
}

pid_t SpawnHelper(const std::string& program, const std::vector<std::string>& args, int output, int errors) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Given the same descriptor, dup2 clears its close-on-exec flag, so an output that is already 1 stays open.
  // An error output that took descriptor 1 (standard output closed) is moved before 1 is replaced.
  if (errors >= 0 && errors == STDOUT_FILENO)
    posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);
  if (output >= 0) posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
  if (errors >= 0 && errors != STDOUT_FILENO)
    posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);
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
  std::vector<std::string> environment = HelperEnvironment();
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  const int error = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    errno = error;
    return -1;
  }
  return pid;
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
