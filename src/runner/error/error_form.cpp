#include "runner/error/error_form.h"

#include <cstring>

#include "core/memory_manager.h"
#include "gfx/full_screen.h"
#include "net/debugger.h"
#include "os/message.h"

Code_Error ErrorForm;

void Code_Error::Create() {}

int Code_Error::Show() {
  ShowMessage(m_pText != nullptr ? m_pText : "");
  return 1;
}

namespace {

// The block a report is cut to when the memory manager refuses the whole laid-out text.
constexpr size_t kRefusedCapacity = 4096;

// Appends to a bounded buffer, cutting what does not fit (the terminator always fits).
struct BoundedText {
  char* text;
  size_t capacity;
  size_t length = 0;

  void Append(const char* s, size_t n) {
    if (length + 1 >= capacity) return;
    const size_t room = capacity - 1 - length;
    if (n > room) n = room;
    memcpy(text + length, s, n);
    length += n;
    text[length] = '\0';
  }
};

char* LayOut(const char* text) {
  const size_t length = strlen(text);
  size_t capacity = 2 * length + 256;
  auto* block = static_cast<char*>(MemoryManager::Alloc(capacity, MX_TAG, true));
  if (block == nullptr) {
    // Refused (reported by the manager): the report's head still shows, cut to a small block.
    block = static_cast<char*>(MemoryManager::Alloc(kRefusedCapacity, MX_TAG, true));
    capacity = block != nullptr ? kRefusedCapacity : 0;  // without even that, no text
  }
  BoundedText out{block, capacity};
  out.Append("\r\n", 2);
  char rule[43];
  memset(rule, '_', sizeof rule);
  out.Append(rule, sizeof rule);
  out.Append("\r\n", 2);
  for (size_t i = 0; i < length; ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      out.Append("\r\n", 2);
      if (text[i + 1] == '\r' || text[i + 1] == '\n') ++i;
    } else if (c == '\t') {
      out.Append("       ", 7);
    } else {
      out.Append(&c, 1);
    }
  }
  return out.text;
}

}  // namespace

bool ShowForm(const char* text, bool canIgnore) {
  ExitFullScreen();
  MemoryManager::Free(ErrorForm.m_pText);
  ErrorForm.m_pText = LayOut(text != nullptr ? text : "");
  ErrorForm.m_canIgnore = canIgnore;
  if (DebuggerIsConnected()) {
    g_pszDebuggerErrorMsg = ErrorForm.m_pText;
    DebuggerMessageLoop();
    g_pszDebuggerErrorMsg = nullptr;
    return false;
  }
  return ErrorForm.Show() == 1;
}
