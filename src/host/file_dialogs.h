#pragma once
// The file-name panels behind the open and save dialogs. This platform has no panels of its own: a file
// chooser tool found on PATH (zenity, else kdialog) runs as a subprocess from an argument vector (never
// through a shell) and prints the chosen path. The call blocks the main thread, and with it the engine,
// until the tool ends. Logs go to the debug console.
#include <string>
#include <vector>

// The file types of a filter text of descriptions and patterns separated by "|" (description|pattern|...):
// no part: a warning and no types; one part: no types for "*", "*.", "*.*" and ".*" (any file), else the
// part's types; several parts: the types of the parts at odd positions. No types means any file.
std::vector<std::string> parseFilterString(const char* filter);
// Appends the types of one pattern: every "*." removed, then each piece between ";" (or the whole rest) is a
// type; empty pieces are left out. Each type is logged.
void parseFileFilter(const std::string& pattern, std::vector<std::string>& types);

// The argument vector for a chooser tool ("zenity" or "kdialog"; the tool's name first). Null arguments are
// left out; the name goes inside the folder.
std::vector<std::string> FileDialogArguments(const std::string& tool, bool save, const char* filter,
                                             const char* name, const char* folder, const char* title);

// Open and save panels: a new memory-manager copy of the chosen path (the caller frees it), or null when the
// panel was cancelled, the tool failed or no tool is on PATH. Each logs its result.
char* QJGetOpenFileName(const char* filter, const char* name, const char* folder, const char* title);
char* QJGetSaveFileName(const char* filter, const char* name, const char* folder, const char* title);
