#pragma once
// The handle tables of the script file functions. Binary and text files each have 31 slots numbered 1 to 31
// (handles are the slot numbers; the lowest free slot is taken). Text slot 0 is the current file of the
// oldest family, a platform stream.
#include <cstdint>
#include <cstdio>

struct QJFILE;

constexpr int FILE_SLOTS = 32;

struct BinFileSlot {
  uint8_t status;  // 0 free, 1 open
  char* path;      // the mapped full path
  int32_t mode;    // 0 read, 1 write, 2 read and write
  QJFILE* file;
};

struct TextFileSlot {
  int32_t status;  // 0 free, 1 open for reading, 2 open for writing
  char* name;
  QJFILE* file;  // slots 1 to 31
};

extern BinFileSlot g_BinFiles[FILE_SLOTS];
extern TextFileSlot g_TextFiles[FILE_SLOTS];
// The platform stream of text slot 0.
extern FILE* g_LegacyFile;
// Closes the current file of slot 0 (a file open for writing is saved then) and frees the slot.
void CloseLegacyFile();

// Clear every slot (status 0, no name, no file); nothing is closed or freed.
void InitBinFiles();
void InitTextFiles();
// The lowest free slot from 1, or -1 after the action error "Cannot open another file (maximum exceeded).".
int FindFreeBinSlot();
int FindFreeTextSlot();
