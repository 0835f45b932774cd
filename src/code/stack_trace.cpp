#include "code/stack_trace.h"

SQJStackTrace** g_ppQJStackTrace = nullptr;
