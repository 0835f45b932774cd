#pragma once
// The font built-ins (registered with the resource family through g_FontFunctionRows): queries of the font
// table, adding run-time and sprite fonts, replacing and deleting fonts, and the settings of fonts added
// later (antialiasing, the largest cache texture side).
#include "code/function_table.h"

// The font rows of the resource family, in the family's order (font_name .. font_get_dynamic_texture_size).
constexpr int FONT_FUNCTION_COUNT = 19;
extern const ConditionalRegistration g_FontFunctionRows[FONT_FUNCTION_COUNT];

// (ind, name, size, bold, italic, first, last): replaces the font in slot ind by a run-time font; a slot
// without a font is reported ("Trying to replace non-existing font.") and gives 0. No name is registered.
MX_BUILTIN(F_FontReplace);
