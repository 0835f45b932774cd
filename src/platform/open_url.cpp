#include "platform/open_url.h"

#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "core/console.h"
#include "os/helper_process.h"

int (*g_pOpenURL)(char const* url) = OpenURL;

int OpenURL(char const* url) {
  // A text starting with "-" would be read as one of the opener's options.
  if (url == nullptr || url[0] == '-') return 0;
  std::string const opener = FindOnPath("xdg-open");
  if (opener.empty()) {
    dbg_csol->Output("url_open: cannot start xdg-open: it is not in a folder of PATH\n");
    return 0;
  }
  pid_t const pid = SpawnHelper(opener, {"xdg-open", url});
  if (pid < 0) {
    dbg_csol->Output("url_open: cannot start xdg-open: %s\n", std::strerror(errno));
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
