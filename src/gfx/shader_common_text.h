#pragma once
// The GLSL 1.20 texts every built-in program starts with: the preambles (version line and precision
// macros) and the common declarations and helpers of each stage (matrices, fog, lights, alpha test).

extern const char* const VS_Preamble_GL;
extern const char* const PS_Preamble_GL;
extern const char* const VS_Common;
extern const char* const PS_Common;
