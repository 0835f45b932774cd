#include "host/app_launch.h"

#include <sys/stat.h>

#include <cstring>

#include "core/console.h"
#include "core/file_roots.h"
#include "core/memory_manager.h"
#include "core/text_block.h"
#include "host/bundle.h"
#include "host/game_window.h"
#include "host/gl_context.h"
#include "host/gl_view.h"
#include "host/panels.h"
#include "os/launch_arguments.h"
#include "platform/host_hooks.h"
#include "platform/network_reachability.h"
#include "runner/run/command_line.h"
#include "runner/run/options.h"
#include "runner/run/startup_flags.h"
#include "runner/startup.h"

bool g_CommandLineProcessed = false;
double g_backingScaleFactor = 1.0;
bool bHaveInternet = false;
char* DisplayedGameName = nullptr;
char* DisplayedCopyright = nullptr;

namespace {

void Replace(char*& slot, const char* text) {
  if (slot != nullptr) MemoryManager::Free(slot);
  slot = text != nullptr ? NewTextBlock(text, std::strlen(text)) : nullptr;
}

bool Exists(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0;
}

std::string LastComponent(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The extension after the last "." of the last component ("" without one).
std::string Extension(const std::string& path) {
  const std::string name = LastComponent(path);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

}  // namespace

std::string QuotedCommandLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) line += ' ';
    line += "\"" + arguments[i] + "\" ";
  }
  return line;
}

void HandOverCommandLine(bool quoted) {
  if (g_CommandLineProcessed) return;
  std::vector<std::string> arguments;
  for (int i = 0; i < g_nArgC; ++i) arguments.emplace_back(g_pArgV[i] != nullptr ? g_pArgV[i] : "");
  std::string line;
  if (quoted) {
    line = QuotedCommandLine(arguments);
  } else {
    for (size_t i = 0; i < arguments.size(); ++i) line += (i > 0 ? " " : "") + arguments[i];
  }
  dbg_csol->Output("Command Line = %s\n", line.c_str());
  ProcessCommandLine(line.c_str());
  g_CommandLineProcessed = true;
}

std::string RemoveBeginingAndEndQuotes(const char* source) {
  if (source == nullptr) return std::string();
  const size_t length = std::strlen(source);
  if (source[0] != '"') return std::string(source, length);
  // Without the first and the last character; a lone quote is both.
  return length >= 2 ? std::string(source + 1, length - 2) : std::string();
}

namespace {
// Hands a bridge's text on without its quotes (null stays null).
void PassUnquoted(const char* text, void (*to)(const char*)) {
  if (text == nullptr) {
    to(nullptr);
    return;
  }
  const std::string copy = RemoveBeginingAndEndQuotes(text);
  to(copy.c_str());
}
}  // namespace

void PropagateGameName(const char* text) { PassUnquoted(text, propagateGameName); }
void PropagateCopyright(const char* text) { PassUnquoted(text, propagateCopyright); }

void propagateGameName(const char* name) {
  if (name == nullptr) name = BundleInfo().String("CFBundleDisplayName");
  if (name == nullptr) name = BundleInfo().String("CFBundleName");
  Replace(DisplayedGameName, name);
  // Menus do not exist on this platform; the window's title is the one place the name shows.
  if (name != nullptr) HostGL_SetTitle(name);
}

void propagateCopyright(const char* text) { Replace(DisplayedCopyright, text); }

void Host_InstallPlatformHooks() {
  g_PlatformOptionHooks.propagateGameName = PropagateGameName;
  g_PlatformOptionHooks.propagateCopyright = PropagateCopyright;
  g_PlatformOptionHooks.restrictOrientation = RestrictOrientation;
}

std::string BundleGameFile() { return BundleResourcesPath() + "/game.ios"; }

int startGame() {
  g_requestedExecutableFile.clear();
  const std::string candidate = g_pGameName != nullptr ? std::string(g_pGameName) : BundleGameFile();
  if (!Exists(candidate)) {
    rel_csol->Output("No game file found at %s\n", candidate.c_str());
    g_PackageBuild = false;
    // A run nothing of which can be seen ("-headless", or a video driver without windows) asks nobody for its
    // game (download mode waits on its settings sheet and its server, where no one could answer or close it):
    // the start-up says the file is missing and ends.
    if (Panels_RunUnseen()) {
      if (g_pGameName == nullptr) SetGameFileName(candidate.c_str());
      return kEngineStateStartup;
    }
    // No game file will apply the window options: download mode applies them itself.
    setWindowOptions();
    return kEngineStateDownload;
  }
  g_requestedExecutableFile = LastComponent(candidate);
  dbg_csol->Output("requested file - %s\n", g_requestedExecutableFile.c_str());
  if (Extension(candidate) == "zip") {
    g_requestedExecutableFile = candidate;
    SetGameFileName(candidate.c_str());  // an owned copy; the file roots are computed again from it
    return kEngineStateExpandPackage;
  }
  // File names here are not looked up in the bundle by their last component, so the engine is given the
  // bundle's game file by its path.
  if (g_pGameName == nullptr) SetGameFileName(candidate.c_str());
  return kEngineStateStartup;
}

int ApplicationDidFinishLaunching(QJGLView* view) {
  HandOverCommandLine(false);
  g_backingScaleFactor = 1.0;
  if (view != nullptr) {
    int points = 0, pixels = 0;
    view->surfaceSizes(&points, nullptr, &pixels, nullptr);
    if (points > 0 && pixels > 0) g_backingScaleFactor = static_cast<double>(pixels) / points;
  }
  const std::string data = pathForDataFile();
  dbg_csol->Output("Data path = <%s>\n", data.c_str());
  propagateGameName(nullptr);
  bHaveInternet = GetIsNetworkConnected();
  dbg_csol->Output("Reachable = %s\n", bHaveInternet ? "have internet" : "no internet");
  return startGame();
}

void ResetLaunchState() {
  g_CommandLineProcessed = false;
  g_backingScaleFactor = 1.0;
  bHaveInternet = false;
  Replace(DisplayedGameName, nullptr);
  Replace(DisplayedCopyright, nullptr);
}
