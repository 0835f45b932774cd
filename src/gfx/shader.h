#pragma once
// The shader table, by name. No shaders are loaded yet, so every lookup misses.

// Index of the shader with this exact name, or a negative value.
int Shader_Find(char const* name);
