#pragma once
// Building a 24-bit BMP file from pixels.

// A new memory-manager block (owned by the caller) holding a 24-bit BMP file of the pixels: a 14-byte file
// header ("BM", total size 54 + width x height x 3, pixel offset 54), a 40-byte information header (rows
// bottom-up, 1 plane, 24 bits, no compression, image size width x height x 3), then the rows from the last
// source row to the first, each pixel the low three bytes of its source word in memory order. Source
// pixels are pixelStride bytes apart and rows width x pixelStride bytes apart; output rows are not padded.
// The file's length goes to *length; null (length 0) for sizes of 0 or less or a stride below 3.
unsigned char* CreateBMP(const void* pixels, int width, int height, int* length, int pixelStride);
