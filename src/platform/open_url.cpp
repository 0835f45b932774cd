#include "platform/open_url.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "core/console.h"

extern char** environ;

int (*g_pOpenURL)(char const* url) = OpenURL;

int OpenURL(char const* url) {
  // A text starting with "-" would be read as one of the opener's options.
  if (url == nullptr || url[0] == '-') return 0;
  char opener[] = "xdg-open";
  char* argv[] = {opener, const_cast<char*>(url), nullptr};
  pid_t pid = 0;
  int const error = posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ);
  if (error != 0) {
    dbg_csol->Output("url_open: cannot start xdg-open: %s\n", std::strerror(error));
    return 0;
  }
  // The opener may stay until the application it started ends: wait for it aside, so the game goes on and
  // no zombie is left behind.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return 0;
}
