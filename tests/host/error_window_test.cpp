// The message box of a fatal error or show_message as the system shows it: zenity run with the width bounded
// and the text in rows that fit it (SDL's own run of zenity takes the text unwrapped, a box as wide as the
// error form's rows of "#").
#include "host/error_window.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/panels.h"
#include "host/tool_process.h"
#include "os/message.h"
#include "runner/run/startup_flags.h"
#include "support/program_run.h"
#include "support/scoped_env.h"
#include "support/temp_directory.h"

namespace {

// A zenity that appends each run's arguments to runs.txt beside it (every argument ended by the byte 0x1E,
// every run by a line "<end>"), writes errors.txt on its standard error stream when there is one, and exits
// with the number in status.txt (0 when missing).
void WriteFakeZenity(const TempDirectory& dir) {
  dir.WriteFile("zenity",
                "#!/bin/sh\n"
                "d=${0%/*}\n"
                "for a in \"$@\"; do printf '%s\\036' \"$a\" >> \"$d/runs.txt\"; done\n"
                "printf '<end>\\n' >> \"$d/runs.txt\"\n"
                "if [ -f \"$d/errors.txt\" ]; then /bin/cat \"$d/errors.txt\" >&2; fi\n"
                "if [ -f \"$d/status.txt\" ]; then read s < \"$d/status.txt\"; exit \"$s\"; fi\n"
                "exit 0\n");
  chmod((dir / "zenity").c_str(), 0755);
}

std::vector<std::vector<std::string>> Runs(const TempDirectory& dir) {
  std::vector<std::vector<std::string>> runs(1);
  const std::string all = ReadFileBytes(dir / "runs.txt");
  std::string arg;
  for (size_t i = 0; i < all.size(); ++i) {
    if (all.compare(i, 6, "<end>\n") == 0) {
      runs.emplace_back();
      i += 5;
    } else if (all[i] == '\x1e') {
      runs.back().push_back(arg);
      arg.clear();
    } else {
      arg += all[i];
    }
  }
  runs.pop_back();
  return runs;
}

// The error form of a damaged game file, as the runner lays it out.
std::string LoadErrorForm() {
  return "\r\n" + std::string(43, '_') + "\r\n" + std::string(92, '#') +
         "\r\nError on load\r\nFORM at offset 4\r\nGame file: /home/player/games/a rather long folder "
         "name/game.ios\r\n" +
         std::string(92, '#') + "\r\n" + std::string(92, '-') + "\r\n";
}

class SystemMessageBox : public ::testing::Test {
 protected:
  void SetUp() override {
    Panels_Reset();
    Host_InstallPanels();
  }
  void TearDown() override {
    SetShowMessageHandler(nullptr);
    Panels_Reset();
  }

  TempDirectory dir;
  // Only the test's folder: no real zenity opens. A display is named (none is reached: the fake answers).
  ScopedEnv path_{"PATH", dir.path().c_str()};
  ScopedEnv display_{"DISPLAY", ":99"};
  ScopedEnv wayland_{"WAYLAND_DISPLAY", nullptr};
};

// What zenity is given for a load error: an error box of a bounded width, the text shown as it is, in rows of
// at most kMessageBoxColumns characters: the rules shortened, every other line whole or wrapped at its last
// blank that fits.
TEST_F(SystemMessageBox, ZenityGetsABoundedWidthAndTheTextInRowsThatFit) {
  WriteFakeZenity(dir);
  testing::internal::CaptureStderr();
  ShowMessage(LoadErrorForm().c_str());
  testing::internal::GetCapturedStderr();
  const auto runs = Runs(dir);
  ASSERT_EQ(runs.size(), 1u) << "zenity runs once (SDL's own run would be a second)";
  const std::vector<std::string>& args = runs[0];
  const std::string rule(56, '#');
  const std::vector<std::string> expected = {
      "--error", "--no-markup", "--width=600",
      "--text=" + std::string(43, '_') + "\n" + rule +
          "\nError on load\nFORM at offset 4\nGame file: /home/player/games/a rather long folder\n" +
          "name/game.ios\n" + rule + "\n" + std::string(56, '-')};
  EXPECT_EQ(args, expected);
}

TEST_F(SystemMessageBox, TheArgumentsOfEachKindOfBox) {
  const struct {
    const char* name;
    std::string title, text;
    const char* kind;
    std::vector<std::string> args;
  } cases[] = {
      {"an error with a title",
       "My Game",
       "Something failed",
       "--error",
       {"zenity", "--error", "--no-markup", "--width=600", "--title=My Game", "--text=Something failed"}},
      {"no title: none given",
       "",
       "x",
       "--error",
       {"zenity", "--error", "--no-markup", "--width=600", "--text=x"}},
      {"texts that look like options stay values",
       "--help",
       "--version",
       "--info",
       {"zenity", "--info", "--no-markup", "--width=600", "--title=--help", "--text=--version"}},
      {"markup is shown as it is",
       "",
       "<b>a</b> & \\n",
       "--warning",
       {"zenity", "--warning", "--no-markup", "--width=600", "--text=<b>a</b> & \\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MessageBoxToolArguments(c.title, c.text, c.kind), c.args);
  }
}

SDL_MessageBoxData OneButtonBox(const SDL_MessageBoxButtonData* button) {
  SDL_MessageBoxData data{};
  data.flags = SDL_MESSAGEBOX_ERROR;
  data.title = "T";
  data.message = "text";
  data.numbuttons = 1;
  data.buttons = button;
  return data;
}

// zenity's end tells whether its box was shown: its OK (0) or its close (1) answer the message, unless it
// says on its error output that it could not open the display (in the words of either toolkit it is built
// on); any other end leaves the message to the window's panel, and SDL's box (zenity again, unwrapped) is not
// tried. What zenity says still reaches the standard error stream, all of it, however long.
TEST_F(SystemMessageBox, ZenitysEndDecidesWhetherTheMessageWasShown) {
  std::string warnings;  // far more than RunTool keeps of a helper's error output
  while (warnings.size() < 16 * kToolErrorsKept) warnings += "(zenity:4242): Gtk-WARNING **: theme parsing\n";
  const std::string gtk3 = "(zenity:4242): Gtk-WARNING **: 10:00:00.000: cannot open display: :99\n";
  const std::string gtk4 = "(zenity:4242): Gtk-WARNING **: 10:00:00.000: Failed to open display\n";
  const struct {
    const char* status;  // null: no zenity on PATH
    std::string errors;  // what zenity writes on its standard error stream
    int result;
    size_t runs;
  } cases[] = {
      {"0", "", 0, 1},
      {"1", "", 0, 1},
      {"1", "Gtk-Message: 10:00:00.000: GtkDialog mapped without a transient parent.\n", 0, 1},
      {"1", gtk3, -1, 1},
      {"1", gtk4, -1, 1},
      // Said first, then a long tail of warnings.
      {"1", gtk3 + warnings, -1, 1},
      {"1", gtk4 + warnings, -1, 1},
      {"1", warnings, 0, 1},
      // The X library's warnings name the display too, on a box that was shown and closed.
      {"1", "Xlib:  extension \"RANDR\" missing on display \":99\".\n", 0, 1},
      {"1", "Display :99 has no GLX\n", 0, 1},
      {"3", "", -1, 1},
      {"255", "", -1, 1},
      {nullptr, "", -1, 0},
  };
  SDL_MessageBoxButtonData button{};
  button.buttonid = 7;
  button.text = "OK";
  const SDL_MessageBoxData data = OneButtonBox(&button);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.status != nullptr ? c.status : "no zenity") + " " + c.errors.substr(0, 100));
    TempDirectory tools;
    if (c.status != nullptr) {
      WriteFakeZenity(tools);
      tools.WriteFile("status.txt", c.status);
      tools.WriteFile("errors.txt", c.errors);
    }
    path_.Set(tools.path().c_str());
    int pressed = -1;
    testing::internal::CaptureStderr();
    const int result = HostSystemMessageBox(&data, &pressed);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, c.result);
    if (c.result == 0) {
      EXPECT_EQ(pressed, 7);
    }
    EXPECT_EQ(Runs(tools).size(), c.runs);
    // A failure prints the size of what was said, not the long tail.
    EXPECT_TRUE(said.find(c.errors) != std::string::npos) << said.size() << " bytes said";
  }
}

// Where zenity's error output cannot be captured (no descriptor left for its pipe), what it would say cannot
// be read, so its end tells nothing: it is not run and the message is left to the window's panel. With room
// for the pipe the same zenity runs and its words decide. Run in a child process whose descriptors are used
// up to a lowered limit but for `free` of them.
TEST_F(SystemMessageBox, AZenityWhoseErrorOutputCannotBeCapturedIsNotShown) {
  WriteFakeZenity(dir);
  dir.WriteFile("status.txt", "1");
  dir.WriteFile("errors.txt", "(zenity:4242): Gtk-WARNING **: 10:00:00.000: cannot open display: :99\n");
  const struct {
    int free;
    int result;
    size_t runs;
  } cases[] = {{2, -1, 0}, {4, -1, 1}};
  SDL_MessageBoxButtonData button{};
  button.text = "OK";
  const SDL_MessageBoxData data = OneButtonBox(&button);
  size_t runs = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.free) + " descriptors free");
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      rlimit limit{};
      getrlimit(RLIMIT_NOFILE, &limit);
      limit.rlim_cur = std::min<rlim_t>(limit.rlim_cur, 256);
      setrlimit(RLIMIT_NOFILE, &limit);
      std::vector<int> taken;
      for (int fd; (fd = dup(STDIN_FILENO)) >= 0;) taken.push_back(fd);
      // The lowest free descriptors are the next ones given out: the last ones taken.
      for (int i = 0; i < c.free && !taken.empty(); ++i) {
        close(taken.back());
        taken.pop_back();
      }
      int pressed = -1;
      const int result = HostSystemMessageBox(&data, &pressed);
      _exit(result == -1 ? 10 : result == 0 ? 11 : 12);
    }
    int status = 0;
    if (!WaitFor([&] { return waitpid(child, &status, WNOHANG) == child; }, 30)) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      FAIL() << "the child did not end within 30 s";
    }
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), c.result == -1 ? 10 : 11);
    const size_t now = Runs(dir).size();
    EXPECT_EQ(now - runs, c.runs);
    runs = now;
  }
}

// While zenity's box is up, the game's own standard error stays where it was (its other threads go on
// writing there); zenity's error output is its own, passed on to the game's as it comes.
TEST_F(SystemMessageBox, TheGamesErrorOutputIsLeftAloneWhileTheBoxIsUp) {
  dir.WriteFile("zenity",
                "#!/bin/sh\n"
                "readlink /proc/$PPID/fd/2 > \"${0%/*}/game-errors.txt\"\n"
                "readlink /proc/$$/fd/2 > \"${0%/*}/own-errors.txt\"\n"
                "echo 'said by zenity' >&2\n"
                "exit 0\n");
  chmod((dir / "zenity").c_str(), 0755);
  path_.Set((dir.path() + ":/usr/bin:/bin").c_str());  // for readlink
  const std::string log = dir / "stderr.txt";
  SDL_MessageBoxButtonData button{};
  button.text = "OK";
  const SDL_MessageBoxData data = OneButtonBox(&button);
  int result = -2;
  {
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    ASSERT_GE(saved, 0);
    const int file = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(file, 0);
    dup2(file, STDERR_FILENO);
    close(file);
    int pressed = -1;
    result = HostSystemMessageBox(&data, &pressed);
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
  }
  EXPECT_EQ(result, 0);
  std::string game = ReadFileBytes(dir / "game-errors.txt"), own = ReadFileBytes(dir / "own-errors.txt");
  EXPECT_EQ(game, log + "\n");
  EXPECT_NE(own, log + "\n");
  EXPECT_NE(ReadFileBytes(log).find("said by zenity\n"), std::string::npos);
}

// Both boxes are windows of an X or Wayland display: where none is named, neither zenity nor SDL's box is
// tried (SDL's would answer as closed), and the message is left to the window's panel.
TEST_F(SystemMessageBox, NoBoxIsTriedWhereNoDisplayIsNamed) {
  const struct {
    const char* display;  // null: unset
    const char* wayland;
    int result;
    size_t runs;
  } cases[] = {
      {nullptr, nullptr, -1, 0},    {"", "", -1, 0},         {"", nullptr, -1, 0}, {":0", nullptr, 0, 1},
      {nullptr, "wayland-0", 0, 1}, {"", "wayland-0", 0, 1},
  };
  WriteFakeZenity(dir);
  SDL_MessageBoxButtonData button{};
  button.text = "OK";
  const SDL_MessageBoxData data = OneButtonBox(&button);
  size_t runs = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("DISPLAY=") + (c.display != nullptr ? c.display : "(unset)") +
                 " WAYLAND_DISPLAY=" + (c.wayland != nullptr ? c.wayland : "(unset)"));
    display_.Set(c.display);
    wayland_.Set(c.wayland);
    int pressed = -1;
    EXPECT_EQ(HostSystemMessageBox(&data, &pressed), c.result);
    const size_t now = Runs(dir).size();
    EXPECT_EQ(now - runs, c.runs);
    runs = now;
  }
}

// Where nothing of the run can be seen (a headless run, SDL's offscreen or dummy driver), no box is started
// though a display is named and zenity is on PATH: the message is the standard error stream's alone, answered
// at once.
TEST_F(SystemMessageBox, WhereTheRunIsUnseenNoBoxIsStarted) {
  const struct {
    const char* name;
    bool headless;
    const char* driver;
  } unseen[] = {{"headless", true, nullptr},
                {"offscreen driver", false, "offscreen"},
                {"dummy driver", false, "dummy"}};
  WriteFakeZenity(dir);
  SDL_MessageBoxButtonData button{};
  button.text = "OK";
  const SDL_MessageBoxData data = OneButtonBox(&button);
  for (const auto& u : unseen) {
    SCOPED_TRACE(u.name);
    g_fDisableWindow = u.headless;
    ScopedEnv driver("SDL_VIDEODRIVER", u.driver);
    int pressed = -1;
    EXPECT_EQ(HostSystemMessageBox(&data, &pressed), -1);
    testing::internal::CaptureStderr();
    ShowMessage("Unable to find game!!: /nowhere");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Tarnwick: Unable to find game!!: /nowhere\n[no window to show it in: answered OK]\n");
    EXPECT_TRUE(Runs(dir).empty()) << "zenity was started";
  }
  g_fDisableWindow = false;
}

// A long message: the box shows its first kMessageBoxBytes and says how much more there is, zenity's label
// keeps within kMessageBoxRows rows (its box cannot scroll), and the whole text is on the standard error
// stream.
TEST_F(SystemMessageBox, ALongMessageIsCutForTheBoxAndWholeOnTheStandardErrorStream) {
  WriteFakeZenity(dir);
  std::string text;
  for (int i = 0; text.size() < kMessageBoxBytes + 5000; ++i) text += "line " + std::to_string(i) + "\n";
  testing::internal::CaptureStderr();
  ShowMessage(text.c_str());
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find(text), std::string::npos) << "the whole text on the standard error stream";
  const auto runs = Runs(dir);
  ASSERT_EQ(runs.size(), 1u);
  const std::string& label = runs[0].back();
  ASSERT_EQ(label.rfind("--text=", 0), 0u);
  std::vector<std::string> rows(1);
  for (char c : label.substr(7)) {
    if (c == '\n')
      rows.emplace_back();
    else
      rows.back() += c;
  }
  ASSERT_EQ(rows.size(), static_cast<size_t>(kMessageBoxRows));
  EXPECT_EQ(rows[0], "line 0");
  EXPECT_EQ(rows[kMessageBoxRows - 2], "line " + std::to_string(kMessageBoxRows - 2));
  EXPECT_EQ(rows.back().rfind("[... ", 0), 0u) << rows.back();
  EXPECT_NE(rows.back().find(" more lines on the standard error stream]"), std::string::npos) << rows.back();
}

TEST_F(SystemMessageBox, WhatABoxShowsOfALongText) {
  const std::string e = "\xC3\xA9";  // two bytes, one character
  const std::string full(kMessageBoxBytes, 'a');
  const struct {
    const char* name;
    std::string text;
    size_t kept;       // the bytes of the text shown
    std::string note;  // what follows them
  } cases[] = {
      {"short", "short", 5, ""},
      {"exactly the bound", full, kMessageBoxBytes, ""},
      {"one byte more", full + "b", kMessageBoxBytes, "\n[... 1 more bytes on the standard error stream]"},
      {"a character across the bound is not split", full.substr(1) + e + "cd", kMessageBoxBytes - 1,
       "\n[... 4 more bytes on the standard error stream]"},
      {"4 MB", std::string(4 << 20, 'x'), kMessageBoxBytes,
       "\n[... " + std::to_string((4 << 20) - kMessageBoxBytes) +
           " more bytes on the standard error stream]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string shown = MessageBoxText(c.text);
    // Compared in parts: a failure prints the note and the sizes, not 64 KB of text.
    EXPECT_EQ(shown.size(), c.kept + c.note.size());
    EXPECT_EQ(shown.compare(0, c.kept, c.text, 0, c.kept), 0) << "the text's head";
    EXPECT_EQ(shown.substr(std::min(c.kept, shown.size()), 200), c.note);
  }
}

// zenity's label: of more rows than kMessageBoxRows, the first ones and a line saying how many more there
// are.
TEST_F(SystemMessageBox, ZenitysLabelKeepsWithinItsRows) {
  std::string lines200, lines40;
  for (int i = 0; i < 200; ++i) lines200 += "row " + std::to_string(i) + "\n";
  for (int i = 0; i < kMessageBoxRows; ++i) lines40 += "row " + std::to_string(i) + "\n";
  std::string words;  // one line of 5 KB: 94 rows of 56 columns
  while (words.size() < 5000) words += "word ";
  const struct {
    const char* name;
    std::string text;
    size_t rows;
    const char* note;  // the last row; null: no note
  } cases[] = {
      {"200 lines", lines200, kMessageBoxRows, "[... 161 more lines on the standard error stream]"},
      {"one line of 5 KB", words, kMessageBoxRows, "more lines on the standard error stream]"},
      {"as many lines as the box holds", lines40, kMessageBoxRows, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string label = MessageBoxToolArguments("", c.text).back();
    const size_t rows = static_cast<size_t>(std::count(label.begin(), label.end(), '\n')) + 1;
    EXPECT_EQ(rows, c.rows);
    const std::string last = label.substr(label.rfind('\n') + 1);
    if (c.note != nullptr) {
      EXPECT_NE(last.find(c.note), std::string::npos) << last;
    } else {
      EXPECT_EQ(last, "row " + std::to_string(kMessageBoxRows - 1));
    }
  }
}

}  // namespace
