#pragma once
// The modal error window (`ShowMessage`: runtime errors, show_message, load failures) and the About panel,
// both as SDL message boxes. A message box blocks until it is answered; when SDL cannot show one, the message
// is the window's own message panel (Panels_ShowModalMessage), and without a window the logged line on the
// standard error stream is what the user sees.
#include <SDL.h>

#include <string>
#include <vector>

// The message box call; SDL_ShowMessageBox unless a test puts a fake here.
using HostMessageBoxCall = int (*)(const SDL_MessageBoxData* data, int* button);
extern HostMessageBoxCall g_HostMessageBox;

// Logs "Tarnwick: <text>\n" on the standard error stream, then shows the text modally in a box titled with
// the window caption (empty when none), or in the window's message panel when the box cannot be shown.
void HostShowMessage(const char* text);

// The About panel's options as (key, value) pairs: "ApplicationName", "Version", "ApplicationVersion"
// ("%d.%d.%d" of the engine version), "ApplicationIcon" ("Icon.icns"), "Copyright" (the game's, else a default
// line) and "Credits" (empty); none when no game name is known.
std::vector<std::pair<std::string, std::string>> AboutPanelOptions();
// Shows the About panel as a message box. Nothing on this platform calls it (there is no application menu).
void showAboutWindow();
