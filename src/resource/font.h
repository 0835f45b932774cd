#pragma once
// The font table, by name, and the texture-page size of fonts added at run time.
#include <cstdint>

// Edge length of texture pages made for fonts added at run time; 1024 at start.
extern int32_t g_nFontTextureSize;

// Index of the font with this exact name, or a negative value (no fonts are loaded yet).
int Font_Find(char const* name);
// The number of table slots holding a font (none are loaded yet).
int CountFonts();
// Puts the text drawing state (font, alignment) back to its defaults; there is no text state to reset until
// text drawing is built.
void GR_Text_ResetToDefault();
