// The program itself in its window (under xvfb-run), started as a player would start it: every way out ends
// in an orderly exit with the status the road gives (1 for a fatal error, 0 for a quit), never an abort, a
// thread left running into the process's end or a sanitizer report; every failure says what happened. A quit
// or a window closed while a modal waits answers it as cancelled first. The download panel the program draws
// is the one the headless golden holds.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "datafile/chunks.h"
#include "datafile/rooms.h"
#include "host/gl_context.h"
#include "support/gl_fixture.h"
#include "support/golden_image.h"
#include "support/http_test_server.h"
#include "support/program_run.h"
#include "support/temp_directory.h"
#include "support/test_window.h"
#include "x11_client.h"

namespace {

// One empty room; `code` is its creation code (the modal game's 0 asks a question, 1 shows a message with two
// buttons, 2 a three-line message with three, 3 a message with a web address and a two-line caption).
std::string OneEmptyRoomGame(int code = -1) {
  datafile::Writer w;
  w.SetCodeCount(code < 0 ? 0 : 4);
  datafile::HeaderDesc header;
  header.roomOrder = {0};
  datafile::WriteHeader(w, header);
  datafile::RoomDesc room;
  room.name = "room0";
  room.code = code;
  datafile::WriteRooms(w, {room}, header.version);
  const std::vector<uint8_t> bytes = w.Finish();
  return {bytes.begin(), bytes.end()};
}

// A change to the program's environment: the variable set to the value, or unset (null).
using EnvironmentChange = std::pair<const char*, const char*>;

// One run of the program `exe`: started with `arguments` (the save area in `dir`), its standard output and
// error in one log.
class Program {
 public:
  Program(const TempDirectory& dir, const std::vector<std::string>& arguments, const std::string& display = "",
          const char* exe = MX_METEORAX_EXE, const std::vector<EnvironmentChange>& environment = {})
      : log_(dir / "out.txt") {
    child_ = fork();
    if (child_ != 0) return;
    FILE* out = freopen(log_.c_str(), "w", stdout);
    if (out == nullptr || dup2(fileno(stdout), 2) < 0) _exit(120);
    setenv("HOME", dir.path().c_str(), 1);
    // Started as a desktop starts it: a test run from a shell's background job inherits SIGINT and SIGQUIT
    // ignored, and the program keeps a signal it was started ignoring.
    signal(SIGINT, SIG_DFL);
    signal(SIGQUIT, SIG_DFL);
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    for (const auto& [name, value] : environment) {
      if (value != nullptr)
        setenv(name, value, 1);
      else
        unsetenv(name);
    }
    std::vector<char*> argv{const_cast<char*>(exe)};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(exe, argv.data());
    _exit(121);
  }
  ~Program() {
    if (!ended_) {
      kill(child_, SIGKILL);
      waitpid(child_, &status_, 0);
    }
  }
  bool Started() const { return child_ > 0; }
  std::string Output() const { return ReadFileBytes(log_); }
  bool Printed(const std::string& text, int seconds = 120) const {
    return WaitFor([&] { return Output().find(text) != std::string::npos; }, seconds);
  }
  void Signal(int signal) const { kill(child_, signal); }
  pid_t pid() const { return child_; }
  // SDL shows its message box from a child process of the program and waits for it: the player's answer is
  // the child's end. Ends that child when one appears within `seconds` (none where SDL could not show a box).
  void EndMessageBox(int seconds) const {
    const std::string children = "/proc/" + std::to_string(child_) + "/task/" + std::to_string(child_) + "/children";
    std::string found;
    WaitFor([&] { return !(found = ReadFileBytes(children)).empty(); }, seconds);
    if (!found.empty()) kill(std::stoi(found), SIGKILL);
  }
  // Waits for the end, running `meanwhile` on every look; false when it did not come (the program is then
  // killed).
  bool Ended(int seconds = 60, const std::function<void()>& meanwhile = nullptr) {
    ended_ = WaitFor(
        [&] {
          if (meanwhile != nullptr) meanwhile();
          return waitpid(child_, &status_, WNOHANG) == child_;
        },
        seconds);
    return ended_;
  }
  int status() const { return status_; }

 private:
  std::string log_;
  pid_t child_ = -1;
  int status_ = -1;
  bool ended_ = false;
};

// The end every road must have: a normal exit with `code`, and none of the signs of a disorderly one.
void ExpectOrderlyExit(const Program& program, int code) {
  const std::string output = program.Output();
  ASSERT_TRUE(WIFEXITED(program.status())) << "ended by signal " << WTERMSIG(program.status()) << "\n" << output;
  EXPECT_EQ(WEXITSTATUS(program.status()), code) << output;
  for (const char* sign : {"terminate called", "AddressSanitizer", "LeakSanitizer", "runtime error:"})
    EXPECT_EQ(output.find(sign), std::string::npos) << sign << "\n" << output;
}

// In place of a signal: the window manager closes the program's window.
constexpr int kCloseWindow = -1;

struct StartCase {
  const char* name;
  // Makes the game file in `dir` and returns the program's arguments.
  std::function<std::vector<std::string>(const TempDirectory& dir)> arrange;
  const char* said;  // what the output must say
  int signal;        // sent once it was said (0: none; kCloseWindow: the window closed)
  int code;          // the exit status
  const char* exe = MX_METEORAX_EXE;
  const char* answered = nullptr;  // the modal's answer the output must give before the end, which comes once
  bool namesGameFile = false;      // the output names the game file (dir/game.ios)
  std::vector<EnvironmentChange> environment = {};
};

// Started where there is no display: no DISPLAY, no WAYLAND_DISPLAY and no video driver asked for.
const std::vector<EnvironmentChange> kNoDisplay = {
    {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", nullptr}};

std::vector<std::string> Game(const TempDirectory& dir, const std::string& bytes) {
  dir.WriteFile("game.ios", bytes);
  return {"-game", dir / "game.ios"};
}

// Stand-ins for the helper programs a message or a file choice starts, in `tools`: each appends its
// arguments to tools/runs.txt and ends with `status`, first writing `errors` to its error output.
void FakeHelpers(const TempDirectory& tools, int status, const char* errors) {
  for (const char* name : {"zenity", "kdialog"}) {
    tools.WriteFile(name, std::string("#!/bin/sh\n"
                                      "echo \"$0 $*\" >> \"${0%/*}/runs.txt\"\n"
                                      "echo '") +
                              errors + "' >&2\nexit " + std::to_string(status) + "\n");
    chmod((tools / name).c_str(), 0755);
  }
}

// An X server of the test's own (Xvfb with `extra` arguments) on a display number no other run uses at the
// same time; killed when the object goes. Started() is false when no Xvfb could be started.
class OwnXServer {
 public:
  explicit OwnXServer(const std::vector<std::string>& extra = {})
      : display_(":" + std::to_string(200 + getpid() % 700)) {
    pid_ = fork();
    if (pid_ == 0) {
      if (freopen("/dev/null", "w", stderr) == nullptr) _exit(120);
      std::vector<std::string> arguments{"Xvfb", display_, "-screen", "0", "1024x768x24", "-nolisten", "tcp"};
      arguments.insert(arguments.end(), extra.begin(), extra.end());
      std::vector<char*> argv;
      for (std::string& a : arguments) argv.push_back(a.data());
      argv.push_back(nullptr);
      execvp("Xvfb", argv.data());
      _exit(121);
    }
    const std::string socket = "/tmp/.X11-unix/X" + display_.substr(1);
    struct stat st;
    started_ = pid_ > 0 && WaitFor([&] { return stat(socket.c_str(), &st) == 0; }, 20);
  }
  ~OwnXServer() { Stop(); }
  OwnXServer(const OwnXServer&) = delete;
  OwnXServer& operator=(const OwnXServer&) = delete;
  bool Started() const { return started_; }
  const std::string& display() const { return display_; }
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    if (!WaitFor([&] { return waitpid(pid_, nullptr, WNOHANG) == pid_; }, 10)) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }

 private:
  std::string display_;
  pid_t pid_ = -1;
  bool started_ = false;
};

TEST(ProgramWindowTest, EveryStartEndsInAnOrderlyExitAndSaysWhatHappened) {
  if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X server (run under xvfb-run)";
  const std::string game = OneEmptyRoomGame();
  const std::string question = OneEmptyRoomGame(0), message = OneEmptyRoomGame(1);
  std::string damaged = game;
  damaged[4] ^= 1;  // the container's size
  std::string random(300, '\0');
  for (size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 7919u + 13u) >> 3);
  // A fatal error's message waits in SDL's box; where the box cannot be shown (here: its process ends), in
  // the window's own panel, until it is answered. A SIGTERM answers the panel, and the process then ends with
  // status 1.
  const StartCase cases[] = {
      {"a damaged game file", [&](const TempDirectory& d) { return Game(d, damaged); },
       "FORM at offset 4", SIGTERM, 1, MX_METEORAX_EXE, nullptr, true},
      {"a truncated game file", [&](const TempDirectory& d) { return Game(d, game.substr(0, game.size() / 2)); },
       "Error on load", SIGTERM, 1, MX_METEORAX_EXE, nullptr, true},
      {"an empty game file", [&](const TempDirectory& d) { return Game(d, ""); }, "FORM at offset", SIGTERM, 1,
       MX_METEORAX_EXE, nullptr, true},
      {"a game file of random bytes", [&](const TempDirectory& d) { return Game(d, random); }, "Error on load",
       SIGTERM, 1, MX_METEORAX_EXE, nullptr, true},
      {"a game file that is a folder",
       [](const TempDirectory& d) {
         mkdir((d / "game.ios").c_str(), 0755);
         return std::vector<std::string>{"-game", d / "game.ios"};
       },
       "No game file found at /", SIGTERM, 1},
      {"-game without its value", [](const TempDirectory&) { return std::vector<std::string>{"-game"}; },
       "Unable to find game!!", SIGTERM, 1},
      {"-game naming a missing file: download mode, then a quit",
       [](const TempDirectory& d) { return std::vector<std::string>{"-game", d / "missing.ios"}; },
       "No game file found at ", SIGTERM, 0},
      {"SIGTERM while the game runs", [&](const TempDirectory& d) { return Game(d, game); }, "Entering main loop.",
       SIGTERM, 0},
      {"SIGINT while the game runs", [&](const TempDirectory& d) { return Game(d, game); }, "Entering main loop.",
       SIGINT, 0},
      // The modal game's room puts up its modal in the game's first step and logs "asking" just before: the
      // signal's quit request is then read by the modal's own event pump at the latest.
      {"SIGTERM while a question waits", [&](const TempDirectory& d) { return Game(d, question); },
       "question: asking", SIGTERM, 0, MX_MODAL_GAME_EXE, "question: answered 0\n"},
      {"SIGINT while a question waits", [&](const TempDirectory& d) { return Game(d, question); },
       "question: asking", SIGINT, 0, MX_MODAL_GAME_EXE, "question: answered 0\n"},
      {"the window closed while a question waits", [&](const TempDirectory& d) { return Game(d, question); },
       "question: asking", kCloseWindow, 0, MX_MODAL_GAME_EXE, "question: answered 0\n"},
      {"the window closed while a message waits", [&](const TempDirectory& d) { return Game(d, message); },
       "message: asking", kCloseWindow, 0, MX_MODAL_GAME_EXE, "message: answered 0\n"},
      {"SIGTERM while a message waits", [&](const TempDirectory& d) { return Game(d, message); },
       "message: asking", SIGTERM, 0, MX_MODAL_GAME_EXE, "message: answered 0\n"},
      // Without a display SDL would fall back to a driver without windows: the game would run unseen.
      {"no display", [&](const TempDirectory& d) { return Game(d, game); }, "No display to open the game's window on",
       0, 1, MX_METEORAX_EXE, nullptr, false, kNoDisplay},
      {"no display, the offscreen driver asked for by name", [&](const TempDirectory& d) { return Game(d, game); },
       "Entering main loop.", SIGTERM, 0, MX_METEORAX_EXE, nullptr, false,
       {{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", "offscreen"}}},
      // A headless run opens no window: it needs no display (its room has no creation code to end it).
      {"no display, a headless run",
       [&](const TempDirectory& d) {
         auto arguments = Game(d, game);
         arguments.push_back("-headless");
         return arguments;
       },
       "Entering main loop.", SIGTERM, 0, MX_METEORAX_EXE, nullptr, false, kNoDisplay},
  };
  // Every row runs and reports what failed in it: a row that fails goes on to the next one. Each wait has its
  // bound (a program that does not end is killed after 20 s), and the table as a whole stops waiting once
  // 540 s have passed, inside CTest's limit: the rows left then fail saying so.
  const auto start = std::chrono::steady_clock::now();
  const auto within = [&](int seconds) {
    const auto spent = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    return std::max(0, std::min(seconds, 540 - static_cast<int>(spent.count())));
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (within(1) == 0) {
      ADD_FAILURE() << "not run: the table's time ran out";
      continue;
    }
    TempDirectory dir;
    Program program(dir, c.arrange(dir), "", c.exe, c.environment);
    if (!program.Started()) {
      ADD_FAILURE() << "the program did not start";
      continue;
    }
    const bool said = program.Printed(c.said, within(60));
    EXPECT_TRUE(said) << program.Output();
    if (said && c.code == 1 && c.signal != 0) program.EndMessageBox(5);
    if (said && c.signal == kCloseWindow) {
      EXPECT_TRUE(WaitFor([&] { return X11_CloseWindowOf(program.pid()); }, within(20))) << "no window to close";
    } else if (said && c.signal != 0) {
      // Into the wait, the frames or the panel (a modal is up once it was said).
      if (c.answered == nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(300));
      program.Signal(c.signal);
    }
    if (!program.Ended(within(20))) {
      ADD_FAILURE() << "no end within its bound\n" << program.Output();
      continue;
    }
    ExpectOrderlyExit(program, c.code);
    if (c.namesGameFile) {
      const std::string named = "Game file: " + (dir / "game.ios");
      EXPECT_NE(program.Output().find(named), std::string::npos) << named << "\n" << program.Output();
    }
    if (c.answered != nullptr) {
      const std::string output = program.Output();
      const size_t answer = output.find(c.answered), end = output.find("Ending the game\n");
      EXPECT_NE(answer, std::string::npos) << output;
      EXPECT_LT(answer, end) << output;
      EXPECT_EQ(output.find("Ending the game\n", end + 1), std::string::npos) << "the game ends once\n" << output;
    }
  }
}

TEST(ProgramWindowTest, AGameRunsInTheWindowUntilSigtermEndsItOnce) {
  if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X server (run under xvfb-run)";
  TempDirectory dir;
  Program program(dir, Game(dir, OneEmptyRoomGame()));
  ASSERT_TRUE(program.Started());
  EXPECT_TRUE(program.Printed("Entering main loop.")) << program.Output();
  // A few frames of the running state before the signal.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  program.Signal(SIGTERM);
  ASSERT_TRUE(program.Ended()) << program.Output();
  ExpectOrderlyExit(program, 0);
  const std::string output = program.Output();
  const size_t end = output.find("Ending the game\n");
  EXPECT_NE(end, std::string::npos) << output;
  EXPECT_EQ(output.find("Ending the game\n", end + 1), std::string::npos) << "the game ends once";
}

// Where no box and no visible window can show a message (a headless run, SDL's offscreen or dummy driver),
// the message is on the standard error stream and answered at once with its default: the run ends as the
// same failure ends on a display, within seconds. Whether a display is named or not (the suite's X server),
// no helper program is started (a zenity and a kdialog are on PATH) and no window is made on the display; a
// headless run ends after its first room's creation code (the bundled game's first room has none: it runs
// until SIGTERM) and asks nobody for a missing game.
TEST(ProgramWindowTest, WhereNoWindowCanBeSeenAMessageIsAnsweredAtOnce) {
  const char* display = std::getenv("DISPLAY");
  TempDirectory tools;
  FakeHelpers(tools, 1, "cannot open display: ");
  const std::string path = tools.path() + ":/usr/bin:/bin";
  std::string damaged = OneEmptyRoomGame();
  damaged[4] ^= 1;  // the container's size
  const auto folder = [](const TempDirectory& d) { return std::vector<std::string>{"-game", d.path()}; };
  const auto question = [&](const TempDirectory& d) { return Game(d, OneEmptyRoomGame(0)); };
  const auto message = [&](const TempDirectory& d) { return Game(d, OneEmptyRoomGame(1)); };
  const struct {
    const char* name;
    bool named;  // the suite's display is named in DISPLAY
    const char* driver;
    bool headless;
    std::function<std::vector<std::string>(const TempDirectory& dir)> arrange;
    const char* exe;
    const char* said;  // before the end
    int code;
    const char* running =
        nullptr;  // said while the game runs, which then gets SIGTERM (null: it ends by itself)
  } cases[] = {
      {"headless, -game naming a folder", false, nullptr, true, folder, MX_METEORAX_EXE,
       "Unable to find game!!", 1},
      {"offscreen driver, -game naming a folder", false, "offscreen", false, folder, MX_METEORAX_EXE,
       "Unable to find game!!", 1},
      {"dummy driver, -game naming a folder", false, "dummy", false, folder, MX_METEORAX_EXE,
       "Unable to find game!!", 1},
      {"offscreen driver, a damaged game file", false, "offscreen", false,
       [&](const TempDirectory& d) { return Game(d, damaged); }, MX_METEORAX_EXE, "FORM at offset 4", 1},
      // The modal game's room asks a question (the blocking one) or shows the in-game message window:
      // answered "no" and with no button, and the headless run ends after the room's creation code.
      {"headless, a question", false, nullptr, true, question, MX_MODAL_GAME_EXE, "question: answered 0\n",
       0},
      {"headless, the message window", false, nullptr, true, message, MX_MODAL_GAME_EXE,
       "message: answered 0\n", 0},
      {"on a display, headless, -game naming a folder", true, nullptr, true, folder, MX_METEORAX_EXE,
       "Unable to find game!!", 1},
      {"on a display, headless, -game naming a missing file", true, nullptr, true,
       [](const TempDirectory& d) {
         return std::vector<std::string>{"-game", d / "missing.ios"};
       },
       MX_METEORAX_EXE, "Unable to find game!!", 1},
      {"on a display, offscreen driver, -game naming a folder", true, "offscreen", false, folder,
       MX_METEORAX_EXE, "Unable to find game!!", 1},
      {"on a display, offscreen driver, -game naming a missing file", true, "offscreen", false,
       [](const TempDirectory& d) {
         return std::vector<std::string>{"-game", d / "missing.ios"};
       },
       MX_METEORAX_EXE, "Unable to find game!!", 1},
      {"on a display, headless, a question", true, nullptr, true, question, MX_MODAL_GAME_EXE,
       "question: answered 0\n", 0},
      {"on a display, headless, the message window", true, nullptr, true, message, MX_MODAL_GAME_EXE,
       "message: answered 0\n", 0},
      {"on a display, headless, the bundled game", true, nullptr, true,
       [](const TempDirectory&) { return std::vector<std::string>{}; }, MX_METEORAX_EXE, "Ending the game\n",
       0, "Entering main loop."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.named && display == nullptr) {
      ADD_FAILURE() << "no X server to name (run under xvfb-run)";
      continue;
    }
    TempDirectory dir;
    std::vector<std::string> arguments = c.arrange(dir);
    if (c.headless) arguments.push_back("-headless");
    const std::vector<EnvironmentChange> environment{{"DISPLAY", c.named ? display : nullptr},
                                                     {"WAYLAND_DISPLAY", nullptr},
                                                     {"SDL_VIDEODRIVER", c.driver},
                                                     {"PATH", path.c_str()}};
    std::remove((tools / "runs.txt").c_str());
    Program program(dir, arguments, "", c.exe, environment);
    ASSERT_TRUE(program.Started());
    bool window = false;
    const auto look = [&] { window = window || (c.named && X11_HasWindowOf(program.pid())); };
    if (c.running != nullptr) {
      EXPECT_TRUE(WaitFor(
          [&] {
            look();
            return program.Output().find(c.running) != std::string::npos;
          },
          60))
          << program.Output();
      program.Signal(SIGTERM);
    }
    if (!program.Ended(20, look)) {
      ADD_FAILURE() << "no end within 20 s\n" << program.Output();
      continue;
    }
    ExpectOrderlyExit(program, c.code);
    EXPECT_NE(program.Output().find(c.said), std::string::npos) << program.Output();
    EXPECT_FALSE(window) << "a window was made on the display";
    EXPECT_EQ(ReadFileBytes(tools / "runs.txt"), "") << "a helper program was started";
  }
}

// An X server without GLX: the game's window can have no OpenGL context. The player is told so in a box (a
// stand-in zenity that records its text and answers OK) and the run ends with status 1, never a crash; the
// same before a modal game's room could ask anything. A headless run needs no window: it runs there until
// SIGTERM ends it in order.
TEST(ProgramWindowTest, ADisplayWithoutGLXEndsTheGameSayingSoWhileAHeadlessRunGoesOn) {
  OwnXServer server({"-extension", "GLX"});
  if (!server.Started()) GTEST_SKIP() << "no Xvfb to start";
  TempDirectory tools;
  FakeHelpers(tools, 0, "");
  const std::string path = tools.path() + ":/usr/bin:/bin";
  const struct {
    const char* name;
    const char* exe;
    std::function<std::vector<std::string>(const TempDirectory& dir)> arrange;
    int code;
    const char* said;
    const char* running = nullptr;  // said while the game runs, which then gets SIGTERM
  } cases[] = {
      {"the bundled game", MX_METEORAX_EXE, [](const TempDirectory&) { return std::vector<std::string>{}; },
       1, "GLX"},
      {"a game asking a question", MX_MODAL_GAME_EXE,
       [](const TempDirectory& d) { return Game(d, OneEmptyRoomGame(0)); }, 1, "GLX"},
      {"a game showing a message", MX_MODAL_GAME_EXE,
       [](const TempDirectory& d) { return Game(d, OneEmptyRoomGame(1)); }, 1, "GLX"},
      {"the bundled game, headless", MX_METEORAX_EXE,
       [](const TempDirectory&) { return std::vector<std::string>{"-headless"}; }, 0, "Ending the game\n",
       "Entering main loop."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDirectory dir;
    std::remove((tools / "runs.txt").c_str());
    Program program(dir, c.arrange(dir), server.display(), c.exe, {{"PATH", path.c_str()}});
    ASSERT_TRUE(program.Started());
    if (c.running != nullptr) {
      EXPECT_TRUE(program.Printed(c.running, 60)) << program.Output();
      program.Signal(SIGTERM);
    }
    if (!program.Ended(30)) {
      ADD_FAILURE() << "no end within 30 s\n" << program.Output();
      continue;
    }
    ExpectOrderlyExit(program, c.code);
    const std::string output = program.Output();
    EXPECT_NE(output.find(c.said), std::string::npos) << output;
    const std::string box = ReadFileBytes(tools / "runs.txt");
    if (c.code == 1) {
      EXPECT_NE(output.find("cannot give the game an OpenGL context"), std::string::npos) << output;
      EXPECT_NE(box.find("cannot give the game an OpenGL context"), std::string::npos)
          << "the box said: " << box;
      EXPECT_EQ(output.find("question: asking"), std::string::npos) << output;
      EXPECT_EQ(output.find("message: asking"), std::string::npos) << output;
    } else {
      EXPECT_EQ(box, "") << "a helper program was started";
    }
  }
}

// The message window's buttons as a picture of the window shows them: the runs of a button's fill (dark
// grey, or light blue under the pointer) across the first row that has any, left to right, and that row.
std::vector<std::pair<int, int>> ShownButtons(const RgbaImage& shot, int* row) {
  const auto fill = [&](int x, int y) {
    const uint8_t* p = shot.At(x, y);
    return (p[0] == 64 && p[1] == 64 && p[2] == 64) || (p[0] == 192 && p[1] == 192 && p[2] == 255);
  };
  std::vector<std::pair<int, int>> runs;
  for (int y = 0; y < shot.height && runs.empty(); ++y) {
    for (int x = 0; x < shot.width; ++x) {
      if (!fill(x, y)) continue;
      const int from = x;
      while (x < shot.width && fill(x, y)) ++x;
      if (x - from >= 8) runs.emplace_back(from, x - 1);
    }
    *row = y;
  }
  return runs;
}

// The modal game's messages played as a player plays them: a quick click on a button where the window shows
// it answers with that button's caption number, and the game runs on.
TEST(ProgramWindowTest, AQuickClickOnAShownButtonOfTheMessageWindowAnswersIt) {
  if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X server (run under xvfb-run)";
  const struct {
    const char* name;
    int code;
    size_t buttons;
    size_t clicked;  // from 0, left to right
    const char* answered;
  } cases[] = {
      {"the third of three buttons", 2, 3, 2, "message: answered 3\n"},
      {"a caption with a line break", 3, 2, 0, "message: answered 1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDirectory dir;
    Program program(dir, Game(dir, OneEmptyRoomGame(c.code)), "", MX_MODAL_GAME_EXE);
    ASSERT_TRUE(program.Started());
    if (!program.Printed("message: asking", 60)) {
      ADD_FAILURE() << "never asked\n" << program.Output();
      continue;
    }
    std::vector<std::pair<int, int>> shown;
    int row = 0;
    WaitFor(
        [&] {
          RgbaImage shot;
          if (X11_CaptureWindowOf(program.pid(), &shot)) shown = ShownButtons(shot, &row);
          return shown.size() == c.buttons;
        },
        20);
    if (shown.size() != c.buttons) {
      ADD_FAILURE() << shown.size() << " buttons shown";
      continue;
    }
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_LT(shown[i - 1].second, shown[i].first) << "apart: " << i;
    // Two rows into the button, below its outline.
    const std::pair<int, int>& button = shown[c.clicked];
    EXPECT_TRUE(X11_ClickWindowOf(program.pid(), (button.first + button.second) / 2, row + 2));
    EXPECT_TRUE(program.Printed(c.answered, 20)) << program.Output();
    program.Signal(SIGTERM);
    if (!program.Ended()) {
      ADD_FAILURE() << "no end\n" << program.Output();
      continue;
    }
    ExpectOrderlyExit(program, 0);
  }
}

// The display's server goes away while the game runs: the X library ends the process (status 1) through
// exit(), and the host's threads stop on that road too.
TEST(ProgramWindowTest, LosingTheDisplaysConnectionEndsTheProcessInOrder) {
  if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X server (run under xvfb-run)";
  OwnXServer server;
  if (!server.Started()) GTEST_SKIP() << "no Xvfb to start";
  TempDirectory dir;
  {
    Program program(dir, Game(dir, OneEmptyRoomGame()), server.display());
    ASSERT_TRUE(program.Started());
    EXPECT_TRUE(program.Printed("Entering main loop.")) << program.Output();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    server.Stop();
    ASSERT_TRUE(program.Ended()) << program.Output();
    ExpectOrderlyExit(program, 1);
  }
}

// The download panel as the program draws it in its window, read back through the X server, is the picture the
// headless golden holds: the address and port, "Connecting..." and the bar half full once the first half of
// the package arrived. The golden's check asks for a context of the same renderer in this process: a headless
// one, opened for this case and closed after it, since the suite's other cases open windows of their own (a
// context left open makes theirs fail when the suite runs whole in one process).
class ProgramDownloadWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SelectSoftwareRasteriser();
    HostGLOptions options;
    options.width = kGLTestWidth;
    options.height = kGLTestHeight;
    std::string error;
    ASSERT_TRUE(HostGL_OpenHeadless(options, error)) << error;
  }
  void TearDown() override { HostGL_Close(); }
};

TEST_F(ProgramDownloadWindowTest, TheDownloadPanelInTheWindowIsTheHeadlessGolden) {
  if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X server (run under xvfb-run)";
  if (getenv("METEORAX_UPDATE_GOLDENS") != nullptr) GTEST_SKIP() << "the golden is the headless suite's";
  // The default address and port, which the golden shows: a run elsewhere that holds the port is waited for.
  std::unique_ptr<HttpTestServer> server;
  WaitFor(
      [&] {
        try {
          server = std::make_unique<HttpTestServer>(51268);
        } catch (const std::runtime_error&) {
        }
        return server != nullptr;
      },
      120);
  ASSERT_NE(server, nullptr) << "port 51268 stays taken";
  HttpTestServer::Response half;
  half.body = std::string(1000, 'z');
  half.holdAfter = 500;
  server->Serve("/GameAssetsMac.zip", half);

  TempDirectory dir;
  const std::vector<std::string> arguments{"-game", dir / "missing.ios"};
  {
    // The first start stores the default settings and shows their sheet; the next one downloads at once.
    Program first(dir, arguments);
    ASSERT_TRUE(first.Started());
    EXPECT_TRUE(first.Printed("Download settings written to ")) << first.Output();
    first.Signal(SIGTERM);
    ASSERT_TRUE(first.Ended()) << first.Output();
    ExpectOrderlyExit(first, 0);
  }
  Program program(dir, arguments);
  ASSERT_TRUE(program.Started());
  EXPECT_TRUE(WaitFor([&] { return server->Holding(); }, 120)) << program.Output();
  // The bar shows the half from the next frame on that follows the bytes' arrival.
  RgbaImage shot;
  GoldenOptions polled;
  polled.quiet = true;
  WaitFor([&] { return X11_CaptureWindowOf(program.pid(), &shot) && MatchesGolden(shot, "download_panel", polled); },
          30);
  EXPECT_TRUE(MatchesGolden(shot, "download_panel"));
  program.Signal(SIGTERM);
  ASSERT_TRUE(program.Ended()) << program.Output();
  ExpectOrderlyExit(program, 0);
}

}  // namespace
