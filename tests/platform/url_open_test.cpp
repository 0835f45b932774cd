// url_open and its variants: web and mail addresses go to the desktop's opener as one argument; game files,
// other schemes and misuse are reported and open nothing. The built-ins are checked with a recorder in
// place of the opener (no outside process); the opener itself with a recording xdg-open placed first on
// PATH, which writes its argument count and arguments, one a line.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/open_url.h"
#include "platform/url_functions.h"
#include "platform_fixture.h"
#include "support/file_areas.h"
#include "support/temp_directory.h"

namespace {

// The URLs handed to the opener, in order.
std::vector<std::string>& Opened() {
  static std::vector<std::string> urls;
  return urls;
}

class UrlOpen : public PlatformFunctions {
 protected:
  void SetUp() override {
    PlatformFunctions::SetUp();
    Opened().clear();
    g_pOpenURL = [](char const* url) {
      Opened().emplace_back(url);
      return 0;
    };
  }
  void TearDown() override {
    g_pOpenURL = OpenURL;
    Opened().clear();
    PlatformFunctions::TearDown();
  }

  // Calls `name` with the arguments; the real result.
  double Open(char const* name, ArgList& args) {
    Cell result(Call(name, args));
    return result.v.val;
  }

  FileAreas areas;
};

// The opener with a recording xdg-open first on PATH.
class UrlOpener : public ::testing::Test {
 protected:
  void SetUp() override {
    record_ = opener_ / "record";
    std::string const script = "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + record_ + ".part'\nmv '" +
                               record_ + ".part' '" + record_ + "'\n";
    opener_.WriteFile("xdg-open", script);
    chmod((opener_ / "xdg-open").c_str(), 0755);
    char const* path = std::getenv("PATH");
    savedPath_ = path != nullptr ? path : "";
    setenv("PATH", (opener_.path() + ":" + savedPath_).c_str(), 1);
  }
  void TearDown() override { setenv("PATH", savedPath_.c_str(), 1); }

  // What the opener recorded ("" when it did not write its record within `polls` times 10 ms, 20 s by
  // default); the record is removed. The opener is an outside process: only its record tells that it ran.
  std::string Recorded(int polls = 2000) {
    for (int i = 0; i < polls; ++i) {
      std::string const text = ReadFileBytes(record_);
      if (!text.empty()) {
        unlink(record_.c_str());
        return text;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "";
  }

  // The number of processes whose parent is this one (zombies included), polled for up to 20 s until it
  // drops to 0.
  static int ChildrenLeft() {
    int children = 0;
    for (int i = 0; i < 2000; ++i) {
      children = 0;
      for (auto const& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // pid (name) state ppid ...: the name may hold blanks, so read after its closing parenthesis.
        size_t const close = line.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int parent = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == getpid()) ++children;
      }
      if (children == 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return children;
  }

  TempDirectory opener_;
  std::string record_;
  std::string savedPath_;
};

TEST_F(UrlOpener, AUrlIsOneArgumentNeverAShellCommandAndTheOpenerIsReaped) {
  char const* url = "https://example.com/a b?x=1&y=$(touch pwned);`id`";
  EXPECT_EQ(OpenURL(url), 0);
  EXPECT_EQ(Recorded(), std::string("1\n") + url + "\n");
  EXPECT_EQ(OpenURL("mailto:someone@example.com"), 0);
  EXPECT_EQ(Recorded(), "1\nmailto:someone@example.com\n");
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  EXPECT_EQ(ChildrenLeft(), 0) << "every opener that ended was reaped";
}

// An xdg-open in the current folder (an empty or relative PATH entry) is never run; the one in an absolute
// folder of PATH is.
TEST_F(UrlOpener, OnlyAnOpenerInAnAbsoluteFolderOfPathRuns) {
  TempDirectory here;
  std::string const planted = here / "planted";
  for (std::string const& folder : {here.path(), here / "bin"}) {
    std::filesystem::create_directories(folder);
    std::string const tool = folder + "/xdg-open";
    std::ofstream(tool) << "#!/bin/sh\n: > '" << planted << "'\n";
    chmod(tool.c_str(), 0755);
  }
  std::filesystem::path const saved = std::filesystem::current_path();
  std::filesystem::current_path(here.path());
  for (std::string const& path : {std::string("/nonexistent:"), std::string(":/nonexistent"),
                                  std::string("bin"), std::string("."), "bin:" + opener_.path() + ":/bin"}) {
    SCOPED_TRACE("PATH=" + path);
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(OpenURL("https://example.com/"), 0);
    bool const opens = path.find(opener_.path()) != std::string::npos;
    EXPECT_EQ(Recorded(opens ? 2000 : 20), opens ? "1\nhttps://example.com/\n" : "");
    EXPECT_EQ(ChildrenLeft(), 0);
    EXPECT_FALSE(std::filesystem::exists(planted));
  }
  std::filesystem::current_path(saved);
}

TEST_F(UrlOpen, WebAddressesGoToTheOpenerUnchanged) {
  char const* url = "https://example.com/a b?x=1&y=$(touch pwned);`id`";
  ArgList args{Str(url)};
  EXPECT_EQ(Open("url_open", args), 0.0);
  EXPECT_EQ(Reports(), 0);

  // The target and options of the longer forms are ignored.
  ArgList ext{Str("mailto:someone@example.com"), Str("_blank")};
  EXPECT_EQ(Open("url_open_ext", ext), 0.0);
  ArgList full{Str("http://example.org"), Str("_self"), Str("width=200")};
  EXPECT_EQ(Open("url_open_full", full), 0.0);
  EXPECT_EQ(Opened(), (std::vector<std::string>{url, "mailto:someone@example.com", "http://example.org"}));
}

TEST_F(UrlOpen, OnlyWebAndMailAddressesReachTheOpener) {
  // A file planted in the save area, the game's own files and any other scheme open nothing: the opener
  // could run them, or read the text as one of its options.
  areas.WriteSave("run.desktop", "[Desktop Entry]\nExec=touch pwned\n");
  areas.WriteBundle("manual.html", "<p>");
  for (char const* text : {"run.desktop", "manual.html", "-h:y", "--help:x", "smb://host/share", "javascript:x",
                           "ftp://example.com/a", "x-scheme-handler:y"}) {
    consoles.release.messages.clear();
    ArgList args{Str(text)};
    EXPECT_EQ(Open("url_open", args), 0.0) << text;
    EXPECT_NE(consoles.release.All().find("url_open only opens http, https and mailto addresses."),
              std::string::npos)
        << text;
    EXPECT_EQ(Reports(), 1) << text;
  }
  ArgList upper{Str("HTTPS://example.com")};
  Open("url_open", upper);
  EXPECT_EQ(Opened(), std::vector<std::string>{"HTTPS://example.com"});
}

TEST_F(UrlOpener, ATextLookingLikeAnOptionNeverStartsTheOpener) {
  EXPECT_EQ(OpenURL("-h:y"), 0);
  EXPECT_EQ(OpenURL("https://example.com/"), 0);
  EXPECT_EQ(Recorded(), "1\nhttps://example.com/\n") << "only the address, the option-like text never ran";
}

TEST_F(UrlOpen, MisuseIsReportedAndNothingOpens) {
  struct Case {
    char const* name;
    RValue argument;
    bool passArgument;
    char const* message;
  } const cases[] = {
      {"url_open", Str("missing.txt"), true,
       "Protocol missing from URL. Should start with http, https, mailto etc or reference a saved or "
       "included "
       "file."},
      {"url_open", Str("FILE:///x"), true, "file URI protocol not support."},
      {"url_open_ext", Str("file:/etc/passwd"), true, "file URI protocol not support."},
      {"url_open", Real(3), true, "Illegal argument type"},
      {"url_open", Undefined(), false, "Illegal argument count"},
      {"url_open_ext", Undefined(), false, "Illegal argument count"},
  };
  for (Case const& c : cases) {
    consoles.release.messages.clear();
    ArgList args;
    ArgList withArgument{c.argument};
    RValue result = MakeReal(77);
    RegisteredRoutine(c.name)(result, nullptr, nullptr, c.passArgument ? 1 : 0,
                              c.passArgument ? withArgument.data() : args.data());
    EXPECT_EQ(result.val, 0.0) << c.message;
    EXPECT_EQ(Reports(), 1) << c.message;
    EXPECT_NE(consoles.release.All().find(c.message), std::string::npos) << c.message;
  }
  EXPECT_EQ(Opened(), std::vector<std::string>{}) << "the opener was never called";
}

}  // namespace
