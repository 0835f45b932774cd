/*
 * Implements the display, window, screen-capture and pixel built-ins and the SWF antialias
 * switches. Most handlers pass integer arguments to the Display, Graphics and GR_Window functions
 * and answer reals. Several switches are stubs that answer 0 or do nothing. Saving the screen
 * grabs a window rectangle, forces every pixel opaque, writes a PNG and frees the grab through
 * MemoryManager. This file holds g_SWF_AA and g_AA_extrascale, and its timing handlers read and
 * write g_UseSleepTiming and g_SleepMargin. Two tables register the handlers, each sized by its
 * header constant.
 */
#include "draw/display_window_functions.h"

#include <algorithm>
#include <cstring>

#include "code/builtin_result.h"
#include "core/argument_getters.h"
#include "core/memory_manager.h"
#include "core/timing.h"
#include "draw/create_array.h"
#include "draw/views_mouse.h"
#include "draw/window_settings.h"
#include "draw/window_views.h"
#include "gfx/display_state.h"
#include "gfx/full_screen.h"
#include "gfx/graphics_display.h"
#include "gfx/image_png_write.h"
#include "gfx/pixel_transfer.h"
#include "gfx/screen_grab.h"
#include "input/input_events.h"  // g_Visible
#include "runner/run/main_loop.h"
#include "runner/run/run_state.h"

// Set by draw_enable_swf_aa; starts off.
bool g_SWF_AA = false;
// Held in 0 to 1 by draw_set_swf_aa_level; starts at 1.
float g_AA_extrascale = 1.0f;

// Pixels are 4 bytes each, and byte 3 of each is set to 0xFF; for a 2 by 2 image that is bytes 3,
// 7, 11 and 15. The count is taken in size_t so w * h cannot overflow an int. A null buffer or a
// non-positive size does nothing.
void SetImageALPHA(uint8_t* pixels, int w, int h) {
  if (pixels == nullptr || w <= 0 || h <= 0) return;
  const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
  for (size_t i = 0; i < count; ++i) pixels[i * 4 + 3] = 0xFF;
}

// Swaps bytes 0 and 2 of each 4-byte pixel, leaving bytes 1 and 3; doing it twice restores the
// image.
void ImageBGRAtoRGBA(uint8_t* pixels, int w, int h) {
  if (pixels == nullptr || w <= 0 || h <= 0) return;
  const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
  for (size_t i = 0; i < count; ++i) std::swap(pixels[i * 4], pixels[i * 4 + 2]);
}

// Entry called directly by compiled game code.
void QJZSL_window_set_caption(const char* text) { GR_Window_Set_Caption(text); }

namespace {
int Int(RValue* args, int i) { return QJGetInt32(args, i); }

// Reads the window rectangle (top row first), makes it opaque and writes it as a PNG file in the save area.
// A failed read saves nothing; a file that cannot be written is not reported.
void SaveWindowRect(const char* name, int x, int y, int w, int h) {
  // The grab may report another size through readW and readH, and the alpha pass and the PNG use
  // those rather than w and h.
  int readW = w, readH = h;
  uint8_t* pixels = Graphics::GrabScreenRect(w, h, x, y, &readW, &readH);
  if (pixels == nullptr) return;
  SetImageALPHA(pixels, readW, readH);
  WritePNG32(name, pixels, readW, readH);
  // The grabbed block is released after writing, whether or not the PNG was written.
  MemoryManager::Free(pixels);
}

// The pixel word under a room point, converted through the window view being drawn.
uint32_t PixelAtRoomPoint(float x, float y) {
  int px = 0, py = 0;
  // Converted through Current_View, so the same room point can give different pixels depending on
  // which view is being drawn.
  GR_Window_View_Convert_World(Current_View, x, y, px, py);
  return GR_D3D_GetPixel(px, py);
}

// -- display --------------------------------------------------------------------------------------------------

MX_BUILTIN(F_DisplayGetWidth) { Result_SetReal(result, Graphics_DisplayWidth()); }
MX_BUILTIN(F_DisplayGetHeight) { Result_SetReal(result, Graphics_DisplayHeight()); }
MX_BUILTIN(F_DisplayGetColorDepth) { Result_SetReal(result, DisplayColorDepth()); }
MX_BUILTIN(F_DisplayGetFrequency) { Result_SetReal(result, DisplayFrequency()); }
// Always 0.
MX_BUILTIN(F_DisplayGetOrientation) { Result_SetReal(result, 0.0); }
// The display mode never changes: each setter answers 1, then the graphics are reset (surfaces freed, render
// states sent again).
MX_BUILTIN(F_DisplaySetSize) {
  // The answer is what DisplaySetSize returns, as 1 or 0. The reset runs after the answer is set,
  // whether the call succeeded or not; the other three setters follow the same order.
  const int w = Int(args, 0), h = Int(args, 1);
  Result_SetReal(result, DisplaySetSize(w, h) ? 1.0 : 0.0);
  GR_D3D_Reset();
}
MX_BUILTIN(F_DisplaySetColorDepth) {
  Result_SetReal(result, DisplaySetColorDepth(Int(args, 0)) ? 1.0 : 0.0);
  GR_D3D_Reset();
}
MX_BUILTIN(F_DisplaySetFrequency) {
  Result_SetReal(result, DisplaySetFrequency(Int(args, 0)) ? 1.0 : 0.0);
  GR_D3D_Reset();
}
MX_BUILTIN(F_DisplaySetAll) {
  const int w = Int(args, 0), h = Int(args, 1), frequency = Int(args, 2), depth = Int(args, 3);
  Result_SetReal(result, DisplaySet(w, h, frequency, depth) ? 1.0 : 0.0);
  GR_D3D_Reset();
}
// Only tests the mode, so no reset follows.
MX_BUILTIN(F_DisplayTestAll) {
  const int w = Int(args, 0), h = Int(args, 1), frequency = Int(args, 2), depth = Int(args, 3);
  Result_SetReal(result, DisplayTest(w, h, frequency, depth) ? 1.0 : 0.0);
}
// Registered with one argument: the vertical-sync wish is read only when a second one is passed.
MX_BUILTIN(F_DisplayReset) {
  // Only the low byte of the sample count is kept, so 260 gives 4. The reset itself is only
  // requested through g_DoReset, not done here.
  Graphics::SetMultiSample(Int(args, 0) & 0xFF);
  if (argc >= 2) Graphics::SetVSync(QJGetBool(args, 1));
  g_DoReset = 1;
}
MX_BUILTIN(F_DisplayMouseGetX) { Result_SetReal(result, DisplayGetMouseX()); }
MX_BUILTIN(F_DisplayMouseGetY) { Result_SetReal(result, DisplayGetMouseY()); }
MX_BUILTIN(F_DisplayMouseSet) {
  const int x = Int(args, 0), y = Int(args, 1);
  DisplaySetMouse(x, y);
}
// Switches of another platform's display and the window-decoration getters: 0, nothing changes.
MX_BUILTIN(F_AnswerZero) { Result_SetReal(result, 0.0); }
MX_BUILTIN(F_DisplaySetTimingMethod) {
  const int method = Int(args, 0);
  // Only 0 and 1 change the method; any other value leaves it as it was. The getter answers 0 for
  // sleep timing and 1 otherwise.
  if (method == 0) g_UseSleepTiming = true;
  if (method == 1) g_UseSleepTiming = false;
}
MX_BUILTIN(F_DisplayGetTimingMethod) { Result_SetReal(result, g_UseSleepTiming ? 0.0 : 1.0); }
// The margin is stored as given, with no range check.
MX_BUILTIN(F_DisplaySetSleepMargin) { g_SleepMargin = Int(args, 0); }
MX_BUILTIN(F_DisplayGetSleepMargin) { Result_SetReal(result, g_SleepMargin); }

// -- drawing switches -----------------------------------------------------------------------------------------

MX_BUILTIN(F_DrawEnableDrawEvent) { Draw_Automatic = QJGetBool(args, 0); }
MX_BUILTIN(F_DrawEnableSwfAA) { g_SWF_AA = QJGetBool(args, 0); }
MX_BUILTIN(F_DrawSetSwfAALevel) {
  const float level = QJGetFloat(args, 0);
  // Written so that NaN gives 0.
  g_AA_extrascale = level > 1.0f ? 1.0f : (level > 0.0f ? level : 0.0f);
}
MX_BUILTIN(F_DrawGetSwfAALevel) { Result_SetReal(result, g_AA_extrascale); }

// -- window ---------------------------------------------------------------------------------------------------

// The decoration switches do nothing here.
MX_BUILTIN(F_WindowIgnoreSwitch) {}
// Reports g_Visible; window_set_visible cannot change it here.
MX_BUILTIN(F_WindowGetVisible) { Result_SetReal(result, g_Visible ? 1.0 : 0.0); }
MX_BUILTIN(F_WindowSetFullScreen) { GR_Window_Set_FullScreen(QJGetBool(args, 0)); }
MX_BUILTIN(F_WindowGetFullScreen) { Result_SetReal(result, GR_Window_Get_FullScreen() ? 1.0 : 0.0); }
MX_BUILTIN(F_WindowSetCaption) { GR_Window_Set_Caption(QJGetString(args, 0)); }
MX_BUILTIN(F_WindowGetCaption) {
  const char* caption = GR_Window_Get_Caption();
  // A null caption is answered as an empty string.
  QJCreateString(&result, caption != nullptr ? caption : "");
}
MX_BUILTIN(F_WindowSetCursor) { GR_Window_Set_Cursor(Int(args, 0)); }
MX_BUILTIN(F_WindowGetCursor) { Result_SetReal(result, GR_Window_Get_Cursor()); }
// The colour is read as an unsigned 32-bit word.
MX_BUILTIN(F_WindowSetColor) { GR_Window_Set_Color(QJGetUint32(args, 0)); }
MX_BUILTIN(F_WindowGetColor) { Result_SetReal(result, GR_Window_Get_Color()); }
MX_BUILTIN(F_WindowSetMinWidth) { GR_Window_Set_Min_Width(Int(args, 0)); }
MX_BUILTIN(F_WindowSetMaxWidth) { GR_Window_Set_Max_Width(Int(args, 0)); }
MX_BUILTIN(F_WindowSetMinHeight) { GR_Window_Set_Min_Height(Int(args, 0)); }
MX_BUILTIN(F_WindowSetMaxHeight) { GR_Window_Set_Max_Height(Int(args, 0)); }
MX_BUILTIN(F_WindowSetPosition) {
  const int x = Int(args, 0), y = Int(args, 1);
  GR_Window_Set_Position(x, y);
}
MX_BUILTIN(F_WindowSetSize) {
  const int w = Int(args, 0), h = Int(args, 1);
  GR_Window_Set_Size(w, h);
}
MX_BUILTIN(F_WindowSetRectangle) {
  const int x = Int(args, 0), y = Int(args, 1), w = Int(args, 2), h = Int(args, 3);
  GR_Window_Set_Rectangle(x, y, w, h);
}
MX_BUILTIN(F_WindowCenter) { GR_Window_Center(); }
// window_default does nothing.
MX_BUILTIN(F_WindowDefault) {}
MX_BUILTIN(F_WindowGetX) { Result_SetReal(result, GR_Window_Get_X()); }
MX_BUILTIN(F_WindowGetY) { Result_SetReal(result, GR_Window_Get_Y()); }
MX_BUILTIN(F_WindowGetWidth) { Result_SetReal(result, GR_Window_Get_Width()); }
MX_BUILTIN(F_WindowGetHeight) { Result_SetReal(result, GR_Window_Get_Height()); }
MX_BUILTIN(F_WindowGetVisibleRects) {
  const int x1 = Int(args, 0), y1 = Int(args, 1), x2 = Int(args, 2), y2 = Int(args, 3);
  double* rects = nullptr;
  // The rectangles come back as 8 doubles per screen, so 2 screens give 16 reals. A null list
  // gives an empty array, and the list is released with delete[].
  const int screens = GR_Display_Get_Visible_Rects(x1, y1, x2, y2, &rects);
  CreateArray(&result, rects, rects != nullptr ? screens * 8 : 0);
  delete[] rects;
}
MX_BUILTIN(F_WindowMouseGetX) { Result_SetReal(result, GR_Window_Mouse_Get_X()); }
MX_BUILTIN(F_WindowMouseGetY) { Result_SetReal(result, GR_Window_Mouse_Get_Y()); }
MX_BUILTIN(F_WindowMouseSet) {
  const int x = Int(args, 0), y = Int(args, 1);
  GR_Window_Mouse_Set(x, y);
}
// The view index is argument 0.
MX_BUILTIN(F_WindowViewMouseGetX) { Result_SetReal(result, GR_Window_View_Mouse_Get_X(Int(args, 0))); }
MX_BUILTIN(F_WindowViewMouseGetY) { Result_SetReal(result, GR_Window_View_Mouse_Get_Y(Int(args, 0))); }
// Moving the pointer through a view does nothing here.
MX_BUILTIN(F_WindowViewMouseSet) {}
// The views forms always ask with 0.
MX_BUILTIN(F_WindowViewsMouseGetX) { Result_SetReal(result, GR_Window_Views_Mouse_Get_X(0)); }
MX_BUILTIN(F_WindowViewsMouseGetY) { Result_SetReal(result, GR_Window_Views_Mouse_Get_Y(0)); }
MX_BUILTIN(F_WindowViewsMouseSet) {}

// -- screen and pixels ----------------------------------------------------------------------------------------

// The area of the window the game image fills (letterboxed with keep-aspect on).
MX_BUILTIN(F_ScreenSave) {
  const char* name = QJGetString(args, 0);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // The offsets give the two corners of the game image, so its size is x1 - x0 by y1 - y0; an
  // empty area saves nothing.
  Get_FullScreenOffset(x0, y0, x1, y1);
  if (x1 - x0 < 1 || y1 - y0 < 1) return;
  SaveWindowRect(name, x0, y0, x1 - x0, y1 - y0);
}
// A window rectangle clipped to the window's client size. The arithmetic is wide, so script values at the
// ends of the integer range clip instead of overflowing; a block too large to hold saves nothing.
MX_BUILTIN(F_ScreenSavePart) {
  const char* name = QJGetString(args, 0);
  int64_t x = Int(args, 1), y = Int(args, 2), w = Int(args, 3), h = Int(args, 4);
  // A negative origin moves into the window and shortens the size: x -10 with w 100 becomes x 0
  // with w 90.
  if (x < 0) {
    w += x;
    x = 0;
  }
  if (y < 0) {
    h += y;
    y = 0;
  }
  // The size is then cut at the window edge: in a 640-wide window, x 600 with w 100 becomes w 40,
  // and an x past the edge makes w negative.
  w = std::min<int64_t>(w, GR_Window_Get_Width() - x);
  h = std::min<int64_t>(h, GR_Window_Get_Height() - y);
  // A zero byte count means the block is too large to hold.
  if (w < 1 || h < 1 || PixelBlockBytes(w, h) == 0) return;
  SaveWindowRect(name, static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
}
MX_BUILTIN(F_DrawGetPixel) {
  const float x = QJGetFloat(args, 0), y = QJGetFloat(args, 1);
  // Masked to the low 24 bits; draw_getpixel_ext answers the whole word.
  Result_SetReal(result, PixelAtRoomPoint(x, y) & 0xFFFFFFu);
}
MX_BUILTIN(F_DrawGetPixelExt) {
  const float x = QJGetFloat(args, 0), y = QJGetFloat(args, 1);
  Result_SetReal(result, PixelAtRoomPoint(x, y));
}
}  // namespace

// Each row pairs a script name with its handler and argument count. window_view_mouse_set is
// registered with 3 arguments and window_views_mouse_set with 2, although both handlers ignore
// them.
const ConditionalRegistration g_DisplayFunctionRows[DISPLAY_FUNCTION_COUNT] = {
    {{"display_get_width", F_DisplayGetWidth, 0, false}, kAlways},
    {{"display_get_height", F_DisplayGetHeight, 0, false}, kAlways},
    {{"display_get_colordepth", F_DisplayGetColorDepth, 0, false}, kAlways},
    {{"display_get_frequency", F_DisplayGetFrequency, 0, false}, kAlways},
    {{"display_get_orientation", F_DisplayGetOrientation, 0, false}, kAlways},
    {{"display_set_size", F_DisplaySetSize, 2, true}, kAlways},
    {{"display_set_colordepth", F_DisplaySetColorDepth, 1, true}, kAlways},
    {{"display_set_frequency", F_DisplaySetFrequency, 1, true}, kAlways},
    {{"display_set_all", F_DisplaySetAll, 4, true}, kAlways},
    {{"display_test_all", F_DisplayTestAll, 4, true}, kAlways},
    {{"display_reset", F_DisplayReset, 1, true}, kAlways},
    {{"display_mouse_get_x", F_DisplayMouseGetX, 0, false}, kAlways},
    {{"display_mouse_get_y", F_DisplayMouseGetY, 0, false}, kAlways},
    {{"display_mouse_set", F_DisplayMouseSet, 2, false}, kAlways},
    {{"draw_enable_drawevent", F_DrawEnableDrawEvent, 1, false}, kAlways},
    {{"display_get_windows_vertex_buffer_method", F_AnswerZero, 0, false}, kAlways},
    {{"display_get_windows_alternate_sync", F_AnswerZero, 0, false}, kAlways},
    {{"display_set_windows_vertex_buffer_method", F_AnswerZero, 1, false}, kAlways},
    {{"display_set_windows_alternate_sync", F_AnswerZero, 1, false}, kAlways},
    {{"display_set_ui_visibility", F_AnswerZero, 1, false}, kAlways},
    {{"display_set_timing_method", F_DisplaySetTimingMethod, 1, false}, kAlways},
    {{"display_get_timing_method", F_DisplayGetTimingMethod, 0, false}, kAlways},
    {{"display_set_sleep_margin", F_DisplaySetSleepMargin, 1, false}, kAlways},
    {{"display_get_sleep_margin", F_DisplayGetSleepMargin, 0, false}, kAlways},
    {{"window_set_visible", F_WindowIgnoreSwitch, 1, false}, kAlways},
    {{"window_get_visible", F_WindowGetVisible, 0, false}, kAlways},
    {{"window_set_fullscreen", F_WindowSetFullScreen, 1, false}, kAlways},
    {{"window_get_fullscreen", F_WindowGetFullScreen, 0, false}, kAlways},
    {{"window_set_showborder", F_WindowIgnoreSwitch, 1, false}, kAlways},
    {{"window_get_showborder", F_AnswerZero, 0, false}, kAlways},
    {{"window_set_showicons", F_WindowIgnoreSwitch, 1, false}, kAlways},
    {{"window_get_showicons", F_AnswerZero, 0, false}, kAlways},
    {{"window_set_stayontop", F_WindowIgnoreSwitch, 1, false}, kAlways},
    {{"window_get_stayontop", F_AnswerZero, 0, false}, kAlways},
    {{"window_set_sizeable", F_WindowIgnoreSwitch, 1, false}, kAlways},
    {{"window_get_sizeable", F_AnswerZero, 0, false}, kAlways},
    {{"window_set_caption", F_WindowSetCaption, 1, false}, kAlways},
    {{"window_get_caption", F_WindowGetCaption, 0, false}, kAlways},
    {{"window_set_cursor", F_WindowSetCursor, 1, false}, kAlways},
    {{"window_get_cursor", F_WindowGetCursor, 0, false}, kAlways},
    {{"window_set_color", F_WindowSetColor, 1, false}, kAlways},
    {{"window_set_colour", F_WindowSetColor, 1, false}, kAlways},
    {{"window_get_color", F_WindowGetColor, 0, false}, kAlways},
    {{"window_get_colour", F_WindowGetColor, 0, false}, kAlways},
    {{"window_set_min_width", F_WindowSetMinWidth, 1, false}, kAlways},
    {{"window_set_max_width", F_WindowSetMaxWidth, 1, false}, kAlways},
    {{"window_set_min_height", F_WindowSetMinHeight, 1, false}, kAlways},
    {{"window_set_max_height", F_WindowSetMaxHeight, 1, false}, kAlways},
    {{"window_set_position", F_WindowSetPosition, 2, false}, kAlways},
    {{"window_set_size", F_WindowSetSize, 2, false}, kAlways},
    {{"window_set_rectangle", F_WindowSetRectangle, 4, false}, kAlways},
    {{"window_center", F_WindowCenter, 0, false}, kAlways},
    {{"window_default", F_WindowDefault, 0, false}, kAlways},
    {{"window_get_x", F_WindowGetX, 0, false}, kAlways},
    {{"window_get_y", F_WindowGetY, 0, false}, kAlways},
    {{"window_get_width", F_WindowGetWidth, 0, false}, kAlways},
    {{"window_get_height", F_WindowGetHeight, 0, false}, kAlways},
    {{"window_get_visible_rects", F_WindowGetVisibleRects, 4, false}, kAlways},
    {{"window_mouse_get_x", F_WindowMouseGetX, 0, false}, kAlways},
    {{"window_mouse_get_y", F_WindowMouseGetY, 0, false}, kAlways},
    {{"window_mouse_set", F_WindowMouseSet, 2, false}, kAlways},
    {{"window_view_mouse_get_x", F_WindowViewMouseGetX, 1, false}, kAlways},
    {{"window_view_mouse_get_y", F_WindowViewMouseGetY, 1, false}, kAlways},
    {{"window_view_mouse_set", F_WindowViewMouseSet, 3, false}, kAlways},
    {{"window_views_mouse_get_x", F_WindowViewsMouseGetX, 0, false}, kAlways},
    {{"window_views_mouse_get_y", F_WindowViewsMouseGetY, 0, false}, kAlways},
    {{"window_views_mouse_set", F_WindowViewsMouseSet, 2, false}, kAlways},
    {{"screen_save", F_ScreenSave, 1, false}, kAlways},
    {{"screen_save_part", F_ScreenSavePart, 5, false}, kAlways},
    {{"draw_getpixel", F_DrawGetPixel, 2, false}, kAlways},
    {{"draw_getpixel_ext", F_DrawGetPixelExt, 2, false}, kAlways},
};

// The three SWF antialias switches, read and written through g_SWF_AA and g_AA_extrascale.
const ConditionalRegistration g_SwfAAFunctionRows[SWF_AA_FUNCTION_COUNT] = {
    {{"draw_enable_swf_aa", F_DrawEnableSwfAA, 1, true}, kAlways},
    {{"draw_set_swf_aa_level", F_DrawSetSwfAALevel, 1, true}, kAlways},
    {{"draw_get_swf_aa_level", F_DrawGetSwfAALevel, 0, true}, kAlways},
};
