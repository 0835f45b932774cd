#pragma once
// The text of a finite, non-zero double: the shortest digits that read back as the same double, laid out
// with a leading "." for fractions (".5"), and an exponent of at least two digits with its sign ("1e-05",
// "1e+06") when the decimal point would lie 4 or more places left of the digits or more than 5 places right
// of them.
#include <cstddef>

// Writes the text (NUL-terminated) into buffer and returns its length.
int JS_NumberText(double value, char* buffer, size_t size);
