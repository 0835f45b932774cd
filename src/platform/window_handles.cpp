/*
 * Stores the host's window and GL context; the getters return them unchanged.
 */
#include "platform/window_handles.h"

SDL_Window* g_pHostWindow = nullptr;
void* g_pHostGLContext = nullptr;

SDL_Window* GetWindow() { return g_pHostWindow; }
void* GetOglContext() { return g_pHostGLContext; }
