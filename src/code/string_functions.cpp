#include "code/string_functions.h"

// Bodies not written yet: each leaves the result as the caller preset it.
MX_BUILTIN(F_String) {}
MX_BUILTIN(F_StringFormat) {}
MX_BUILTIN(F_Chr) {}
MX_BUILTIN(F_AnsiChar) {}
MX_BUILTIN(F_Ord) {}
MX_BUILTIN(F_StringLength) {}
MX_BUILTIN(F_StringPos) {}
MX_BUILTIN(F_StringCopy) {}
MX_BUILTIN(F_StringCharAt) {}
MX_BUILTIN(F_StringOrdAt) {}
MX_BUILTIN(F_StringByteLength) {}
MX_BUILTIN(F_StringByteAt) {}
MX_BUILTIN(F_StringSetByteAt) {}
MX_BUILTIN(F_StringDelete) {}
MX_BUILTIN(F_StringInsert) {}
MX_BUILTIN(F_StringLower) {}
MX_BUILTIN(F_StringUpper) {}
MX_BUILTIN(F_StringRepeat) {}
MX_BUILTIN(F_StringLetters) {}
MX_BUILTIN(F_StringDigits) {}
MX_BUILTIN(F_StringLettersDigits) {}
MX_BUILTIN(F_StringReplace) {}
MX_BUILTIN(F_StringReplaceAll) {}
MX_BUILTIN(F_StringCount) {}
MX_BUILTIN(F_StringHashToNewline) {}
