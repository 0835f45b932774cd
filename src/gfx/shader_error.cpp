/*
 * Storage for the stage flag and shader name set before a compile error is reported.
 */
#include "gfx/shader_error.h"

bool g_ShaderVorP = false;
const char* g_ShaderErrorName = "";
