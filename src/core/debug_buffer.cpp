// The debugger's console output buffer.
#include "core/debug_buffer.h"

#include <cstring>

#include "core/memory_manager.h"

namespace {
constexpr int kCapacity = 32 * 1024;
constexpr int kMaxText = 32766;

char* g_debugOutput = nullptr;
int g_debugOutputLength = 0;
}  // namespace

void Debug_BufferOutput(char const* text) {
  if (text == nullptr) return;
  size_t n = std::strlen(text);
  // Text that would take the length past 32766 is dropped whole, not cut. This keeps the
  // terminator inside the 32 KiB block.
  if (n > static_cast<size_t>(kMaxText - g_debugOutputLength)) return;
  if (g_debugOutput == nullptr) {
    // The block is allocated on the first accepted text.
    g_debugOutput = static_cast<char*>(MemoryManager::Alloc(kCapacity, MX_TAG, true));
    if (g_debugOutput == nullptr) return;
  }
  // The NUL is copied too, so the buffer stays a terminated string. The length excludes it, and
  // the next append writes over it.
  std::memcpy(g_debugOutput + g_debugOutputLength, text, n + 1);
  g_debugOutputLength += static_cast<int>(n);
}

char const* Debug_GetBufferedOutput() { return g_debugOutput != nullptr ? g_debugOutput : ""; }

int Debug_GetBufferedOutputLength() { return g_debugOutputLength; }

// The allocation is kept for reuse; only the length and the first byte are reset.
void Debug_ClearBufferedOutput() {
  g_debugOutputLength = 0;
  if (g_debugOutput != nullptr) g_debugOutput[0] = '\0';
}
