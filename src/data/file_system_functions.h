#pragma once
// The file family's functions on whole files, folders, file-name texts, the program's launch parameters and
// environment, and the search for files by mask (file_find_*). Names are mapped into the save and bundle
// areas by the file-access layer; a refused name maps to "" and every operation on it fails.
#include "code/function_table.h"

MX_BUILTIN(F_FileExists);
MX_BUILTIN(F_FileDelete);
MX_BUILTIN(F_FileRename);
MX_BUILTIN(F_FileCopy);
MX_BUILTIN(F_DirectoryExists);
MX_BUILTIN(F_DirectoryCreate);
MX_BUILTIN(F_DirectoryDelete);
MX_BUILTIN(F_FileFindFirst);
MX_BUILTIN(F_FileFindNext);
MX_BUILTIN(F_FileFindClose);
MX_BUILTIN(F_FileAttributes);

MX_BUILTIN(F_FilenameName);
MX_BUILTIN(F_FilenamePath);
MX_BUILTIN(F_FilenameDir);
MX_BUILTIN(F_FilenameDrive);
MX_BUILTIN(F_FilenameExt);
MX_BUILTIN(F_FilenameChangeExt);
MX_BUILTIN(F_ExecuteProgram);
MX_BUILTIN(F_ExecuteShell);
MX_BUILTIN(F_ParameterCount);
MX_BUILTIN(F_ParameterString);
MX_BUILTIN(F_EnvironmentGetVariable);

// load_csv(name): the handle of a new ds_grid, or -1.
MX_BUILTIN(F_LoadCSV);

// Frees the names of the file search (shutdown).
void FINALIZE_FileFind();
