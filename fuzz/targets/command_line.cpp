// The command line: the input, split at its NUL bytes into an argument vector, is quoted and joined the way
// the view hands the process arguments over and parsed by ProcessCommandLine; its bytes are also split into
// tokens as one raw text, NUL bytes and unbalanced quotes included. The start-up flags are put back after.
#include <string>
#include <vector>

#include "fuzz_target.h"
#include "host/app_launch.h"
#include "runner/run/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzQuietConsoles();
  const std::string raw(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> arguments;
  for (size_t start = 0; start <= raw.size();) {
    size_t end = raw.find('\0', start);
    if (end == std::string::npos) end = raw.size();
    arguments.push_back(raw.substr(start, end - start));
    start = end + 1;
  }
  ProcessCommandLine(QuotedCommandLine(arguments).c_str());
  ProcessCommandLine(raw.c_str());
  // Every token of the raw text, past NUL bytes too.
  for (size_t at = 0; at < raw.size();) {
    const size_t next = GetNextCmd(at, raw);
    at = next > at ? next : at + 1;
  }
  ProcessCommandLine(nullptr);
  g_CommandTokens.clear();
  FuzzQuietConsoles();  // "-debugoutput" routes the start-up console to the debug one
  return 0;
}
