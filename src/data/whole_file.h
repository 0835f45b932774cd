#pragma once
// Whole-file reads and writes for the buffer object. Names are used as given (relative to the working
// directory); the file-access layer takes these over with its save and bundle areas.

// A new memory-manager block with the whole file and one extra 0 byte (the caller frees it), its length
// through `length`; null when the file cannot be read (a folder is not a file).
unsigned char* WholeFile_Read(const char* name, int* length);

// Writes exactly `length` bytes as the file `name`: false when it cannot be written completely.
bool WholeFile_Write(const char* name, const void* data, int length);
