#pragma once
// Widening a byte text to 16-bit units and narrowing it back. Results are new memory-manager blocks that the
// caller frees, null when the memory manager refused the block (reported by it).
#include <cstdint>

// One unit per byte, each byte widened with its sign (0x80..0xFF become 0xFF80..0xFFFF), then a zero unit.
// A null text gives a block holding only the zero unit.
uint16_t* ASCIIToUnicode(const char* text);
// `units` holds zero-terminated 16-bit units; the result keeps each unit's low byte, then a terminator.
// Null gives an empty text.
char* UnicodeToASCII(const char* units);
