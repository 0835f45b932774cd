#pragma once
// The string built-ins.
#include "code/function_table.h"

MX_BUILTIN(F_String);
MX_BUILTIN(F_StringFormat);
MX_BUILTIN(F_Chr);
MX_BUILTIN(F_AnsiChar);
MX_BUILTIN(F_Ord);
MX_BUILTIN(F_StringLength);
MX_BUILTIN(F_StringPos);
MX_BUILTIN(F_StringCopy);
MX_BUILTIN(F_StringCharAt);
MX_BUILTIN(F_StringOrdAt);
MX_BUILTIN(F_StringByteLength);
MX_BUILTIN(F_StringByteAt);
MX_BUILTIN(F_StringSetByteAt);
MX_BUILTIN(F_StringDelete);
MX_BUILTIN(F_StringInsert);
MX_BUILTIN(F_StringLower);
MX_BUILTIN(F_StringUpper);
MX_BUILTIN(F_StringRepeat);
MX_BUILTIN(F_StringLetters);
MX_BUILTIN(F_StringDigits);
MX_BUILTIN(F_StringLettersDigits);
MX_BUILTIN(F_StringReplace);
MX_BUILTIN(F_StringReplaceAll);
MX_BUILTIN(F_StringCount);
MX_BUILTIN(F_StringHashToNewline);

// Fast entries of compiled scripts.
// The text form of a value as `string` makes it, in a new memory-manager text the caller frees.
char* QJZSL_string(RValue const& value);
// The code of the first character; 0 for a null or empty text.
int QJZSL_ord(const char* text);
// The byte `string_byte_at` returns (0 for a null or empty text).
int QJZSL_StringByteAt(const char* text, int index);
