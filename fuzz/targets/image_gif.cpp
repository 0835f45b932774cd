// GIF decoding from memory.
#include "gfx/image_gif.h"
#include "image_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A logical screen is valid up to 65535 x 65535 whatever the file's length, and the reader gives the whole
  // screen: the cost of such a file is its screen's size, which tells nothing about the decoder. Screens of
  // more than 2^22 pixels are left out (every smaller one, and every image on it, is fuzzed).
  if (size >= 10) {
    const uint32_t width = data[6] | data[7] << 8, height = data[8] | data[9] << 8;
    if (static_cast<uint64_t>(width) * height > (1u << 22)) return 0;
  }
  return FuzzImageDecoder(ReadGIFFile, data, size, false);
}
