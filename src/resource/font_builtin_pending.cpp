// The newer default font's description until the build generates its glyph sheet: no glyphs.
#include "resource/font.h"

const QJEmbeddedFont Font_builtin = {"builtin", "DejaVu Sans Mono Bold", 11, true, false, 32u | 1u << 16 | 3u << 24,
                                     127, 1.0f, 1.0f, 0, nullptr, 0, 0, nullptr};
