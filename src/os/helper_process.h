#pragma once
// Helper programs (the message box, the file chooser, the URL opener): where they are looked up and how
// they are started. A helper is looked up only in PATH's absolute folders (the system's default folders when
// PATH is unset), so a program planted in the current folder is never run, and starts with none of the game's
// state beyond descriptors 0-2: every other descriptor closed, every signal at its default action and none
// blocked, and PATH holding only those absolute folders, so that a helper that runs further programs by name
// (a script) cannot reach the current folder either.
#include <sys/types.h>

#include <string>
#include <vector>

// PATH's absolute folders, in order, joined by ':' ("" when it has none); the system's default folders
// (confstr's _CS_PATH) when PATH is unset.
std::string AbsolutePathFolders();

// True when a search through PATH by name (execvp and the like) reaches no folder but absolute ones: PATH is
// unset (the default folders) or every entry of it is an absolute folder.
bool PathSearchesOnlyAbsoluteFolders();

// The full path of a regular executable file named `name` in an absolute folder of PATH, or "".
std::string FindOnPath(const char* name);

// The environment a helper starts with: the game's, its PATH replaced by `AbsolutePathFolders()` (the
// default folders when that is empty), as "NAME=value" entries.
std::vector<std::string> HelperEnvironment();

// Starts `program` (a full path) with `args` (args[0] is the name it sees) and `HelperEnvironment()`. Its
// standard output is `output` and its standard error `errors` when those are 0 or more, else the game's. The
// child's process id, or -1 when it could not be started.
pid_t SpawnHelper(const std::string& program, const std::vector<std::string>& args, int output = -1,
                  int errors = -1);

// Opens /dev/null on whichever of descriptors 0-2 is closed, so that no file or pipe opened later takes the
// place of standard input, output or error. Called first thing at start-up.
void EnsureStandardDescriptors();
