#pragma once
// The alpha a rasterised glyph pixel gets in a run-time font's cache: monochrome 255 or 0 (bits from the most
// significant end), 8-bit grey and the LCD modes the byte, 2-bit grey value * 63, 4-bit grey value * 7; -1
// for any other pixel mode (nothing is written). Row and column must lie inside the bitmap.
#include <ft2build.h>
#include FT_FREETYPE_H

int GlyphBitmapAlpha(const FT_Bitmap& bitmap, int row, int column);
