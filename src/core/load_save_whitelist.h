#pragma once
// Paths outside the two file areas that may still be read (load whitelist) or written (save whitelist):
// singly linked lists of files and folders, filled by the platform services for downloaded user content,
// by the file dialogs (the file the player chose) and by the asynchronous save's temporary folder.
//
// An entry keeps the place it had when it was added: its path is resolved then (core/path_gate.h, links
// followed) and the gate compares what a path reaches with that place, never with what the entry's text
// reaches later, so a link planted at the entry's path afterwards cannot move it. An entry whose text lies in
// the save area but resolves out of it, or whose text cannot be resolved, holds nothing at the gate.

struct QJWhitelistFilename {
  QJWhitelistFilename* next;
  char* path;   // owned copy of the text as given
  char* place;  // owned: the path resolved when the entry was added ("" holds nothing)
  bool isDirectory;
};

extern QJWhitelistFilename* g_pLoadWhitelist;
extern QJWhitelistFilename* g_pSaveWhitelist;

// Pushes a new entry at the head of the list.
void AddToWhiteList(QJWhitelistFilename** list, const char* path, bool isDirectory);
// A folder entry matches the folder itself and paths below it (byte-exact, by whole path components: "/a/b"
// holds "/a/b/c", never "/a/bc"); a file entry matches a path byte for byte (the file system tells case
// apart), whatever bytes it holds. A path that is not well-formed UTF-8 matches no folder entry.
bool IsFilenameInWhiteList(const QJWhitelistFilename* list, const char* path);
// Only folder entries, by whole components.
bool IsDirectoryInWhitelist(const QJWhitelistFilename* list, const char* path);
// Frees every entry of both lists (shutdown and tests).
void FreeWhiteLists();
