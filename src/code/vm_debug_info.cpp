// Bytecode offsets to source lines: the statement table and the source text's lines, with "#line" directives
// restarting the numbering.
#include <cstdlib>
#include <cstring>

#include "code/vm.h"
#include "code/vm_buffer.h"

namespace {

// Length in bytes of the UTF-8 character at p (never past a terminator).
int CharLength(char const* p) {
  auto lead = static_cast<uint8_t>(*p);
  int n = (lead & 0x80) == 0 ? 1 : (lead & 0x20) == 0 ? 2 : (lead & 0x10) == 0 ? 3 : 4;
  int i = 1;
  while (i < n && p[i] != '\0') ++i;
  return i;
}

int CharCount(char const* text) {
  int n = 0;
  for (char const* p = text; *p != '\0'; p += CharLength(p)) ++n;
  return n;
}

// A line carrying "#line " from its second character: its name (up to white space) and number.
bool Directive(char const* line, char const** name, int* nameLength, int* number) {
  if (line[0] == '\0' || line[0] == '\n' || strncmp(line + 1, "#line ", 6) != 0) return false;
  char const* p = line + 7;
  char const* start = p;
  while (*p != '\0' && *p != ' ' && *p != '\t' && *p != '\n') ++p;
  *name = start;
  *nameLength = static_cast<int>(p - start);
  while (*p == ' ' || *p == '\t') ++p;
  *number = atoi(p);
  return true;
}

}  // namespace

VMDebugInfo* VM::DebugInfo(VMBuffer* debugInfo, int offset) {
  if (debugInfo == nullptr || debugInfo->start == nullptr) return nullptr;
  int count = debugInfo->size / static_cast<int>(sizeof(VMDebugInfo));
  if (count < 1) return nullptr;
  auto* entries = reinterpret_cast<VMDebugInfo*>(debugInfo->start);
  if (entries[0].offset > offset) return nullptr;
  int lo = 0, hi = count - 1;  // the last entry whose offset is at most `offset`
  while (lo < hi) {
    int mid = (lo + hi + 1) / 2;
    if (entries[mid].offset <= offset)
      lo = mid;
    else
      hi = mid - 1;
  }
  return &entries[lo];
}

const char* VM::DebugLine(VMDebugInfo* info, const char* source) {
  static char line[256];
  if (info == nullptr) return "<unknown source line>";
  if (source == nullptr) source = "";
  int n = CharCount(source);
  int k = info->position > n ? n - 1 : info->position;
  char const* p = source;
  char const* lineStart = source;
  for (int i = 0; i < k && *p != '\0'; ++i) {
    if (*p == '\n') lineStart = p + 1;
    p += CharLength(p);
  }
  size_t length = 0;
  for (char const* q = lineStart; *q != '\0' && *q != '\n' && length < sizeof line - 1; ++q) line[length++] = *q;
  line[length] = '\0';
  return line;
}

int VM::DebugLineNumber(VMDebugInfo* info, const char* source, char** name) {
  if (name != nullptr) *name = nullptr;
  if (info == nullptr || source == nullptr) return -1;
  int bytes = static_cast<int>(strlen(source));
  int k = info->position > bytes ? bytes - 1 : info->position;
  if (k < 0) return -1;
  if (k == 0) return 1;
  int line = 1;
  int pending = -1;  // the number a "#line" directive gives the line after it
  char const* lastName = nullptr;
  int lastNameLength = 0;
  char const* p = source;
  for (int i = 0; i < k && *p != '\0'; ++i) {
    if (*p == '\n') {
      if (pending >= 0) {
        line = pending;
        pending = -1;
      } else {
        ++line;
      }
      char const* directiveName = nullptr;
      int nameLength = 0, number = 0;
      if (Directive(p + 1, &directiveName, &nameLength, &number)) {
        pending = number;
        lastName = directiveName;
        lastNameLength = nameLength;
      }
    }
    p += CharLength(p);
  }
  if (name != nullptr && lastName != nullptr) {
    *name = static_cast<char*>(malloc(static_cast<size_t>(lastNameLength) + 1));
    memcpy(*name, lastName, static_cast<size_t>(lastNameLength));
    (*name)[lastNameLength] = '\0';
  }
  return line;
}
