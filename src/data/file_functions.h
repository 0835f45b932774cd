#pragma once
// The script file functions: binary files (file_bin_*), text files (file_text_*), the oldest family's one
// current file (file_open_read, file_read_string ...), the ini files, and the files-and-folders, names, HTTP,
// JSON, zip and CSV entries, all registered by InitFileFunctions.
#include "code/function_table.h"

// Clears the file slots and registers the file family in its fixed order.
void InitFileFunctions();
// Shutdown: open binary files are closed and written back; open text files are released without being
// written; the current file of the oldest family is closed; the open ini document is released unwritten.
void FINALIZE_Function_File();

MX_BUILTIN(F_FileBinOpen);
MX_BUILTIN(F_FileBinRewrite);
MX_BUILTIN(F_FileBinClose);
MX_BUILTIN(F_FileBinPosition);
MX_BUILTIN(F_FileBinSize);
MX_BUILTIN(F_FileBinSeek);
MX_BUILTIN(F_FileBinReadByte);
MX_BUILTIN(F_FileBinWriteByte);

MX_BUILTIN(F_FileTextSet);
MX_BUILTIN(F_FileTextOpenRead);
MX_BUILTIN(F_FileTextOpenWrite);
MX_BUILTIN(F_FileTextOpenAppend);
MX_BUILTIN(F_FileTextClose);
MX_BUILTIN(F_FileTextReadString);
MX_BUILTIN(F_FileTextReadReal);
MX_BUILTIN(F_FileTextReadLn);
MX_BUILTIN(F_FileTextEof);
MX_BUILTIN(F_FileTextEoln);
MX_BUILTIN(F_FileTextWriteString);
MX_BUILTIN(F_FileTextWriteReal);
MX_BUILTIN(F_FileTextWriteLn);

MX_BUILTIN(F_FileOpenRead);
MX_BUILTIN(F_FileOpenWrite);
MX_BUILTIN(F_FileOpenAppend);
MX_BUILTIN(F_FileClose);
MX_BUILTIN(F_FileReadString);
MX_BUILTIN(F_FileReadReal);
MX_BUILTIN(F_FileReadLn);
MX_BUILTIN(F_FileEof);
MX_BUILTIN(F_FileWriteString);
MX_BUILTIN(F_FileWriteReal);
MX_BUILTIN(F_FileWriteLn);
