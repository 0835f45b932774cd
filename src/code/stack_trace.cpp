/*
 * Resolves the script call chain's head, falling back to the runtime's own.
 */
#include "code/stack_trace.h"

SQJStackTrace** g_ppQJStackTrace = nullptr;
SQJStackTrace* SQJStackTrace::s_pStart = nullptr;

SQJStackTrace** QJStackTraceHead() { return g_ppQJStackTrace != nullptr ? g_ppQJStackTrace : &SQJStackTrace::s_pStart; }
