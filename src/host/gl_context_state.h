#pragma once
// The state shared by the window and headless paths of the context seam (host/gl_context.h).
struct SDL_Window;

namespace host_gl {
enum class Kind { None, Window, Headless };
extern Kind g_openKind;

// The headless path's part of closing and swapping.
void CloseHeadless();
void SwapHeadless();
// The window path's part of closing and swapping.
void CloseWindow();
void SwapWindow();
}  // namespace host_gl
