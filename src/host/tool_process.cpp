#include "host/tool_process.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

// Reads `fd` from where it is to its end into `text`.
void ReadAll(int fd, std::string* text) {
  char chunk[4096];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n > 0) {
      if (text != nullptr) text->append(chunk, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
}

}  // namespace

int RunTool(const std::string& program, const std::vector<std::string>& args, std::string* output,
            std::string* errors) {
  // Close-on-exec: no other helper started meanwhile holds the write end, which would keep the read open.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  // The helper's error output is a file of its own, read once it ended: a second pipe would need both read
  // at once, and the game's own descriptor 2 is left alone for its other threads.
  const int errorFile = errors != nullptr ? memfd_create("helper-errors", MFD_CLOEXEC) : -1;
  const pid_t pid = SpawnHelper(program, args, fds[1], errorFile);
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    if (errorFile >= 0) close(errorFile);
    return -1;
  }
  ReadAll(fds[0], output);
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      status = -1;
      break;
    }
  }
  if (errorFile >= 0) {
    std::string written;
    if (lseek(errorFile, 0, SEEK_SET) == 0) ReadAll(errorFile, &written);
    close(errorFile);
    // Still told on the game's standard error, after the helper's end.
    std::fwrite(written.data(), 1, written.size(), stderr);
    std::fflush(stderr);
    errors->append(written);
  }
  return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
