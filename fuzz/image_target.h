#pragma once
// The image decoders' targets: the input is the encoded file; the first and last byte of a decoded image are
// read (so a block smaller than its stated size is seen) and the image is freed.
#include "core/memory_manager.h"
#include "fuzz_target.h"

using ImageDecoder = unsigned char* (*)(const void* data, int length, int* width, int* height, bool flag);

inline int FuzzImageDecoder(ImageDecoder decode, const uint8_t* data, size_t size, bool flag) {
  static const bool started = (MemoryManager::Init(), true);
  (void)started;
  FuzzQuietConsoles();
  ExactBytes file(data, size);
  int width = -1, height = -1;
  unsigned char* pixels = decode(file.data(), static_cast<int>(size), &width, &height, flag);
  if (pixels != nullptr) {
    const int64_t bytes = static_cast<int64_t>(width) * height * 4;
    if (bytes <= 0) __builtin_trap();  // a decoded image has pixels
    volatile unsigned char edge = static_cast<unsigned char>(pixels[0] + pixels[bytes - 1]);
    (void)edge;
    MemoryManager::Free(pixels);
  }
  return 0;
}
