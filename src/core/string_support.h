#pragma once
// Character-position text routines behind the string built-ins. Positions count characters of the UTF-8
// model (core/utf8.h); texts they make come from the memory manager and belong to the caller.

// 0-based character position of the first occurrence of sub in text; -1 when absent or when either text
// is null or empty.
int StringPos(const char* sub, const char* text);
// Removes, in place, min(count, length - index + 1) characters from the 1-based position index; nothing
// unless count >= 1 and 1 <= index <= length.
void Delete(char*& text, int index, int count);
// Frees out, then makes it a new text of at most count characters of text from the 0-based character
// start, stopping before a character whose code is 0; empty when start is not below the length.
void String_Copy(char*& out, const char* text, int start, int count);
// out becomes a new text out + text; the old one is freed.
void String_Add(char*& out, const char* text);
// Frees out, then makes it text with the first (all: every) occurrence of sub replaced by newText; the
// search resumes after each replaced occurrence, so replacements are never searched again. An empty text
// or sub gives a copy of text.
void StringReplace(char*& out, const char* text, const char* sub, const char* newText, bool all);
