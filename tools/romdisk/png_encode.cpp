// PNG encoding of the cursor (libpng, fixed settings so the bytes depend only on the pixels).
#include <png.h>

#include <csetjmp>

#include "artwork.h"

namespace romdisk {
namespace {

// libpng calls this for every output chunk; the io pointer is the vector set in EncodePng, so the
// PNG is built in memory.
void Append(png_structp png, png_bytep bytes, png_size_t count) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), bytes, bytes + count);
}

// Nothing is buffered, so there is nothing to flush.
void Flush(png_structp) {}

}  // namespace

std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgba, int width, int height) {
  std::vector<uint8_t> out;
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  // Each row points into rgba, width * 4 bytes apart, so rgba must hold width * height * 4 bytes.
  for (int y = 0; y < height; ++y) rows[y] = const_cast<png_bytep>(rgba.data() + static_cast<size_t>(y) * width * 4);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // libpng jumps back here on any error, and a failed allocation lands here too; both cases free
  // the structs and give an empty result.
  if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, Append, Flush);
  // A fixed compression level keeps the output bytes the same for the same pixels.
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace romdisk
