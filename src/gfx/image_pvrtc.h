#pragma once
// Software decompression of PVRTC textures (4 and 2 bits per pixel) to 8-bit RGBA.
//
// Blocks are 4 x 4 pixels (4 bpp) or 8 x 4 (2 bpp), each 64 bits: a 32-bit modulation word, then a 32-bit
// colour word, little-endian. The block grid is at least 2 x 2 blocks and wraps at its edges (the image
// tiles), and blocks are stored in twiddled order: block y bits in the even positions, x bits in the odd
// ones, for as many bits as the smaller grid dimension needs, the larger dimension's remaining bits above.
// Colour word: bit 0 the mode flag, bits 1-15 colour A, 16-31 colour B; a colour with its top bit set is
// opaque (A RGB 5-5-4, B RGB 5-5-5), else translucent (A ARGB 3-4-4-3, B ARGB 3-4-4-4); channels are widened
// by bit replication to 5 bits of colour and 4 of alpha. Each pixel interpolates A and B bilinearly between
// the four blocks whose centres surround it, widens them to 8 bits and mixes them by its modulation weight
// w of 8: ((B - A) * w + 8A) >> 3.
//   4 bpp: two bits a pixel, weights {0, 3, 5, 8}; with the mode flag (punch-through) {0, 4, 4, 8}, and
//          the value 2 makes the pixel's alpha 0.
//   2 bpp: without the mode flag one bit a pixel (weight 0 or 8); with it, every other pixel of a
//          checkerboard has two bits and the others take the rounded average of their horizontal, vertical
//          or all four neighbours as the modulation word's bits 0 and 20 select.

// Decodes width x height pixels (both powers of two) from data, which must hold the whole block grid:
// max(2, width / blockWidth) x max(2, height / 4) blocks of 8 bytes. Writes width x height x 4 bytes at out
// and returns the number of data bytes used; 0 (nothing written) for sizes that are not powers of two.
int PVRTDecompressPVRTC(const void* data, int twoBitMode, int width, int height, unsigned char* out);
