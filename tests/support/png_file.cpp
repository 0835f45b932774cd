/*
 * Writes and reads golden-image PNG files through libpng. WritePngFile stores an RgbaImage as
 * 8-bit RGBA with optional uncompressed text entries, and ReadPngFile turns any PNG into 8-bit
 * RGBA plus its text. Each opens the file through a self-closing handle, builds libpng's
 * structures, and sends libpng errors back through setjmp, so a failure frees them and returns
 * false.
 */
#include "support/png_file.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {
// Closes the stream when the File handle leaves scope, on every return path including the setjmp
// ones.
struct FileCloser {
  void operator()(FILE* f) const { fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;
}  // namespace

bool WritePngFile(const std::string& path, const RgbaImage& image, const PngText& text) {
  File file(fopen(path.c_str(), "wb"));
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Declared before setjmp so a longjmp back to it does not cross their construction, and they
  // outlive the write.
  std::vector<png_text> entries;
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  for (const auto& [key, value] : text) {
    png_text entry{};
    entry.compression = PNG_TEXT_COMPRESSION_NONE;
    entry.key = const_cast<char*>(key.c_str());
    entry.text = const_cast<char*>(value.c_str());
    entries.push_back(entry);
  }
  if (!entries.empty()) png_set_text(png, info, entries.data(), static_cast<int>(entries.size()));
  // Each row pointer points into the image's own pixels, top row first; const is cast away only to
  // fit libpng's row type.
  for (int y = 0; y < image.height; ++y) rows.push_back(const_cast<png_bytep>(image.At(0, y)));
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool ReadPngFile(const std::string& path, RgbaImage& image, PngText* text) {
  File file(fopen(path.c_str(), "rb"));
  if (!file) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  RgbaImage result;
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file.get());
  png_read_info(png, info);
  // Every input ends as 8-bit RGBA: palette and low-depth grey expand to 8 bits, with tRNS
  // becoming alpha; 16-bit samples drop to 8; grey becomes RGB; and an opaque 0xFF alpha is added
  // where there is none.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  result = RgbaImage(static_cast<int>(png_get_image_width(png, info)),
                     static_cast<int>(png_get_image_height(png, info)));
  for (int y = 0; y < result.height; ++y) rows.push_back(result.At(0, y));
  png_read_image(png, rows.data());
  png_read_end(png, info);
  if (text != nullptr) {
    text->clear();
    png_textp entries = nullptr;
    int count = png_get_text(png, info, &entries, nullptr);
    for (int i = 0; i < count; ++i) (*text)[entries[i].key] = entries[i].text != nullptr ? entries[i].text : "";
  }
  png_destroy_read_struct(&png, &info, nullptr);
  // The caller's image changes only here, so every failing path leaves it untouched.
  image = std::move(result);
  return true;
}
