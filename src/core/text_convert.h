#pragma once
// Integer-to-text and in-place case conversion of texts.

// For radix 2 to 36: the value's digits (lowercase above 9), a leading '-' when negative, a terminator; any
// other radix writes an empty text. The buffer must hold 34 bytes. Returns the buffer.
char* _itoa(int value, char* buffer, int radix);
// Case conversion in place by the current character locale ("C" in this process); return the text.
char* strlwr(char* text);
char* strupr(char* text);
