// File-name panels: the filter text's types and log lines, and the chooser tools run from PATH with an
// argument vector (fake tools written by the test print their arguments and a path).
#include "host/file_dialogs.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/memory_manager.h"
#include "host/panels.h"
#include "runner/run/startup_flags.h"
#include "support/recording_console.h"
#include "support/scoped_env.h"
#include "support/temp_directory.h"

namespace {

using Types = std::vector<std::string>;

TEST(FileFilters, TheFilterTextGivesTheTypesOfItsPatterns) {
  struct Case {
    const char* filter;
    Types types;
  };
  const std::vector<Case> cases = {
      {"Images|*.png;*.jpg|All|*.*", {"png", "jpg", "*"}},
      {"*.*", {}},
      {"*", {}},
      {".*", {}},
      {"*.", {}},
      {"*.txt", {"txt"}},
      {"Text|*.txt", {"txt"}},
      {"Odd|*.a;;*.b|Tail", {"a", "b"}},
  };
  for (const Case& c : cases) {
    ConsoleRecording console;
    EXPECT_EQ(parseFilterString(c.filter), c.types) << c.filter;
    EXPECT_NE(console.debug.All().find(std::string("filters - original ") + c.filter + "\n"), std::string::npos);
    for (const std::string& t : c.types)
      EXPECT_NE(console.debug.All().find("filter extension=" + t + "\n"), std::string::npos) << t;
  }
}

TEST(FileFilters, AFilterWithoutPartsWarnsAndAllowsAnyFile) {
  ConsoleRecording console;
  EXPECT_TRUE(parseFilterString("").empty());
  EXPECT_TRUE(parseFilterString(nullptr).empty());
  EXPECT_NE(console.debug.All().find("WARNING: No file filters found ''\n"), std::string::npos);
}

// A chooser tool that writes its arguments, one per line, to args.txt beside it, prints the text of out.txt
// when it exists and exits with the number in status.txt (0 when missing).
void WriteFakeTool(const TempDirectory& dir, const std::string& name) {
  // Shell built-ins only: PATH holds nothing but the test's folder.
  dir.WriteFile(name,
                "#!/bin/sh\n"
                "d=${0%/*}\n"
                ": > \"$d/args.txt\"\n"
                "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$d/args.txt\"; done\n"
                "if [ -f \"$d/out.txt\" ]; then while IFS= read -r l; do printf '%s\\n' \"$l\"; done < \"$d/out.txt\"; fi\n"
                "if [ -f \"$d/status.txt\" ]; then read s < \"$d/status.txt\"; exit \"$s\"; fi\n"
                "exit 0\n");
  chmod((dir / name).c_str(), 0755);
}

class FileDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* path = std::getenv("PATH");
    savedPath_ = path != nullptr ? path : "";
    // Only the test's folder: no real chooser is found and none opens.
    setenv("PATH", dir.path().c_str(), 1);
    // The window panel asks as in a window, which this process does not have.
    Panels_SetWindowStandIn(true);
  }
  void TearDown() override {
    Panels_SetWindowStandIn(false);
    g_fDisableWindow = false;
    setenv("PATH", savedPath_.c_str(), 1);
  }

  std::vector<std::string> Arguments() const {
    std::vector<std::string> lines;
    const std::string all = ReadFileBytes(dir / "args.txt");
    size_t start = 0;
    for (size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(all.substr(start, end - start));
    return lines;
  }

  TempDirectory dir;
  std::string savedPath_;
};

TEST_F(FileDialogs, ThePrintedPathComesBackAsANewCopyAndArgumentsStayWhole) {
  WriteFakeTool(dir, "zenity");
  dir.WriteFile("out.txt", "/home/player/my save.dat\n");
  ConsoleRecording console;
  char* chosen = QJGetSaveFileName("My \"docs\"|*.a b;*.c\"d|All|*.*", "name x", "/tmp/some folder", "Pick one");
  ASSERT_NE(chosen, nullptr);
  EXPECT_STREQ(chosen, "/home/player/my save.dat");
  MemoryManager::Free(chosen);
  EXPECT_EQ(Arguments(), (std::vector<std::string>{"--file-selection", "--save", "--title=Pick one",
                                                   "--filename=/tmp/some folder/name x", "--file-filter=*.a b",
                                                   "--file-filter=*.c\"d", "--file-filter=*"}));
  EXPECT_NE(console.debug.All().find("QJGetSaveFileName return = /home/player/my save.dat\n"), std::string::npos);
}

TEST_F(FileDialogs, ACancelledChooserGivesNull) {
  WriteFakeTool(dir, "zenity");
  dir.WriteFile("out.txt", "/ignored\n");
  dir.WriteFile("status.txt", "1");
  ConsoleRecording console;
  EXPECT_EQ(QJGetOpenFileName(nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(Arguments(), (std::vector<std::string>{"--file-selection"}));
  EXPECT_NE(console.debug.All().find("QJGetOpenFileName return = (null)\n"), std::string::npos);
}

TEST_F(FileDialogs, TheSecondToolServesWhenTheFirstIsMissing) {
  WriteFakeTool(dir, "kdialog");
  dir.WriteFile("out.txt", "/data/level.txt\n");
  char* chosen = QJGetOpenFileName("Levels|*.txt;*.lvl", "level.txt", "/data", "Open level");
  ASSERT_NE(chosen, nullptr);
  EXPECT_STREQ(chosen, "/data/level.txt");
  MemoryManager::Free(chosen);
  EXPECT_EQ(Arguments(), (std::vector<std::string>{"--title=Open level", "--getopenfilename", "--",
                                                   "/data/level.txt", "*.txt *.lvl"}));
}

// Where nothing of the run can be seen (a headless run, SDL's offscreen or dummy driver), no chooser is
// started, though one is on PATH: the choice is answered at once as cancelled, the start path on the
// standard error stream.
TEST_F(FileDialogs, WhereTheRunIsUnseenNoChooserIsStarted) {
  const struct {
    const char* name;
    bool headless;
    const char* driver;
  } unseen[] = {{"headless", true, nullptr},
                {"offscreen driver", false, "offscreen"},
                {"dummy driver", false, "dummy"}};
  WriteFakeTool(dir, "zenity");
  dir.WriteFile("out.txt", "/home/player/chosen.txt\n");
  for (const auto& u : unseen) {
    SCOPED_TRACE(u.name);
    g_fDisableWindow = u.headless;
    ScopedEnv driver("SDL_VIDEODRIVER", u.driver);
    std::remove((dir / "args.txt").c_str());
    testing::internal::CaptureStderr();
    EXPECT_EQ(QJGetSaveFileName("*.*", "a.sav", "/tmp", "Save"), nullptr);
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_NE(logged.find("/tmp/a.sav"), std::string::npos) << logged;
    struct stat st;
    EXPECT_NE(stat((dir / "args.txt").c_str(), &st), 0) << "the chooser was started";
  }
}

TEST_F(FileDialogs, KdialogGetsTheGamesTextsOnlyGluedToAnOptionOrAfterTheEnd) {
  // A title or starting name that looks like an option stays a value.
  WriteFakeTool(dir, "kdialog");
  dir.WriteFile("status.txt", "1");
  EXPECT_EQ(QJGetSaveFileName("*.*", "--passivepopup", nullptr, "--help"), nullptr);
  EXPECT_EQ(Arguments(),
            (std::vector<std::string>{"--title=--help", "--getsavefilename", "--", "--passivepopup"}));
}

// Without a chooser program the text panel of the window asks for the path: the events queued before the call
// answer it while it waits. Without an event queue nothing could answer, and the answer is null.
TEST_F(FileDialogs, WithoutAnyToolThePanelInTheWindowAsksForThePath) {
  auto key = [](SDL_Scancode s) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = s;
    return e;
  };
  auto text = [](const char* t) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, t, sizeof e.text.text - 1);
    return e;
  };
  struct Case {
    const char* what;
    bool save;
    const char *name, *folder;
    std::vector<SDL_Event> events;
    const char* answer;  // null: none
  };
  const Case cases[] = {
      {"the start path confirmed", false, "a.txt", "/tmp", {key(SDL_SCANCODE_RETURN)}, "/tmp/a.txt"},
      {"a path typed after the start", true, "a", "/tmp", {text("b.sav"), key(SDL_SCANCODE_RETURN)}, "/tmp/ab.sav"},
      {"a typed path", false, nullptr, nullptr, {text("/x/y"), key(SDL_SCANCODE_KP_ENTER)}, "/x/y"},
      {"cancelled", false, "a.txt", "/tmp", {text("q"), key(SDL_SCANCODE_ESCAPE)}, nullptr},
      {"an empty field", true, "a", nullptr, {key(SDL_SCANCODE_BACKSPACE), key(SDL_SCANCODE_RETURN)}, nullptr},
  };
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  for (const Case& c : cases) {
    Panels_Reset();
    for (SDL_Event e : c.events) ASSERT_EQ(SDL_PushEvent(&e), 1);
    ConsoleRecording console;
    char* chosen = c.save ? QJGetSaveFileName("*.*", c.name, c.folder, "Pick")
                          : QJGetOpenFileName("*.*", c.name, c.folder, "Pick");
    if (c.answer == nullptr) {
      EXPECT_EQ(chosen, nullptr) << c.what;
    } else {
      ASSERT_NE(chosen, nullptr) << c.what;
      EXPECT_STREQ(chosen, c.answer) << c.what;
    }
    MemoryManager::Free(chosen);
    EXPECT_EQ(Panel_Get(PANEL_INPUT).title, "Pick") << c.what;
    EXPECT_FALSE(Panels_AnyVisible()) << c.what;
    EXPECT_NE(console.debug.All().find("No file chooser found: neither zenity nor kdialog is on PATH; asking in "
                                       "the window\n"),
              std::string::npos);
  }
  Panels_Reset();
  SDL_QuitSubSystem(SDL_INIT_EVENTS);

  ConsoleRecording console;
  EXPECT_EQ(QJGetOpenFileName("*.*", "a", "/tmp", "t"), nullptr);
  EXPECT_FALSE(Panels_AnyVisible());
  EXPECT_NE(console.debug.All().find("QJGetOpenFileName return = (null)\n"), std::string::npos);
}

}  // namespace
