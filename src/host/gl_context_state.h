#pragma once
// The state shared by the window and headless paths of the context seam (host/gl_context.h).
struct SDL_Window;

namespace host_gl {
enum class Kind { None, Window, Headless };
extern Kind g_openKind;

// Ends the process with a message when the test script requires the GL test environment and this
// process lacks it; both open paths call it first.
void CheckTestEnvironment();
// The headless path's part of closing and swapping.
void CloseHeadless();
void SwapHeadless();
bool MakeCurrentHeadless();
void HeadlessSize(int* width, int* height);
// The window path's part of closing and swapping.
void CloseWindow();
void SwapWindow();
bool MakeCurrentWindow();
void WindowSizes(int* pointWidth, int* pointHeight, int* pixelWidth, int* pixelHeight);
void SetWindowTitle(const char* title);
const char* WindowTitle();
}  // namespace host_gl
