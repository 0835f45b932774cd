#pragma once
// The vertex-format built-ins and the format under construction.
#include <cstdint>

struct VertexFormat;

// The open format (null when none) and the bit its next element gets.
extern VertexFormat* g_NewFormat;
extern uint32_t g_FormatBit;

// Flushes the batch, frees every vertex buffer, every format and the open one (shutdown).
void FinalizeVertexFormatState();
