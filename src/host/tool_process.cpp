#include "host/tool_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace {

// Reads the helper's standard output into `output` (null: dropped) and passes its error output on to the
// game's standard error, the first kToolErrorsKept bytes of it appended to `errors`, until both pipes are at
// their end (-1: none). Both are read as they fill, so a helper that writes much on one while the other is
// read never waits on a full pipe. Once the helper ended, what its pipes hold is read and no more is waited
// for.
void ReadPipes(pid_t pid, int outputPipe, std::string* output, int errorPipe, std::string* errors) {
  // Readable once the helper ended; where it cannot be had, both pipes are read to their end.
  // (The C library's own wrapper is declared without C linkage in the headers this builds with.)
  const int ended = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  pollfd set[3] = {{outputPipe, POLLIN, 0}, {errorPipe, POLLIN, 0}, {ended, POLLIN, 0}};
  bool helperEnded = false;
  size_t kept = 0;
  char chunk[4096];
  while (set[0].fd >= 0 || set[1].fd >= 0) {
    const int ready = poll(set, 3, helperEnded ? 0 : -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    if (set[2].revents != 0) {
      helperEnded = true;
      set[2].fd = -1;
    }
    for (int i = 0; i < 2; ++i) {
      if (set[i].fd < 0 || set[i].revents == 0) continue;
      const ssize_t n = read(set[i].fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        set[i].fd = -1;
      } else if (i == 0) {
        if (output != nullptr) output->append(chunk, static_cast<size_t>(n));
      } else {
        std::fwrite(chunk, 1, static_cast<size_t>(n), stderr);
        std::fflush(stderr);
        const size_t keep = std::min(static_cast<size_t>(n), kToolErrorsKept - kept);
        errors->append(chunk, keep);
        kept += keep;
      }
    }
  }
  if (ended >= 0) close(ended);
}

}  // namespace

int RunTool(const std::string& program, const std::vector<std::string>& args, std::string* output,
            std::string* errors) {
  // Close-on-exec: no other helper started meanwhile holds a write end, which would keep the read open.
  int outputPipe[2];
  if (pipe2(outputPipe, O_CLOEXEC) != 0) return -1;
  // The helper's error output has a pipe of its own, and the game's descriptor 2 is left alone for its other
  // threads.
  int errorPipe[2] = {-1, -1};
  if (errors != nullptr && pipe2(errorPipe, O_CLOEXEC) != 0) {
    close(outputPipe[0]);
    close(outputPipe[1]);
    return -1;
  }
  const pid_t pid = SpawnHelper(program, args, outputPipe[1], errorPipe[1]);
  close(outputPipe[1]);
  if (errorPipe[1] >= 0) close(errorPipe[1]);
  if (pid >= 0) ReadPipes(pid, outputPipe[0], output, errorPipe[0], errors);
  close(outputPipe[0]);
  if (errorPipe[0] >= 0) close(errorPipe[0]);
  if (pid < 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      status = -1;
      break;
    }
  }
  return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
