#pragma once
// ToNumber of the script object model: `out` (released first) becomes a real. Returns 0 when done, 1 or 2
// when an object could not be converted (2: an exception is propagating). A foreign kind leaves out
// unchanged and returns 0.
#include <cstdint>

#include "core/rvalue.h"

int F_JS_ToNumber(RValue& out, RValue const* value);
// The number grammar on a UTF-8 text (whitespace around, hexadecimal, the infinities, decimals).
double JS_TextToNumber(char const* text);
// The whitespace ToNumber skips around a number.
bool JS_IsNumberWhitespace(uint32_t codePoint);
// The smaller whitespace test used elsewhere (no U+000B).
bool JS_isWhitespace(uint32_t codePoint);
// The model's NaN: sign clear, every exponent and fraction bit set.
double JS_NaN();
