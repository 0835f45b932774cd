#pragma once
// MD5 and SHA-1 digests of texts and files as lowercase hexadecimal text: MD5 as its 16 bytes ("%02x" each),
// SHA-1 as its five 32-bit words ("%08x" each).
#include <string>

enum class DigestKind { MD5, SHA1 };

// The digest of the text's bytes up to its terminator. A null text (or name) counts as empty.
std::string DigestUtf8(DigestKind kind, char const* text);
// The digest of the text read as UTF-8 characters of one to three bytes, each written as one 16-bit unit
// (low byte first): one unit per character, nothing added for characters of more than one byte.
std::string DigestUnicode(DigestKind kind, char const* text);
// The digest of a file: from the save area when the name exists there (also when it exists in the bundle),
// else from the bundle. "" when the file exists in neither or cannot be opened.
std::string DigestFile(DigestKind kind, char const* name);
