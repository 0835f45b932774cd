#pragma once
// The scripts' shader functions: selecting and resetting the user shader, its uniform and sampler handles,
// the uniform setters, binding textures to sampler stages and texel sizes; and the direct entries for
// compiled scripts. Main thread only.
#include "code/function_table.h"

// Direct entries: the same as the built-ins of those names.
void QJZSL_shader_set(int handle);
void QJZSL_shader_reset();
void QJZSL_shader_set_uniform_i(int uniform, int count, double v0, double v1, double v2, double v3);
void QJZSL_shader_set_uniform_f(int uniform, int count, float v0, float v1, float v2, float v3);

// Handlers this back end does not register: the first returns -1, the second reports that the function is
// not supported here and returns -1.
MX_BUILTIN(F_Dummy_Shader_Func);
MX_BUILTIN(F_Function_Not_Supported);
