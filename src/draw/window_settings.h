#pragma once
// Settings of the game window that the window layer keeps and forwards to the host (draw/window_host.h): the
// region size, the size limits, the full-screen wish, the caption, the colour of the window area outside the
// views, the cursor, and the window's position and size.
#include <cstdint>

// The colour outside the views (red in the low byte, alpha always 0xFF); opaque black at start.
extern uint32_t g_OutsideViewColour;

// Stores the colour outside the views; its alpha byte is forced to 0xFF. Only stored: the room drawing's
// clear reads it, so nothing here needs the window or GL.
void GR_Window_Set_Color(uint32_t colour);
// The colour outside the views without its alpha byte (24 bits).
uint32_t GR_Window_Get_Color();

// The window caption, the title of every engine dialog: a memory-manager copy, or null while there is none.
extern char* g_pWindowCaption;
// Replaces the caption with a fresh copy of `text` (null: no caption), freeing the old one.
void Window_Caption_Set(const char* text);
// Stores a copy of the caption (an empty text for null) and retitles the window through the host.
void GR_Window_Set_Caption(const char* text);
// The stored caption, null before the first set.
const char* GR_Window_Get_Caption();

// Size limits of the window's content (-1: no limit); only stored, the host applies them when it opens the
// window.
extern int g_WindowMinWidth, g_WindowMaxWidth, g_WindowMinHeight, g_WindowMaxHeight;
void GR_Window_Set_Min_Width(int width);
void GR_Window_Set_Max_Width(int width);
void GR_Window_Set_Min_Height(int height);
void GR_Window_Set_Max_Height(int height);

// The wanted full-screen state; setting it asks the frame loop for a display reset (g_DoReset), after which the
// host makes the window match.
extern bool wind_fullscreen;
void GR_Window_Set_FullScreen(bool full);
bool GR_Window_Get_FullScreen();

// The cursor the window shows: 0 the default arrow, -1 (and -5) none.
extern int32_t g_WindowCursor;
// Stores the code and hides (-1, -5) or shows the system cursor.
void GR_Window_Set_Cursor(int cursor);
int GR_Window_Get_Cursor();

// Position and size in top-down screen coordinates; sizes of 0 or below never reach the host.
void GR_Window_Set_Position(int x, int y);
void GR_Window_Set_Size(int width, int height);
void GR_Window_Set_Rectangle(int x, int y, int width, int height);
void GR_Window_Center();
int GR_Window_Get_X();
int GR_Window_Get_Y();
// The window's client size.
int GR_Window_Get_Width();
int GR_Window_Get_Height();

// The screens' rectangles against (x1, y1, x2, y2): see WindowHostOps::visibleRects.
int GR_Display_Get_Visible_Rects(int x1, int y1, int x2, int y2, double** out);
