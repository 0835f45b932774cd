// JPEG decoding from memory.
#include "gfx/image_jpeg.h"
#include "image_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzImageDecoder(ReadJPEGFile, data, size, false);
}
