#pragma once
// Colour words: 32 bits, red in bits 0-7, green 8-15, blue 16-23, alpha 24-31 (in memory red, green, blue,
// alpha). Script colours are the low 24 bits of a word.
#include <cstdint>

// alpha clamped to 0..1 (NaN counts as 1), times 255, truncated to a byte.
int ConvertAlpha(double alpha);

// (p & 0xFF) << 16 | (q & 0xFF) << 8 | (r & 0xFF) | alpha << 24; only the low 8 bits of alpha survive.
uint32_t GR_RGBA_To_D3DColor(int p, int q, int r, int alpha);
// alpha << 24 | (colour & 0xFFFFFF).
uint32_t GR_Color_To_D3DColor(uint32_t colour, int alpha);
// The word with its alpha byte replaced.
uint32_t GR_D3DColor_Change_Alpha(uint32_t word, int alpha);
// The word unchanged.
uint32_t GR_D3DColor_To_Color(uint32_t word);
// Per channel (red, green, blue) lrintf(c2 * amount + c1 * (1 - amount)) in single precision, low 8 bits
// kept; the alpha byte is 0 and amount is not clamped.
uint32_t GR_Color_Merge(uint32_t colour1, uint32_t colour2, float amount);
