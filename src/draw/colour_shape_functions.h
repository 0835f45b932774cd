#pragma once
// The colour, blend and shape built-ins: the draw colour and alpha, colours from RGB and HSV and their
// channels, merging, blend modes, the colour write mask and alpha test, clears, the shapes, paths and the
// user primitive. Each handler reads its arguments in order (the rounded-rectangle _ext forms read their
// radii first) and calls the drawing layer (gfx/shape_draw.h) or the render-state setters. Every name
// spelled with "colour" has a "color" twin on the same handler.
#include <cstddef>
#include <cstdint>

#include "code/function_table.h"

// The 78 rows, in registration order.
constexpr size_t COLOUR_SHAPE_FUNCTION_COUNT = 78;
extern const ConditionalRegistration g_ColourShapeFunctionRows[COLOUR_SHAPE_FUNCTION_COUNT];

// Entries compiled game code calls directly.
// red + green * 256 + blue * 65536, neither masked nor clamped.
int QJZSL_make_color_rgb(int red, int green, int blue);
int QJZSL_color_get_red(int64_t colour);
int QJZSL_color_get_green(int64_t colour);
int QJZSL_color_get_blue(int64_t colour);
void QJZSL_draw_set_blend_mode(int mode);
