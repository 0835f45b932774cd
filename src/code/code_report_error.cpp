// The text of an error found in a code block's source, kept for a later report.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "code/code.h"
#include "code/error.h"
#include "core/memory_manager.h"

namespace {

// The formatted text in a new memory-manager block of exactly its size; null when the block was refused
// (reported by the memory manager).
__attribute__((format(printf, 1, 2))) char* FormatNew(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  va_list again;
  // The first vsnprintf uses up ap, so a separate copy of the argument list is kept for the second
  // pass that writes the text.
  va_copy(again, ap);
  const int size = vsnprintf(nullptr, 0, format, ap);
  va_end(ap);
  // A negative size (formatting failure) or an empty result still gets a one-byte block, but
  // nothing is formatted into it. For "ab", size is 2 and the block is 3 bytes.
  const size_t bytes = size > 0 ? static_cast<size_t>(size) + 1 : 1;
  auto* text = static_cast<char*>(MemoryManager::Alloc(bytes, MX_TAG, true));
  if (text != nullptr && size > 0) vsnprintf(text, bytes, format, again);
  va_end(again);
  return text;
}

}  // namespace

void Code_Report_Error(CCode* code, int position, const char* message) {
  if (g_ErrorReportHooks.leaveFullScreen != nullptr) g_ErrorReportHooks.leaveFullScreen();
  // Only the first error is kept until Code_Error_Occured is cleared. The full-screen hook above
  // still runs for every report.
  if (Code_Error_Occured) return;
  Code_Error_Occured = true;
  if (Code_Error_String != nullptr) Code_Error_String->dec();
  Code_Error_String = nullptr;
  if (message == nullptr) message = "";

  const char* text = code != nullptr && code->GetText() != nullptr ? code->GetText() : "";
  const int length = static_cast<int>(strlen(text));
  // Out-of-range positions are clamped to 0 .. length, so the scan below never reads past the
  // terminator.
  if (position < 0) position = 0;
  if (position > length) position = length;

  int line = 1;
  int column = 0;
  int lineStart = 0;
  for (int i = 0; i < position; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 0;
      lineStart = i + 1;
    } else if (text[i] != '\r') {
      ++column;
    }
  }
  const char* lineEnd = strchr(text + lineStart, '\n');
  const int lineLength =
      lineEnd != nullptr ? static_cast<int>(lineEnd - (text + lineStart)) : length - lineStart;

  const char* lineText = text + lineStart;
  // Kind 1 blocks quote only the offending line. Every other kind, or a null block, quotes the
  // whole text.
  char* result = code != nullptr && code->m_kind == 1
                     ? FormatNew("Error in code at line %d:\n   %.*s\n\nat position %d: %s", line, lineLength,
                                 lineText, column + 1, message)
                     : FormatNew("Error in expression: %s\n position %d: %s", text, column + 1, message);
  Code_Error_String = RefString::Assign(result);
}
