#pragma once
// Building a program from a pair of GLSL files: each body is read from the save area, else from the bundle,
// and prefixed with the stage's preamble and common text. Nothing in the runner loads shaders this way; it
// serves tools and tests that keep shader bodies as files.

// The new compiled-list index, or -1 when a file cannot be read or the pair does not build.
int Shader_Load(const char* vertexPath, const char* fragmentPath);
// The whole file (save area first, then bundle) as a text the caller frees with MemoryManager::Free; null
// when neither area has it.
char* LoadFile(const char* name);
// Replaces *error with a copy of `text` (the old text is freed).
void SetupErrorString(char** error, const char* text);
