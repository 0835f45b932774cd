// The runtime's console object and the console pointers.
#include "core/console.h"

#include <cstdarg>
#include <cstdio>

#include "core/debug_buffer.h"

bool g_fInhibitDefaultOutput = false;
bool g_bSendDebuggerOutput = false;
bool g_DebugConsoleOutput = false;
char const* g_DebugConsoleOutputFileName = nullptr;
bool g_ConsoleOutput = false;
char const* g_ConsoleOutputFileName = nullptr;

namespace {
constexpr int kBufferSize = 4096;

// The console of start-up messages: discards everything.
class DiscardConsole : public tagIConsole {
 public:
  constexpr DiscardConsole() = default;
  bool Create(wchar_t const*, bool) override { return true; }
  void Output(char const*, ...) override {}
};

// The consoles live in storage that is never destroyed, so that output stays possible while static
// objects of other modules are torn down at exit.
template <typename T>
union Immortal {
  T object;
  template <typename... Args>
  constexpr explicit Immortal(Args... args) : object(args...) {}
  ~Immortal() {}
};

constinit Immortal<TConsole> g_debugConsole(true);
constinit Immortal<DiscardConsole> g_initConsole;

void AppendToFile(char const* name, char const* text) {
  if (name == nullptr) return;
  std::FILE* f = std::fopen(name, "a+");
  if (f == nullptr) return;  // an unopenable log file only loses the copy
  std::fprintf(f, "%s", text);
  std::fclose(f);
}
}  // namespace

tagIConsole* dbg_csol = &g_debugConsole.object;
tagIConsole* rel_csol = &g_debugConsole.object;
tagIConsole* init_csol = &g_initConsole.object;

void ResetStartupConsole() { init_csol = &g_initConsole.object; }

bool TConsole::Create(wchar_t const* /*title*/, bool /*flag*/) { return true; }

void TConsole::Output(char const* format, ...) {
  if (format == nullptr) return;
  va_list args;
  va_start(args, format);
  if (!g_fInhibitDefaultOutput) {
    va_list screen;
    va_copy(screen, args);
    std::vfprintf(stdout, format, screen);
    va_end(screen);
  }
  char buffer[kBufferSize];
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  std::fflush(stdout);

  if (g_bSendDebuggerOutput) Debug_BufferOutput(buffer);
  if (m_debug) {
    if (g_DebugConsoleOutput) AppendToFile(g_DebugConsoleOutputFileName, buffer);
  } else if (g_ConsoleOutput) {
    AppendToFile(g_ConsoleOutputFileName, buffer);
  }
}
