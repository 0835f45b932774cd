#pragma once
// GIF decoding from memory through giflib: the first image only.

// Decodes the first image of the GIF into a new memory-manager block of screen-width x screen-height colour
// words (rows from the top), owned by the caller. The image is placed at its position on the logical
// screen; pixels it does not cover are transparent black. Colours come from the image's local table, else
// the global one; an index outside the table is opaque black. The transparent index of the image's last
// graphics-control block with the transparency bit gets alpha 0, every other pixel 255. Later images are
// decoded and dropped: damage anywhere fails the read. An image or a screen of more pixels than the file's
// length could encode (2731 a byte) is refused before anything is allocated for it. Null on failure (the
// size is then left unchanged). The flag has no effect.
unsigned char* ReadGIFFile(const void* data, int length, int* width, int* height, bool flag);
