#pragma once
// The tables that string operands of the bytecode index: the game data file's string table (file-image
// offsets of entries holding a 4-byte length and the text) and the debugger's patch strings.
#include <cstdint>

extern uint32_t* g_ppQJString;
extern int32_t g_nQJString;
// The image the string offsets count in, and its size.
extern uint8_t const* g_pQJStringImage;
extern int64_t g_nQJStringImageSize;

extern char const** g_ppDebugPatchStrings;
extern int32_t g_nDebugPatchStrings;

// The text of string-table entry `index`, or null when the index or its entry lies outside the tables.
char const* VM_StringText(int32_t index);
