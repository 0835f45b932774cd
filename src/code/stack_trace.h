#pragma once
// The compiled scripts' call chain: one record per running script, the innermost call at the head.
#include <cstddef>
#include <cstdint>

struct SQJStackTrace {
  SQJStackTrace* pNext;  // the record of the caller
  const char* pName;     // the script's name
  int32_t line;          // current line; negative when there is none

  // The runtime's own chain head, used when the compiled game supplies none (bytecode games).
  static SQJStackTrace* s_pStart;
};
static_assert(offsetof(SQJStackTrace, pNext) == 0 && offsetof(SQJStackTrace, pName) == 8 &&
              offsetof(SQJStackTrace, line) == 16);

// The address of the chain's head, supplied by the compiled game's descriptor; null: no chain.
extern SQJStackTrace** g_ppQJStackTrace;
// The chain head in use: the compiled game's, else SQJStackTrace::s_pStart.
SQJStackTrace** QJStackTraceHead();
