#pragma once
// Paths outside the two file areas that may still be read (load whitelist) or written (save whitelist):
// singly linked lists of files and folders, filled by the platform services for downloaded user content.

struct QJWhitelistFilename {
  QJWhitelistFilename* next;
  char* path;  // owned copy
  bool isDirectory;
};

extern QJWhitelistFilename* g_pLoadWhitelist;
extern QJWhitelistFilename* g_pSaveWhitelist;

// Pushes a new entry at the head of the list.
void AddToWhiteList(QJWhitelistFilename** list, const char* path, bool isDirectory);
// A folder entry matches the folder itself and paths below it (byte-exact, by whole path components: "/a/b"
// holds "/a/b/c", never "/a/bc"); a file entry matches a path equal to it ignoring case.
bool IsFilenameInWhiteList(const QJWhitelistFilename* list, const char* path);
// Only folder entries, by whole components.
bool IsDirectoryInWhitelist(const QJWhitelistFilename* list, const char* path);
// Frees every entry of both lists (shutdown and tests).
void FreeWhiteLists();
