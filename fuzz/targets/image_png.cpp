// PNG decoding from memory, with and without halving for the texture scale (chosen by the input's length).
#include "gfx/image_png_read.h"
#include "image_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  g_TextureScale = (size & 1) ? 2 : 1;
  FuzzImageDecoder(ReadPNGFile, data, size, true);
  g_TextureScale = 1;
  int width = 0, height = 0;
  ExactBytes file(data, size);
  ReadPNGFileHeader(file.data(), static_cast<int>(size), &width, &height, false);
  return 0;
}
