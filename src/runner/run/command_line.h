#pragma once
// The command line: its tokenizer and its switches. Tokens are kept whole (no length or count limit).
#include <string>
#include <vector>

// The token GetNextCmd read last, and every token read by ProcessCommandLine in order.
extern std::string g_CmdBuffer;
extern std::vector<std::string> g_CommandTokens;

// Reads one token of `text` from `position` into g_CmdBuffer and appends it to g_CommandTokens; returns the
// position after it (the separator that ended it is not consumed). Separators are the codes 1 to 32 outside
// double quotes; a double quote switches quoting and is not copied. At the end of the text nothing is read.
size_t GetNextCmd(size_t position, const std::string& text);
// Resets the start-up flags, then acts on every switch of the text (null or empty: none).
void ProcessCommandLine(const char* text);
