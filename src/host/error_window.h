#pragma once
// The modal error window (`ShowMessage`: runtime errors, show_message, load failures) and the About panel,
// both as message boxes of the system. A message box blocks until it is answered; when none can be shown, the
// message is the window's own message panel (Panels_ShowModalMessage), and without a window, or with one no
// one can see (Panels_WindowUnseen), the logged line on the standard error stream is what the user sees: the
// message is then answered at once.
#include <SDL.h>

#include <string>
#include <vector>

// The message box call; HostSystemMessageBox unless a test puts a fake here.
using HostMessageBoxCall = int (*)(const SDL_MessageBoxData* data, int* button);
extern HostMessageBoxCall g_HostMessageBox;

// The system's message box, as SDL_ShowMessageBox is called (0 when it was shown and answered). SDL's own box
// runs zenity with the text unwrapped, a box as wide as the text's longest line: the error form's rows of "#"
// put its button off a 1024-pixel screen. So zenity, when it is on PATH, is run here with a bounded width and
// the text in rows that fit it (MessageBoxToolArguments); a zenity that cannot show its box (it ends other
// than by its OK or its close, or ends as closed saying on its error output that it could not open the
// display) leaves the message to the window's panel, since SDL's box would be the same program. Without
// zenity, SDL's box. Neither is tried where no X or Wayland display is named (DISPLAY and WAYLAND_DISPLAY
// unset or empty): SDL's box then answers 0 with the button -1, as for a close, though nothing was shown.
int HostSystemMessageBox(const SDL_MessageBoxData* data, int* button);

// The characters of the widest row the zenity box is given, the width it is asked for (pixels), and the most
// rows it is given: its box cannot scroll, and a taller one would put its OK below the screen.
constexpr int kMessageBoxColumns = 56;
constexpr int kMessageBoxWidth = 600;
constexpr int kMessageBoxRows = 40;
// zenity's arguments for a box of `kind` ("--error", "--info" or "--warning") titled `title` (none when
// empty) holding `text`: the kind, "--no-markup" (the text is shown as it is), the width, the title, and the
// text in rows of at most kMessageBoxColumns characters (MessageLines), each glued to its option so no text
// reads as an option. Of more than kMessageBoxRows rows, the first kMessageBoxRows - 1 and a last one saying
// how many more lines are on the standard error stream.
std::vector<std::string> MessageBoxToolArguments(const std::string& title, const std::string& text,
                                                 const char* kind = "--error");

// The most of a message a box shows (bytes): a longer text would take long to lay out and longer to read.
constexpr size_t kMessageBoxBytes = 64 * 1024;
// What a box shows of `text`: all of it up to kMessageBoxBytes; else its first kMessageBoxBytes at the most,
// cut between characters, and a last line saying how many more bytes are on the standard error stream.
std::string MessageBoxText(const std::string& text);
// Logs "Tarnwick: <text>\n" on the standard error stream, then shows the text (MessageBoxText: a bounded part
// of a long one) modally in a box titled with the window caption (empty when none), or in the window's
// message panel when the box cannot be shown.
void HostShowMessage(const char* text);

// The About panel's options as (key, value) pairs: "ApplicationName", "Version", "ApplicationVersion"
// ("%d.%d.%d" of the engine version), "ApplicationIcon" ("Icon.icns"), "Copyright" (the game's, else a default
// line) and "Credits" (empty); none when no game name is known.
std::vector<std::pair<std::string, std::string>> AboutPanelOptions();
// Shows the About panel as a message box. Nothing on this platform calls it (there is no application menu).
void showAboutWindow();
