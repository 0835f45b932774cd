#include "gfx/shader.h"

#include "core/rvalue.h"

Shader::~Shader() { QJStrFree(errorText); }

int Shader_Find(char const*) { return -1; }
