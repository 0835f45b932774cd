/*
 * Splits path texts at their last '\' or '/' and returns each piece as a new memory-manager text;
 * the last two functions test or trim a caller's text in place instead.
 */
#include "core/file_path.h"

#include <cstring>

#include "core/text_block.h"
#include "core/utf8.h"

namespace {

bool IsDelimiter(char c) { return c == '\\' || c == '/'; }

// The last delimiter of the path, or null.
char const* LastDelimiter(char const* path) { return utf8_strrchr(path, '\\', '/'); }

}  // namespace

char* ExtractFilePath(char const* path) {
  if (path == nullptr) return nullptr;
  char const* last = LastDelimiter(path);
  // A delimiter at the start gives "", so "/game.win" has no folder; "dir/a.txt" gives "dir".
  if (last == nullptr || last == path) return NewTextBlock(path, 0);
  return NewTextBlock(path, static_cast<size_t>(last - path));
}

char* ExtractFileName(char const* path) {
  if (path == nullptr) return nullptr;
  char const* last = LastDelimiter(path);
  char const* name = last != nullptr ? last + 1 : path;
  return NewTextBlock(name, std::strlen(name));
}

char* ExtractFileExt(char const* path) {
  if (path == nullptr) return nullptr;
  char const* dot = std::strrchr(path, '.');
  if (dot == nullptr) return NewTextBlock(path, 0);
  return NewTextBlock(dot, std::strlen(dot));
}

char* ExtractFileDrive(char const* path) {
  if (path == nullptr) return nullptr;
  return NewTextBlock(path, std::strlen(path));
}

bool IsPathDelimiter(char const* text, int pos) {
  // Position 0 never counts, so a leading '/' is not taken as a delimiter here.
  if (text == nullptr || pos <= 0) return false;
  size_t length = std::strlen(text);
  return static_cast<size_t>(pos) < length && IsDelimiter(text[pos]);
}

char* ExcludeTrailingPathDelimiter(char* text) {
  if (text == nullptr) return nullptr;
  size_t length = std::strlen(text);
  // A lone "/" is kept, since cutting it would leave an empty path.
  if (length >= 2 && IsDelimiter(text[length - 1])) text[length - 1] = '\0';
  return text;
}
