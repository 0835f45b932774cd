#include "host/error_window.h"

#include <cstdio>

#include "draw/window_settings.h"
#include "host/app_launch.h"
#include "host/message_lines.h"
#include "host/panels.h"
#include "host/tool_process.h"
#include "runner/run/options.h"

HostMessageBoxCall g_HostMessageBox = HostSystemMessageBox;

std::vector<std::string> MessageBoxToolArguments(const std::string& title, const std::string& text,
                                                 const char* kind) {
  std::string rows;
  for (const std::string& row : MessageLines(text, [](const std::string& r) {
         return MessageCharacterCount(r) <= static_cast<size_t>(kMessageBoxColumns);
       }))
    rows += (rows.empty() ? "" : "\n") + row;
  std::vector<std::string> args = {"zenity", kind, "--no-markup",
                                   "--width=" + std::to_string(kMessageBoxWidth)};
  if (!title.empty()) args.push_back("--title=" + title);
  args.push_back("--text=" + rows);
  return args;
}

int HostSystemMessageBox(const SDL_MessageBoxData* data, int* button) {
  const std::string program = FindOnPath("zenity");
  if (program.empty()) {
    // SDL's own box may run zenity by name: only in the folders searched above, or it is not tried.
    const AbsolutePathOnly path;
    return path.Searchable() ? SDL_ShowMessageBox(data, button) : -1;
  }
  const char* kind = (data->flags & SDL_MESSAGEBOX_INFORMATION) != 0 ? "--info"
                     : (data->flags & SDL_MESSAGEBOX_WARNING) != 0   ? "--warning"
                                                                     : "--error";
  const std::vector<std::string> args = MessageBoxToolArguments(
      data->title != nullptr ? data->title : "", data->message != nullptr ? data->message : "", kind);
  // 0: its OK; 1: closed (Escape, the window's close). Anything else (ended by a signal, an error): no box was
  // shown. zenity also ends with 1 when it cannot reach the display, which the window's panel could not either.
  const int status = RunTool(program, args, nullptr);
  if (status != 0 && status != 1) return -1;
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
  const char* title = g_pWindowCaption != nullptr ? g_pWindowCaption : "";
  // Where the system's box cannot be shown (no helper program, no fonts on the display), the window's own
  // message panel says it.
  if (!Box(title, text, SDL_MESSAGEBOX_ERROR)) Panels_ShowModalMessage(title, text);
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
