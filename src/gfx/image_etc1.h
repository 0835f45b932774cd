#pragma once
// Software decompression of ETC1 textures to opaque 8-bit RGBA.

// Decodes width x height pixels from 4 x 4 blocks of 8 big-endian bytes stored row by row
// ((width + 3) / 4 x (height + 3) / 4 blocks; individual and differential modes, the flip bit and the
// standard intensity modifier tables). Writes width x height x 4 bytes at out, alpha 255, and returns the
// number of data bytes used. The mode argument has no effect.
int PVRTDecompressETC(const void* data, int width, int height, unsigned char* out, int mode);
