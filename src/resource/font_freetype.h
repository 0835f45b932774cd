#pragma once
// The process's one FreeType library. `FreeType_Open` opens it the first time it is asked and registers its
// closing at exit; later calls only hand back the open library. Main thread only.
#include <cstdint>

struct FT_LibraryRec_;

// The open library, or null before the first open, after a failed open and after the exit.
extern FT_LibraryRec_* g_FreeTypeLibrary;

// Opens the library when it is not open yet; 0 or FreeType's error code (also when an earlier open failed).
int FreeType_Open();
// How many times FT_Init_FreeType has been called in this process.
int FreeType_InitCalls();
