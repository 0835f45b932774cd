#pragma once
// PNG decoding from memory through libpng.
//
// Every read gives 8-bit RGBA whatever the file holds: 16-bit channels are stripped to 8, grey is widened to
// RGB, palettes are expanded, a transparency chunk becomes alpha (per palette entry, or alpha 0 at the
// grey or RGB colour it names) and images without alpha get 255. Reads never look past `length` bytes.
//
// Each read owns its own decoder state, so reads are independent and may run one after another without a
// release in between.

// The global texture scale (initially 1): reads that allow halving reduce the image by a box filter once
// for a scale of 2 or 3, and once more for every further doubling of the scale (4 to 7 twice, 8 to 15 three
// times), stopping early once the width is 1 or less or the height below 2.
extern int g_TextureScale;

// Decodes the PNG: a new memory-manager block of width x height colour words (rows from the top), owned by
// the caller (free it with MemoryManager::Free), and its size. On failure: null, width and height -1, and
// "Not a PNG" (bad signature) and "ReadPNG :: a PNG error occured" on the debug console. A picture whose
// samples are more than its file could inflate to (1032 bytes a byte) fails before its pixels are allocated.
unsigned char* ReadPNGFile(const void* data, int length, int* width, int* height, bool allowHalf);

// The same into the caller's buffer of `capacity` bytes, which must hold the image before any halving
// (width x height x 4 bytes of the file's size); a larger image fails like a decoding error. The buffer
// (or null) is returned.
unsigned char* ReadPNGFilePreallocated(const void* data, int length, int* width, int* height,
                                       unsigned char* buffer, int capacity, bool allowHalf);

// Reads only the header: true with the size, or false with width and height -1 (messages as above).
bool ReadPNGFileHeader(const void* data, int length, int* width, int* height, bool flag);
// The same, printing `failureLine` (null: the reader's own line) after "Not a PNG" or a libpng error.
bool ReadPNGFileHeaderReporting(const void* data, int length, int* width, int* height, const char* failureLine);

// Reads kept results alive until this call in older code; every read now returns its own block, so this
// does nothing.
void FreePNGFile();
