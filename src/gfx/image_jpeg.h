#pragma once
// JPEG decoding from memory through libjpeg.

// Decodes the JPEG into a new memory-manager block of width x height colour words (rows from the top),
// owned by the caller: grey pixels become opaque grey, RGB pixels opaque colours, four-component pixels are
// copied as they come. Damaged or truncated data gives null (the size is then left unchanged) and the
// process goes on; the library's messages go to the debug console. A picture whose colour words would pass
// 2^31 - 1 bytes is refused from its header, before it is decoded. The flag has no effect.
unsigned char* ReadJPEGFile(const void* data, int length, int* width, int* height, bool flag);
