#pragma once
// Parsing a font description text: not available on this platform.
struct TFont;

// Shows "StringToFont() not implemented yet" through the host's message window.
void StringToFont(char const* text, TFont& font);
