#pragma once
// The one report of a damaged game data file. Every check of the loader ends here, so a damaged file always
// takes the same road: "Error on load\n<what> at offset <n>\n" as a fatal runtime error (the process ends
// with status 1; launched from the player only the game ends), and with errors suppressed nothing is shown.
// Either way the load is marked failed and the reader returns false, so LoadGameData is false.
#include <cstdint>

// Reports the damage at `offset` (from the start of the file image) of the chunk or part `what`, marks the
// load failed and returns false.
bool LoadError(const char* what, int64_t offset);

// A load error was reported since the game file was last read (RunnerLoadGame clears it).
extern bool g_bLoadFailed;

// Reads the u32 count that starts a table body of `size` bytes at image offset `at` and checks that the
// body holds that many entries of `entrySize` bytes after it; a load error of `what` otherwise.
bool ReadTableCount(const char* what, const uint8_t* body, int64_t size, int64_t at, int64_t entrySize,
                    uint32_t* count);
