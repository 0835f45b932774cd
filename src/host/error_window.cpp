#include "host/error_window.h"

#include <cstdio>
#include <cstdlib>

#include "draw/window_settings.h"
#include "host/app_launch.h"
#include "host/message_lines.h"
#include "host/panels.h"
#include "host/tool_process.h"
#include "runner/run/options.h"

HostMessageBoxCall g_HostMessageBox = HostSystemMessageBox;

std::string MessageBoxText(const std::string& text) {
  if (text.size() <= kMessageBoxBytes) return text;
  size_t cut = kMessageBoxBytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut) + "\n[... " + std::to_string(text.size() - cut) +
         " more bytes on the standard error stream]";
}

std::vector<std::string> MessageBoxToolArguments(const std::string& title, const std::string& text,
                                                 const char* kind) {
  std::vector<std::string> lines = MessageLines(text, [](const std::string& r) {
    return MessageCharacterCount(r) <= static_cast<size_t>(kMessageBoxColumns);
  });
  // zenity's box cannot scroll: a taller text would put its OK below the screen.
  if (lines.size() > static_cast<size_t>(kMessageBoxRows)) {
    const size_t more = lines.size() - (kMessageBoxRows - 1);
    lines.resize(kMessageBoxRows - 1);
    lines.push_back("[... " + std::to_string(more) + " more lines on the standard error stream]");
  }
  std::string rows;
  for (const std::string& row : lines) rows += (rows.empty() ? "" : "\n") + row;
  std::vector<std::string> args = {"zenity", kind, "--no-markup",
                                   "--width=" + std::to_string(kMessageBoxWidth)};
  if (!title.empty()) args.push_back("--title=" + title);
  args.push_back("--text=" + rows);
  return args;
}

namespace {

bool Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] != '\0';
}

// zenity ends with 1 both when its box is closed and when it cannot open the display; only the second has
// its toolkit's words for it on its error output: "cannot open display" from GTK 3, "Failed to open display"
// from GTK 4. Other lines may name the display too, such as the X library's warning of a missing extension
// "on display", or "has no GLX".
bool SaysNoDisplay(const std::string& errors) {
  for (const char* words : {"cannot open display", "Failed to open display"})
    if (errors.find(words) != std::string::npos) return true;
  return false;
}

}  // namespace

int HostSystemMessageBox(const SDL_MessageBoxData* data, int* button) {
  // A run nothing of which can be seen starts no helper: its box would wait for an answer.
  if (Panels_RunUnseen()) return -1;
  // Both boxes are windows of an X or Wayland display: without one named (a console's own video driver) they
  // cannot be shown, and SDL's box, which runs zenity too, answers as if it had been closed.
  if (!Named("DISPLAY") && !Named("WAYLAND_DISPLAY")) return -1;

  const std::string program = FindOnPath("zenity");
  if (program.empty()) {
    // SDL's own box may run zenity by name through the game's PATH, with the game's environment: it is asked
    // only where that search reaches no folder but the absolute ones just searched, which hold no zenity.
    return PathSearchesOnlyAbsoluteFolders() ? SDL_ShowMessageBox(data, button) : -1;
  }
  const char* kind = (data->flags & SDL_MESSAGEBOX_INFORMATION) != 0 ? "--info"
                     : (data->flags & SDL_MESSAGEBOX_WARNING) != 0   ? "--warning"
                                                                     : "--error";
  const std::vector<std::string> args = MessageBoxToolArguments(
      data->title != nullptr ? data->title : "", data->message != nullptr ? data->message : "", kind);
  // 0: its OK; 1: closed (Escape, the window's close), unless its error output says the display could not be
  // opened. Anything else (ended by a signal, an error, its error output not captured, so not told): no box
  // was shown.
  std::string errors;
  const int status = RunTool(program, args, nullptr, &errors);
  if (status != 0 && status != 1) return -1;
  if (status == 1 && SaysNoDisplay(errors)) return -1;
  if (button != nullptr && data->numbuttons > 0) *button = data->buttons[0].buttonid;
  return 0;
}

namespace {
constexpr const char* kDefaultCopyright = "Made with the Meteorax runner.";

// True when the box was shown and answered.
bool Box(const char* title, const char* text, Uint32 flags) {
  SDL_MessageBoxButtonData button{};
  button.flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
  button.buttonid = 0;
  button.text = "OK";
  SDL_MessageBoxData data{};
  data.flags = flags;
  data.window = nullptr;
  data.title = title;
  data.message = text;
  data.numbuttons = 1;
  data.buttons = &button;
  int pressed = -1;
  return g_HostMessageBox(&data, &pressed) == 0;
}
}  // namespace

void HostShowMessage(const char* text) {
  if (text == nullptr) return;
  std::fprintf(stderr, "Tarnwick: %s\n", text);
  std::fflush(stderr);
  // Where nothing of the run can be seen, the standard error stream is all the message has.
  if (Panels_RunUnseen()) {
    Panels_AnsweredUnseen(nullptr, nullptr, "OK");
    return;
  }
  const char* title = g_pWindowCaption != nullptr ? g_pWindowCaption : "";
  // Where the system's box cannot be shown (no display named, no helper program, no fonts on the display),
  // the window's own message panel says it. Either shows a bounded part of a long text.
  const std::string shown = MessageBoxText(text);
  if (!Box(title, shown.c_str(), SDL_MESSAGEBOX_ERROR)) Panels_ShowModalMessage(title, shown.c_str());
}

std::vector<std::pair<std::string, std::string>> AboutPanelOptions() {
  if (DisplayedGameName == nullptr) return {};
  char version[64];
  std::snprintf(version, sizeof version, "%d.%d.%d", static_cast<int>(g_MajorVersion),
                static_cast<int>(g_MinorVersion), static_cast<int>(g_BuildVersion));
  const char* copyright =
      DisplayedCopyright != nullptr && DisplayedCopyright[0] != '\0' ? DisplayedCopyright : kDefaultCopyright;
  return {{"ApplicationName", DisplayedGameName}, {"Version", version},    {"ApplicationVersion", version},
          {"ApplicationIcon", "Icon.icns"},       {"Copyright", copyright}, {"Credits", ""}};
}

void showAboutWindow() {
  const auto options = AboutPanelOptions();
  std::string text;
  std::string title = "About";
  for (const auto& [key, value] : options) {
    if (key == "ApplicationName") title += " " + value;
    if (key == "ApplicationName" || key == "Copyright") text += value + "\n";
    if (key == "Version") text += "Version " + value + "\n";
  }
  Box(title.c_str(), text.c_str(), SDL_MESSAGEBOX_INFORMATION);
}
