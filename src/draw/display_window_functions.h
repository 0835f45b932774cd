#pragma once
// The display, window and screen built-ins: display queries (the mode never changes here; the setters answer 1
// and reset the graphics), the frame-pacing switches, the window settings and the window mouse, saving the
// window to a PNG file and reading single pixels; with them the automatic-drawing and vector anti-aliasing
// switches. Each handler converts its arguments and forwards to the window layer (draw/window_settings.h,
// draw/views_mouse.h), the renderer's display queries (gfx/graphics_display.h) or the pixel reads.
#include <cstddef>
#include <cstdint>

#include "code/function_table.h"

// Vector sprites are drawn anti-aliased (g_SWF_AA) with this extra scale, 0..1 (g_AA_extrascale, 1 at start).
extern bool g_SWF_AA;
extern float g_AA_extrascale;

// The display, window and pixel rows, first in the graphic family.
constexpr size_t DISPLAY_FUNCTION_COUNT = 71;
extern const ConditionalRegistration g_DisplayFunctionRows[DISPLAY_FUNCTION_COUNT];
// The vector anti-aliasing rows, last in the graphic family.
constexpr size_t SWF_AA_FUNCTION_COUNT = 3;
extern const ConditionalRegistration g_SwfAAFunctionRows[SWF_AA_FUNCTION_COUNT];

// window_set_caption for compiled scripts.
void QJZSL_window_set_caption(const char* text);

// Sets the fourth byte (alpha) of each of the w x h 4-byte pixels to 255.
void SetImageALPHA(uint8_t* pixels, int w, int h);
// Swaps the first and third byte of each of the w x h 4-byte pixels.
void ImageBGRAtoRGBA(uint8_t* pixels, int w, int h);

