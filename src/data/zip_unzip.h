#pragma once
// Zip archives: zip_unzip and the expansion of downloaded game packages (LoadSave::_ExpandCompressedFile).
#include "code/function_table.h"

struct zip;

// Extracts every entry of the archive below `destination` as "<destination>/<entry name>" through the
// file-access layer (so into the save area, folders created; a name that leads outside it is not written).
// An entry whose name has a ".." component, or whose path passes 1,023 bytes, is refused with the failure
// line below and the others are extracted. Entries of size 0 (folders, empty files) produce no file. Each
// entry streams in fixed-size pieces through the safe writer, so memory stays bounded whatever size an entry
// declares; an entry whose data ends early, runs long or fails its CRC leaves no file and is reported with
// the usual failure line. The Unix permission bits of an entry's external attributes are applied when not 0.
// When names is not null, the first nameCount entries' paths are written into it, nameSize bytes apart.
// Returns the number of entries; 0 when the archive cannot be opened. An archive expands to
// kMaxExpandedPackageBytes at most (data/load_save.h), the limit of game packages: one whose entries together
// declare more is refused whole (0, nothing written, a console line), and should the bytes written pass it
// all the same, the entry being written is removed and the expansion stops there (0).
int Command_Unzip(const char* archive, const char* destination, int nameCount, int nameSize, char* names);

// Command_Unzip without names and with another limit than the packages' (0, nothing written, a console
// line, for an archive whose entries together declare more than `limit` bytes).
int Command_UnzipWithin(const char* archive, const char* destination, unsigned long long limit);

// The entry's external attributes into *out: 0, or -1 when the index is past the entries or out is null.
int zipEntryGetExternalAttr(zip* archive, int index, unsigned int flags, unsigned int* out);

// zip_unzip(archive, destination).
MX_BUILTIN(F_ZipUnzip);
