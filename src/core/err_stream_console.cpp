#include "core/err_stream_console.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/memory_manager.h"

TErrStreamConsole::TErrStreamConsole()
    : m_capacity(INITIAL_CAPACITY),
      m_pText(static_cast<char*>(MemoryManager::Alloc(INITIAL_CAPACITY, MX_TAG, true))) {
  // A refused first block leaves the text empty: each piece then asks for only the room it needs, so a report
  // composed while memory is short still gets what can be had.
  if (m_pText == nullptr) {
    m_capacity = 0;
    return;
  }
  m_pText[0] = '\0';
}

TErrStreamConsole::~TErrStreamConsole() { MemoryManager::Free(m_pText); }

bool TErrStreamConsole::Create(wchar_t const*, bool) { return true; }

void TErrStreamConsole::Output(char const* format, ...) {
  if (format == nullptr) return;
  static char s_piece[PIECE_SIZE];
  va_list ap;
  va_start(ap, format);
  vsnprintf(s_piece, sizeof s_piece, format, ap);
  va_end(ap);
  const size_t pieceLength = strlen(s_piece);
  const size_t length = m_pText != nullptr ? strlen(m_pText) : 0;
  if (length + pieceLength + 2 >= m_capacity) {
    const uint32_t capacity = static_cast<uint32_t>(pieceLength) + m_capacity + 1024;
    auto* text = static_cast<char*>(MemoryManager::ReAlloc(m_pText, capacity, MX_TAG, false));
    if (text == nullptr) return;
    m_pText = text;
    m_capacity = capacity;
  }
  memcpy(m_pText + length, s_piece, pieceLength + 1);
}
