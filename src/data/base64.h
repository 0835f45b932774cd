#pragma once
// Base64 text codec: standard alphabet, "=" padding. Character classes are those of the C locale, so bytes
// above 127 are never Base64 characters.

// The 64-character alphabet; a character's value is its position in it.
extern const char base64_chars[];

// Writes the text of `length` bytes into `text` with a terminating 0. `text` must hold
// 4 * ceil(length / 3) + 1 characters.
void base64_encode(const unsigned char* bytes, int length, char* text);

// Decodes `text` into at most `capacity` bytes. Decoding stops at the end of the text, at the first "=" and at
// the first character that is not a Base64 character. With `terminate`, a 0 byte is stored after the output
// when room remains (the last byte of the capacity is kept for it). Returns the number of decoded bytes stored
// (the terminator not counted).
int base64_decode(const char* text, int capacity, unsigned char* bytes, bool terminate);

// The number of bytes `text` decodes to, judged from its length and its last group of four characters only:
// a text that stops early in an earlier group gets a larger length than the decoder produces, so callers
// decode into a zeroed block of this length.
int base64_decoded_length(const char* text);
