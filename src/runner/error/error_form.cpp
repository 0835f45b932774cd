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
  const size_t capacity = 2 * length + 256;
  BoundedText out{static_cast<char*>(MemoryManager::Alloc(capacity, MX_TAG, true)), capacity};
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
