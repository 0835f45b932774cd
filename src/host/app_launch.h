#pragma once
// The application's launch: the hand-over of the command line to the engine, the game's display name and
// copyright, the launch sequence and the choice of the game file that decides the engine's first state.
#include <string>
#include <vector>

class QJGLView;

// Set once the command line went to ProcessCommandLine; a second hand-over does nothing.
extern bool g_CommandLineProcessed;
// The window's backing scale factor (pixels per point), 1.0 when the window cannot tell.
extern double g_backingScaleFactor;
// The network answer the launch logged.
extern bool bHaveInternet;
// The game's display name and copyright text (memory-manager texts, or null).
extern char* DisplayedGameName;
extern char* DisplayedCopyright;

// The states startGame can choose.
constexpr int kEngineStateDownload = 0;       // no game file: download mode
constexpr int kEngineStateExpandPackage = 3;  // a ".zip" game package to expand first
constexpr int kEngineStateStartup = 5;        // a game file: engine start-up

// The command line the view hands over: every argument as "\"%s\" ", the pieces joined by one blank.
std::string QuotedCommandLine(const std::vector<std::string>& arguments);
// Hands the process arguments (g_pArgV) to ProcessCommandLine once, logging "Command Line = %s": quoted as
// above when `quoted`, else joined with single blanks.
void HandOverCommandLine(bool quoted);

// The name bridges' copy of a text: without a leading double quote and, in that case, without the text's
// last character (a closing quote); a text that is only one double quote gives "".
std::string RemoveBeginingAndEndQuotes(const char* source);
// Bridges the engine's options reader calls (through g_PlatformOptionHooks).
void PropagateGameName(const char* text);
void PropagateCopyright(const char* text);
// The name (null: the bundle's "CFBundleDisplayName", else its "CFBundleName") becomes DisplayedGameName and
// the window's title.
void propagateGameName(const char* name);
// A copy of the text, or null, becomes DisplayedCopyright.
void propagateCopyright(const char* text);
// Installs the bridges above (and the orientation hook) where the engine's options reader finds them.
void Host_InstallPlatformHooks();

// The game file's candidate without "-game": the bundle's Resources/game.ios.
std::string BundleGameFile();
// Chooses the game file and returns the engine's first state:
// - g_pGameName (from "-game"), else the bundle's game.ios, exists: g_requestedExecutableFile gets its last
//   component ("requested file - %s" is logged); a ".zip" (compared exactly) takes the package road with the
//   full path in g_requestedExecutableFile and the game file (and so the file roots) set to it: state 3;
//   anything else is the game: state 5;
// - nothing exists: "No game file found at <path>" is logged, g_PackageBuild is cleared and the window
//   options are applied (setWindowOptions): state 0; in a headless run, which asks nobody for a game, the
//   start-up instead (state 5, the bundle's path as the game file without "-game"), whose load says the file
//   is missing and ends.
int startGame();
// The launch sequence once the view exists: the command line (when the view did not hand it over), the
// window's scale, "Data path = <%s>" (the save folder, created), the bundle's display name, "Reachable = %s",
// then startGame. Returns startGame's state.
int ApplicationDidFinishLaunching(QJGLView* view);
// Forgets what the launch set (tests).
void ResetLaunchState();
