#pragma once
// Consoles: every diagnostic text of the runtime goes through one printf-style Output. dbg_csol and rel_csol
// point to the same console object, which writes to standard output, to the remote debugger's buffer when
// that copy is switched on, and to the "-debugoutput" file; init_csol discards start-up messages.
class tagIConsole {
 public:
  constexpr tagIConsole() = default;
  virtual ~tagIConsole() = default;
  virtual bool Create(wchar_t const* title, bool flag) = 0;
  virtual void Output(char const* format, ...) __attribute__((format(printf, 2, 3))) = 0;
};

class TConsole : public tagIConsole {
 public:
  constexpr explicit TConsole(bool debug) : m_debug(debug) {}
  bool Create(wchar_t const* title, bool flag) override;
  // Formats one message: whole to standard output, cut to 4,095 characters for the debugger buffer and
  // the log file. A null format writes nothing. The console adds no prefix and no line break.
  void Output(char const* format, ...) override __attribute__((format(printf, 2, 3)));

 private:
  bool m_debug;
};

extern tagIConsole* dbg_csol;
extern tagIConsole* rel_csol;
extern tagIConsole* init_csol;
// Makes the start-up console discard its messages again (as at program start).
void ResetStartupConsole();

// Output switches. The file switches are set by the command line ("-debugoutput <file>", "-output <file>")
// before the first output; the file name is not owned by the console.
extern bool g_fInhibitDefaultOutput;
extern bool g_bSendDebuggerOutput;
extern bool g_DebugConsoleOutput;
extern char const* g_DebugConsoleOutputFileName;
extern bool g_ConsoleOutput;
extern char const* g_ConsoleOutputFileName;
