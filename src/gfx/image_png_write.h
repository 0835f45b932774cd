#pragma once
// PNG encoding of colour words (8-bit RGBA, rows from the top, no row gaps).
#include <cstddef>

// Receives the encoded bytes in pieces; returns false when they cannot be stored.
using PngSink = bool (*)(void* context, const unsigned char* bytes, size_t count);

// Encodes width x height pixels as an 8-bit RGBA PNG (no interlace, default compression and filter) into
// the sink. False after a failure, with the failing step's "[write_png_file] ..." message on the debug
// console.
bool EncodePNG32(const void* pixels, int width, int height, PngSink sink, void* context);

// Writes the pixels as a PNG file of that name in the save area, creating its folders. False when the name
// maps to no file that can be written, or when encoding fails.
bool WritePNG32(const char* name, const void* pixels, int width, int height);
