#pragma once
// Where the runtime's files live on this platform: the game file the host chose, the working directory (its
// folder, the base of every relative file name), the bundle root (the file root: the folder of the game file,
// normally Meteorax.app/Contents/Resources) and the save root ($XDG_DATA_HOME/<identifier>/, where an unset,
// empty or relative $XDG_DATA_HOME means ~/.local/share, ~ being $HOME when it is absolute, else the password
// database's home folder of the user). With no home folder at all the save root is "" (reported once on
// stderr): nothing lies under it for the path gate, so the game runs without a save area and its writes there
// fail. Roots are computed on first use and kept; the setters below replace them (the host at start-up, tests
// with temporary folders) and ResetFileRoots forgets everything.
#include <string>

// The game file (an absolute path, memory-manager text) or null when none is chosen.
extern char* g_pGameName;
// The folder of the game file with its final "/" (memory-manager text), "" when the game file has no
// folder, null before SetWorkingDirectory.
extern char* g_pWorkingDirectory;

// Records the game file (a relative name is taken from the process's current directory and standardised)
// and forgets the computed roots. Null forgets the game file.
void SetGameFileName(const char* name);
// Fixes g_pWorkingDirectory from the game file's name: the path up to its last '/' (else its last '\'), or ""
// when it has neither. Does nothing once the directory is set.
void SetWorkingDirectory();

// Forgets the working directory (the next SetWorkingDirectory fixes it again), keeping everything else: a
// relaunch runs another game, possibly in another folder.
void ForgetWorkingDirectory();

// The file root: the folder of the game file followed by "/", or "/" without a game file.
const char* sysGetFilePrePend();
// The save root, ending in "/" ("" without a home folder, see above). Not created here: writes create it.
const char* sysGetSavePrePend();
// The save-area folder (the save root without its final "/"), created with its parent folders when missing;
// "" (nothing made) without a save area.
// A folder that cannot be made is still named; writes into it then fail in the file layer. Paths are never
// cut, whatever their length.
std::string pathForDataFile();
// Replaces the save root (a final "/" is added when missing); null or "" returns to the default rule.
void SetSavePrePend(const char* root);

// The bundle identifier that names the save root (a fixed default until the host reads the bundle's
// property list); setting it forgets a computed save root.
void SetBundleIdentifier(const char* identifier);
const char* GetBundleIdentifier();
// The save root an identifier gets by the rule above (with a final "/"; "" without a home folder).
std::string DefaultSaveRoot(const char* identifier);

// Forgets the game file, the working directory, the roots and the identifier.
void ResetFileRoots();

// A new memory-manager copy of the process's current directory (freed by the caller); null when unknown.
char* GetCurrentDir();

// The full path of a name, standardised lexically: a name not starting with "/" is appended as a path
// component to the working directory (to the file root when there is none); a leading "~" becomes $HOME;
// "." components, ".." components (with the component before them) and doubled "/" are removed, as is a
// final "/". Symbolic links are not resolved. Paths longer than MAX_FULL_PATH bytes, and a null name, give
// "".
constexpr size_t MAX_FULL_PATH = 2047;
std::string GetFullPathName(const char* name);
