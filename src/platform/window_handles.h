#pragma once
// The host's window and OpenGL context, for the built-ins that hand them to scripts (null before the
// window exists).
struct SDL_Window;

// Set by the host when it creates (and clears when it destroys) its window and GL context.
extern SDL_Window* g_pHostWindow;
extern void* g_pHostGLContext;

SDL_Window* GetWindow();
void* GetOglContext();
