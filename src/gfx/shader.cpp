#include "gfx/shader.h"

int Shader_Find(char const*) { return -1; }
