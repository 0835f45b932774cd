// GIF decoding from memory.
#include "gfx/image_gif.h"
#include "image_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzImageDecoder(ReadGIFFile, data, size, false);
}
