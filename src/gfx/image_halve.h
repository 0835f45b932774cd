#pragma once
// Box-filter reduction of images, used to honour the global texture scale and to build mipmaps.
//
// Destination pixel (x, y) averages the source pixels at columns c and c + 1 of rows r and r + 1, where
// c = (x * sx) >> 16 and r = (y * sy) >> 16 with the 16.16 steps sx = srcWidth * 65536 / dstWidth and
// sy = srcHeight * 65536 / dstHeight; each channel is the sum of the four values shifted right by 2.
// Columns and rows past the source edge repeat the last one. Rows are written in order, so the destination
// may be the source (in place). Nothing happens when a destination or source size is 0 or less.

// Four-byte pixels.
void HalfTextureRGBA(int dstWidth, int dstHeight, void* dst, int srcWidth, int srcHeight, const void* src);
// Three-byte pixels; prints its arguments on the debug console first.
void HalfTextureRGB(int dstWidth, int dstHeight, void* dst, int srcWidth, int srcHeight, const void* src);
