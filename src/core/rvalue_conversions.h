#pragma once
// Single-value conversions to numbers and text, the string-to-number tests, and the text form of any
// value (STRING_RValue). Every refusal is a fatal runtime error (QJError); should it return, the
// conversion gives 0 / false.
#include <cstdint>

#include "core/rvalue.h"

double REAL_RValue_Ex(RValue const* value);
int32_t INT32_RValue(RValue const* value);
int64_t INT64_RValue(RValue const* value);
bool BOOL_RValue(RValue const* value);
int64_t PTR_RValue(RValue const* value);

// The fast path for reals, else REAL_RValue_Ex.
inline double REAL_RValue(RValue const* value) {
  return KindOf(value) == VALUE_REAL ? value->val : REAL_RValue_Ex(value);
}

// String tests (no blanks skipped): a digit first, or a sign / point (number) or sign (integer) then a digit.
bool isValidNumber(char const* text);
bool isValidInteger(char const* text);
bool isValidBool(char const* text);  // number, or "true"/"false" in any case

// On a failed test: *failed = true, and with `report` the fatal "unable to convert string ..." error; 0/false.
double ConvertStringToDouble(char const* text, bool report, bool* failed);
int64_t ConvertStringToInt64(char const* text, bool report, bool* failed);
bool ConvertStringToBool(char const* text, bool report, bool* failed);

// Appends the text form of `value` at *cursor in the growable memory-manager block *buffer of *capacity
// bytes, keeping it NUL-terminated; *cursor ends on the terminator. Grows to max(2 * capacity,
// offset + length + 2) when needed. When a growth is refused (reported by the memory manager) the text is
// made empty, *cursor goes back to the block's start and *capacity becomes -1: later appends to it add
// nothing, and the block is still the caller's to free.
void STRING_RValue(char** cursor, char** buffer, int* capacity, RValue const* value);

// Cycle detection of the text form: calls so far, nesting depth, and the visit-mark threshold. An array or
// object whose visit mark is at or above the threshold is being (or was just) printed and prints empty.
// While its contents are printed its mark stays at the highest value, so it counts as visited however far
// the threshold moves (it moves up to the call count after each "," separator); when done, its mark is the
// call count at which it was entered.
extern int g_countSTRING_RValue;
extern int g_countInOutSTRING_RValue;
extern int g_comparisonSTRING_RValue;

// For text-form writers of containers: false when `*mark` says visited; otherwise marks it in progress.
bool STRING_RValue_BeginVisit(uint32_t* mark);
// Ends a visit begun in the call whose count was `entryCount`.
void STRING_RValue_EndVisit(uint32_t* mark, int entryCount);

// Appends text at *cursor with the growth rule above (for text-form writers elsewhere).
void STRING_RValue_Append(char** cursor, char** buffer, int* capacity, char const* text);
