// Helper programs: looked up in PATH's absolute folders only, as regular executable files, and started with
// descriptors 0-2 alone, every signal at its default action and none blocked. Programs planted in the
// current folder (an empty or relative PATH entry) are never run, not by the lookup, the message box's SDL
// fallback or the URL opener.
#include "host/tool_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/error_window.h"
#include "support/scoped_env.h"
#include "support/temp_directory.h"

namespace {

// Runs from a folder of its own (the tests' current folder is put back when it goes).
class InFolder {
 public:
  explicit InFolder(const std::string& path) : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
  }
  ~InFolder() { std::filesystem::current_path(saved_); }

 private:
  std::filesystem::path saved_;
};

// An executable script `name` in `folder` that, when run, writes the file "ran" into `witness`.
void PlantTool(const std::string& folder, const std::string& name, const std::string& witness) {
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/" + name;
  FILE* file = std::fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr) << path;
  std::fprintf(file, "#!/bin/sh\n: > '%s/ran'\n", witness.c_str());
  std::fclose(file);
  chmod(path.c_str(), 0755);
}

TEST(FindOnPath, OnlyRegularExecutableFilesInAbsoluteFoldersAreTaken) {
  TempDirectory dir;
  const std::string a = dir / "a", b = dir / "b";
  PlantTool(dir / "cwd", "mx-helper", dir.path());
  PlantTool(dir / "cwd/bin", "mx-helper", dir.path());
  PlantTool(b, "mx-helper", dir.path());
  std::filesystem::create_directories(a + "/mx-helper");  // a folder named like the tool
  dir.WriteFile("a/mx-plain", "#!/bin/sh\n");             // not executable
  PlantTool(b, "mx-plain", dir.path());
  InFolder here(dir / "cwd");
  const std::string ab = a + ":" + b;
  const struct {
    std::optional<std::string> path;  // nullopt: PATH unset
    const char* name;
    std::string found;
  } cases[] = {
      // Empty entries (the current folder) and relative ones are never searched.
      {"/nonexistent:", "mx-helper", ""},
      {":/nonexistent", "mx-helper", ""},
      {"/nonexistent::/x", "mx-helper", ""},
      {".", "mx-helper", ""},
      {"bin", "mx-helper", ""},
      {"./bin:bin/", "mx-helper", ""},
      {"", "mx-helper", ""},
      {std::nullopt, "mx-helper", ""},
      {"bin:" + b, "mx-helper", b + "/mx-helper"},
      // A folder named like the tool, or a file that cannot be run, is passed over.
      {ab, "mx-helper", b + "/mx-helper"},
      {ab, "mx-plain", b + "/mx-plain"},
      {a, "mx-helper", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.path ? "PATH=" + *c.path : std::string("PATH unset")) + ", " + c.name);
    ScopedEnv path("PATH", c.path ? c.path->c_str() : nullptr);
    EXPECT_EQ(FindOnPath(c.name), c.found);
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "ran"));
}

// An unset PATH (a launcher that passes an empty environment) searches the system's default folders, which
// are absolute: the helpers found there are started by the host itself, and nothing in the current folder.
TEST(FindOnPath, AnUnsetPathSearchesTheSystemsDefaultFolders) {
  TempDirectory dir;
  PlantTool(dir.path(), "sh", dir.path());
  InFolder here(dir.path());
  ScopedEnv path("PATH", nullptr);
  const std::string shell = FindOnPath("sh");
  EXPECT_TRUE(shell.rfind('/', 0) == 0 && shell.size() > 3 && shell.substr(shell.size() - 3) == "/sh")
      << shell;
  EXPECT_NE(shell, dir / "sh");
}

// A zenity planted in the current folder is run neither for the message box nor by SDL's own box, which
// runs zenity through PATH itself; PATH is the same afterwards.
TEST(FindOnPath, APlantedZenityNeverShowsTheMessageBox) {
  TempDirectory dir;
  PlantTool(dir / "cwd", "zenity", dir.path());
  PlantTool(dir / "cwd/bin", "zenity", dir.path());
  InFolder here(dir / "cwd");
  // A display is named (none answers there), so the box is tried: SDL's box runs its helper program by name
  // through PATH, and draws nothing on a display it cannot reach.
  ScopedEnv display("DISPLAY", ":4242");
  ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  SDL_MessageBoxButtonData button{0, 0, "OK"};
  const SDL_MessageBoxData data{SDL_MESSAGEBOX_ERROR, nullptr, "T", "text", 1, &button, nullptr};
  for (const char* entries : {"/nonexistent:", "/nonexistent::/also-missing", ".", "bin", ":bin", ""}) {
    SCOPED_TRACE(std::string("PATH=") + entries);
    ScopedEnv path("PATH", entries);
    int pressed = -1;
    EXPECT_EQ(HostSystemMessageBox(&data, &pressed), -1);
    EXPECT_FALSE(std::filesystem::exists(dir / "ran"));
    std::filesystem::remove(dir / "ran");
    EXPECT_STREQ(std::getenv("PATH"), entries);
  }
}

// A helper's PATH holds only the game's absolute folders (the default ones when PATH is unset or has none),
// so a helper that runs further programs by name (the URL opener is a script) never reaches the current
// folder; the rest of the environment is the game's.
TEST(RunTool, AHelpersPathHoldsOnlyAbsoluteFolders) {
  TempDirectory dir;
  PlantTool(dir / "cwd", "mx-next", dir.path());
  PlantTool(dir / "cwd/bin", "mx-next", dir.path());
  InFolder here(dir / "cwd");
  ScopedEnv mark("MX_HELPER_MARK", "kept");
  const struct {
    std::optional<std::string> path;  // nullopt: PATH unset
    std::optional<std::string> seen;  // nullopt: absolute folders only, not named here
  } cases[] = {
      {":/usr/bin:/bin", "/usr/bin:/bin"},
      {"bin:/usr/bin::/bin:.", "/usr/bin:/bin"},
      {"/bin:./bin:", "/bin"},
      {std::nullopt, std::nullopt},
      {"bin:.", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path ? "PATH=" + *c.path : std::string("PATH unset"));
    ScopedEnv path("PATH", c.path ? c.path->c_str() : nullptr);
    std::string output;
    EXPECT_EQ(
        RunTool("/bin/sh", {"sh", "-c", "printf '%s|%s' \"$PATH\" \"$MX_HELPER_MARK\"; mx-next; :"}, &output),
        0);
    const std::string seen = output.substr(0, output.find('|'));
    if (c.seen) {
      EXPECT_EQ(seen, *c.seen);
    } else {
      // Folders, each absolute: no empty entry anywhere.
      EXPECT_TRUE(!seen.empty() && seen.back() != ':') << seen;
      std::istringstream entries(seen);
      for (std::string entry; std::getline(entries, entry, ':');) EXPECT_EQ(entry.rfind('/', 0), 0u) << seen;
    }
    EXPECT_EQ(output.substr(output.find('|') + 1), "kept");
    EXPECT_FALSE(std::filesystem::exists(dir / "ran"));
    std::filesystem::remove(dir / "ran");
  }
}

// What a helper holds: its descriptors and the masks of its blocked and ignored signals.
struct HelperView {
  std::vector<int> descriptors;
  unsigned long long blocked = ~0ull, ignored = ~0ull;
};

HelperView RunWatcher() {
  HelperView view;
  // A shell as the helper, its descriptors listed by ls (whose own listing would hold the folder it reads;
  // the shell stays, not replaced by its last command).
  std::string listing;
  EXPECT_EQ(RunTool("/bin/sh", {"sh", "-c", "/bin/ls /proc/$$/fd; :"}, &listing), 0);
  std::istringstream descriptors(listing);
  for (int fd; descriptors >> fd;) view.descriptors.push_back(fd);
  // cat as the helper, which reads its own status and leaves its signals as they came (a shell may not).
  std::string status;
  EXPECT_EQ(RunTool("/bin/cat", {"cat", "/proc/self/status"}, &status), 0);
  std::istringstream lines(status);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("SigBlk:", 0) == 0) view.blocked = std::stoull(line.substr(7), nullptr, 16);
    if (line.rfind("SigIgn:", 0) == 0) view.ignored = std::stoull(line.substr(7), nullptr, 16);
  }
  return view;
}

// The C library reserves the signals between the 31 standard ones and SIGRTMIN for itself and ignores them
// in every child it spawns: they are not the game's to pass on.
unsigned long long GameSignals(unsigned long long mask) {
  for (int sig = 32; sig < SIGRTMIN; ++sig) mask &= ~(1ull << (sig - 1));
  return mask;
}

TEST(RunTool, AHelperSeesOnlyStandardDescriptorsDefaultSignalsAndAnEmptyMask) {
  // What the game holds while a helper runs: a plain file, a listening socket and a pipe, all opened without
  // close-on-exec; SIGPIPE ignored (as main does) and a signal blocked in the calling thread.
  const int file = open("/proc/self/status", O_RDONLY);
  const int listening = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(listen(listening, 1), 0);
  int other[2];
  ASSERT_EQ(pipe(other), 0);
  struct sigaction ignore = {};
  struct sigaction savedPipe = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &savedPipe);
  sigset_t usr1, savedMask;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &usr1, &savedMask);

  const HelperView view = RunWatcher();

  pthread_sigmask(SIG_SETMASK, &savedMask, nullptr);
  sigaction(SIGPIPE, &savedPipe, nullptr);
  for (int fd : {file, listening, other[0], other[1]}) close(fd);
  ASSERT_FALSE(view.descriptors.empty());
  for (int fd : view.descriptors) EXPECT_LT(fd, 3) << "the helper holds descriptor " << fd;
  EXPECT_EQ(view.blocked, 0u);
  EXPECT_EQ(GameSignals(view.ignored), 0u) << std::hex << view.ignored;
}

// Restores descriptors 0-2 as they were when it goes.
class StandardDescriptors {
 public:
  StandardDescriptors() {
    for (int fd = 0; fd < 3; ++fd) saved_[fd] = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  }
  ~StandardDescriptors() {
    for (int fd = 0; fd < 3; ++fd) {
      if (saved_[fd] >= 0) {
        dup2(saved_[fd], fd);
        close(saved_[fd]);
      } else {
        close(fd);
      }
    }
  }

 private:
  int saved_[3];
};

std::string Target(int fd) {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error).string();
}

// Started with standard output closed, the pipe to a helper could be descriptor 1 itself.
TEST(RunTool, AHelpersAnswerIsReadWhenStandardOutputWasClosed) {
  std::string output;
  int status = -2;
  {
    StandardDescriptors keep;
    close(STDOUT_FILENO);
    status = RunTool("/bin/sh", {"sh", "-c", "echo answer"}, &output);
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(output, "answer\n");
}

// A helper that says far more on its error output than a caller keeps: all of it reaches the game's standard
// error once, in order, the caller holds only its head, and its standard output, written after it, is read
// whole.
TEST(RunTool, AHelpersLongErrorOutputPassesOnWholeAndOnlyItsHeadIsKept) {
  TempDirectory dir;
  const std::string log = dir / "stderr.txt";
  std::string said;  // what seq writes: about 30 times what is kept
  for (int i = 1; i <= 20000; ++i) said += std::to_string(i) + "\n";
  ASSERT_GT(said.size(), 16 * kToolErrorsKept);
  std::string output, errors = "before|";
  int status = -2;
  {
    StandardDescriptors keep;
    std::fflush(stderr);
    const int file = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(file, 0);
    dup2(file, STDERR_FILENO);
    close(file);
    status =
        RunTool("/bin/sh", {"sh", "-c", "/usr/bin/seq 1 20000 >&2; echo answer; exit 3"}, &output, &errors);
    std::fflush(stderr);
  }
  EXPECT_EQ(status, 3);
  EXPECT_EQ(output, "answer\n");
  EXPECT_EQ(errors.size(), 7 + kToolErrorsKept);
  EXPECT_TRUE(errors == "before|" + said.substr(0, kToolErrorsKept)) << "the head, appended";
  const std::string passed = ReadFileBytes(log);
  EXPECT_EQ(passed.size(), said.size());
  EXPECT_TRUE(passed == said) << "the error output, whole and once";
}

// A program the helper started and left running keeps the helper's pipes open: what the helper wrote before
// its end is read, and the call returns at its end instead of waiting for that program's (which writes
// "late" on both a while after).
TEST(RunTool, AProgramLeftRunningByTheHelperDoesNotHoldUpItsEnd) {
  std::string output, errors;
  int status = -2;
  testing::internal::CaptureStderr();
  status = RunTool("/bin/sh",
                   {"sh", "-c", "(/bin/sleep 3; echo late; echo late >&2) & echo early; echo early >&2"},
                   &output, &errors);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(output, "early\n");
  EXPECT_EQ(errors, "early\n");
}

TEST(EnsureStandardDescriptors, EveryClosedOneIsOpenedOnDevNullAndTheOthersKept) {
  const std::vector<std::vector<int>> cases = {{0}, {1}, {2}, {0, 2}, {0, 1, 2}, {}};
  for (const std::vector<int>& closed : cases) {
    std::string rows;
    for (int fd : closed) rows += std::to_string(fd) + " ";
    SCOPED_TRACE("closed: " + rows);
    std::string before[3], after[3];
    {
      StandardDescriptors keep;
      for (int fd = 0; fd < 3; ++fd) before[fd] = Target(fd);
      for (int fd : closed) close(fd);
      EnsureStandardDescriptors();
      for (int fd = 0; fd < 3; ++fd) after[fd] = Target(fd);
      // The next descriptor opened is none of them.
      const int next = open("/dev/null", O_RDONLY | O_CLOEXEC);
      EXPECT_GE(next, 3);
      if (next >= 0) close(next);
    }
    for (int fd = 0; fd < 3; ++fd) {
      const bool wasClosed = std::find(closed.begin(), closed.end(), fd) != closed.end();
      EXPECT_EQ(after[fd], wasClosed ? "/dev/null" : before[fd]) << "descriptor " << fd;
    }
  }
}

}  // namespace
