#pragma once
// CRC-32 of names and keys: reflected polynomial 0xEDB88320, register starting at 0xFFFFFFFF, and no final
// complement (the result is the complement of the usual CRC-32 of the same bytes).
#include <array>
#include <cstdint>

extern std::array<uint32_t, 256> g_crcTable;
extern bool g_crcTableInitialised;

// Builds the table and sets the initialised flag. The table is also valid before the first call.
void InitFastCRC();
// True when every table entry equals its value recomputed bit by bit.
bool CheckFastCRC();

// Over the bytes of a NUL-terminated text (a null text gives the start value).
unsigned int CalcCRC(char const* text);
unsigned int CalcCRC(char const* text, unsigned int start);
// Over n bytes; n <= 0 gives the start value (0xFFFFFFFF when none is given).
unsigned int CalcCRC(char const* data, int n);
unsigned int CalcCRC(char const* data, int n, unsigned int start);
// Over the bytes of a value, least significant first.
unsigned int CalcCRC(int value);
unsigned int CalcCRC(unsigned long long value);
// Like CalcCRC(text); a null text gives 0xFFFFFFFF.
unsigned int CalcCRC_string(char const* text);
