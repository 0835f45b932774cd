#pragma once
// Text helpers of the constants table and the interpreter's debug support.

// The value truncated toward zero to 32 bits; NaN and out-of-range values give INT32_MIN.
int Trunc(double value);
// 1-based byte position of the first occurrence of pattern in text; 0 when absent or either is null.
int Pos(char const* pattern, char const* text);
// Frees the text held in `out` and stores a new copy of `text` without its leading and trailing bytes below 33
// taken as signed 8-bit numbers (control characters, the blank, and every byte of 128 and above); a null text
// gives null.
void Trim(char const*& out, char const* text);
