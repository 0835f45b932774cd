#pragma once
// The arguments of the script call now running, set by the script call code.
#include <cstdint>

#include "core/rvalue.h"

extern RValue* Argument;          // the argument cells (g_ArgumentCount of them)
extern int32_t g_ArgumentCount;
extern bool Argument_Relative;    // the relative flag of the running action
