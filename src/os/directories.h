#pragma once
// Directory queries and removal of the host's file system.

// True when the path exists and is a directory.
bool DirectoryExists(char const* path);
// Removes the directory and everything inside it; a null path does nothing.
void iDeleteDirectory(char const* path);
