#pragma once
// What the shader compiler sets before it reports a compilation error (with Current_Event_Type -1).

// Set for a fragment shader, clear for a vertex shader.
extern bool g_ShaderVorP;
// The shader's name.
extern const char* g_ShaderErrorName;
