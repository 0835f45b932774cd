#pragma once
// The animated GIF capture built-ins (registered by the miscellaneous family for the newer generation): a GIF
// of a fixed size is opened, surfaces are appended as frames (through the fixed palette or the quantiser) and
// the encoded GIF is written into a grow buffer, then to a file in the save area or left to the script.
// Main thread only.
#include <cstdint>

#include "code/function_table.h"

struct GifFileType;

// The GIFs being built, by handle; null entries are free. The capacity starts at 1 and doubles.
extern GifFileType** g_Gifs;
extern int g_GifCount;

MX_BUILTIN(F_GifAddSurface);  // gif_add_surface(gif, surface, delay[, x, y[, mode]])
MX_BUILTIN(F_GifSave);        // gif_save(gif, filename)
MX_BUILTIN(F_GifSaveBuffer);  // gif_save_buffer(gif)
MX_BUILTIN(F_GifOpen);        // gif_open(width, height[, background])

// A free handle, growing the table when none is free.
int AllocGif();
// The encoder's output: appends the bytes to the GIF's buffer; the length.
int WriteGif(GifFileType* gif, const uint8_t* bytes, int length);
// The fixed palette entry of a colour word.
int GifFixedPaletteIndex(uint32_t colour);
// The fixed palette's colour (red, green, blue) of an entry.
void GifFixedPaletteColour(int index, uint8_t* red, uint8_t* green, uint8_t* blue);
// Quantises the pixels (more than 503) with the learning quantiser: the frame's colour table (red, green, blue
// for each of 256 entries) and one raster byte a pixel.
void GifQuantiseFrame(const uint32_t* pixels, int count, uint8_t* colours, uint8_t* raster);
// Frees every open encoder and the table (their buffers stay in the buffer table).
void FINALIZE_Gifs();
