#pragma once
// Path texts. Both '\' and '/' are delimiters. Results are new blocks from the memory manager, freed by the
// caller; a null path gives null.

// The text before the last delimiter; empty when there is none or it is the first character.
char* ExtractFilePath(char const* path);
// The text after the last delimiter, or the whole path.
char* ExtractFileName(char const* path);
// The text from the last '.' on (the dot included), or an empty text.
char* ExtractFileExt(char const* path);
// A copy of the path: there are no drives on this platform.
char* ExtractFileDrive(char const* path);
// True when 0 < pos < length and the character at pos is a delimiter.
bool IsPathDelimiter(char const* text, int pos);
// Removes a final delimiter in place when the text has at least two characters; returns the text.
char* ExcludeTrailingPathDelimiter(char* text);
