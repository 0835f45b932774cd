#pragma once
// The runtime's UTF-8 model: NUL-terminated byte strings of one- to three-byte characters and 16-bit codes.
// The lead byte alone decides a character's length (below 0x80 one byte; otherwise bit 0x20 set three bytes,
// clear two); following bytes are taken as they come. A lead byte whose following bytes are cut off by the
// terminator ends at the terminator: no routine here reads past it.
#include <cstdint>

// Decodes the character at *cursor, advances the cursor past it and returns its 16-bit code.
uint16_t utf8_extract_char(char** cursor);
uint16_t utf8_extract_char(const char** cursor);
// Decodes the character at p without moving.
uint16_t utf8_get_char(const unsigned char* p);
// Encodes code at *cursor (one to three bytes; above 0xFFFF only its low 16 bits survive a decode) and
// advances; writes no terminator.
void utf8_add_char(char** cursor, unsigned code);
// Bytes the encoding of code takes: 1 below 0x80, 2 below 0x800, otherwise 3.
int utf8_char_size(unsigned code);
// Number of characters by the lead-byte rule.
int utf8_strlen(const char* text);
// Copies every byte of src including the terminator.
void utf8_strcpy(char* dst, const char* src);
// Code-by-code comparison: code(p) - code(q) at the first difference (an ended text counts as code 0).
int utf8_strcmp(const char* p, const char* q);
// As utf8_strcmp, with codes matching when the current locale's lower-case mapping makes them equal;
// the difference returned is that of the unmapped codes.
int utf8_stricmp(const char* p, const char* q);
// As utf8_strcmp over at most n characters; n <= 0 gives 0.
int utf8_strncmp(const char* p, const char* q, int n);
// First character position of text where sub follows; null when none or when text is empty.
char* utf8_strstr(const char* text, const char* sub);
// Last character position of text (its terminator included) holding code c1 or c2; null when none.
char* utf8_strrchr(const char* text, unsigned c1, unsigned c2);
// A new memory-manager text of the characters of text whose code is below 0x80; null for null or "".
char* UTF8ToASCII(const char* text);

// Whether the text is well-formed UTF-8 as the file system and the rest of the world read it: each character
// in its shortest form, one to four bytes, continuation bytes of the form 10xxxxxx, no encoded surrogate
// halves and nothing above U+10FFFF. The decoder above is more lenient (it serves the string functions);
// names that reach the file system are checked with this first. False for null.
bool utf8_is_well_formed(const char* text);

// Byte length of the character at p, never stepping over the terminator (0 at the terminator).
int utf8_char_length(const char* p);
// Pointer past the first n characters of text, stopping at its terminator (n <= 0: text itself).
const char* utf8_skip(const char* text, int n);
