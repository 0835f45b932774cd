#pragma once
// File and directory services shared by the runtime: directory creation, existence in the save or bundle
// area, temporary names, and the shell and temporary-folder operations this platform does not have.

// Creates the directory and every missing parent (mode 0775); true on success or when it already exists.
bool ForceDirectories(char const* path);
// True when the file exists in the save area, else whether it exists in the bundle area.
bool FileExists(char const* name);
// Deletes a directory and its contents.
void DestroyDir(char const* path);

// The temporary directory; this platform leaves it unset (null).
extern char* tempdir;
// A copy of tempdir (null here).
char* File_TempDir();
// The folder temporary names go into: tempdir, else $TMPDIR, else the system temporary directory.
char const* File_TempFolder();
// A new unused name "<dir>/<random below 100,000><ext>" in File_TempFolder(); null when no unused name is
// found.
char* File_TempFile(char const* ext);

// Not available on this platform: they do nothing.
void File_ShellExecute(char const* file, char const* arguments, char const* directory);
bool File_Execute(char const* file, char const* arguments, bool wait);
bool CreateTempDir(char const* path);
void MakeTempDir();
void DestroyTempDir();
void INITIALIZE_Support_File();
void FINALIZE_Support_File();
