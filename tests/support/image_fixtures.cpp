// Encoders for the decoder tests' fixtures.
#include "support/image_fixtures.h"

#include "gfx/little_endian.h"

#include <gif_lib.h>
#include <png.h>
#include <stdexcept>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace fixtures {
namespace {

// libpng write callback: appends each chunk of encoded bytes to the std::string that MakePng set
// as the io pointer.
void AppendPng(png_structp png, png_bytep bytes, png_size_t count) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(bytes), count);
}
// There is nothing to flush, because the output is already in memory.
void FlushPng(png_structp) {}

// giflib output callback: appends to the std::string given to EGifOpen and reports every byte as
// written.
int AppendGif(GifFileType* gif, const GifByteType* bytes, int count) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
  return count;
}

ColorMapObject* MakeMap(const std::vector<uint8_t>& rgb) {
  // An empty table gives nullptr, so the GIF has no such colour table. Trailing bytes that do not
  // make a full colour are ignored.
  if (rgb.empty()) return nullptr;
  const int n = static_cast<int>(rgb.size() / 3);
  ColorMapObject* map = GifMakeMapObject(n, nullptr);
  for (int i = 0; i < n; ++i) map->Colors[i] = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]};
  return map;
}

}  // namespace

std::string MakePng(const PngLayout& layout) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here; the structs are freed and the error becomes an
  // exception.
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("fixture PNG failed");
  }
  png_set_write_fn(png, &out, AppendPng, FlushPng);
  png_set_IHDR(png, info, layout.width, layout.height, layout.bitDepth, layout.colourType,
               layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  // Palette bytes are taken three at a time, and one or two trailing bytes are dropped.
  for (size_t i = 0; i + 2 < layout.palette.size(); i += 3)
    palette.push_back({layout.palette[i], layout.palette[i + 1], layout.palette[i + 2]});
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  png_color_16 colour{};
  if (!layout.paletteAlpha.empty())
    png_set_tRNS(png, info, layout.paletteAlpha.data(), static_cast<int>(layout.paletteAlpha.size()), nullptr);
  // A negative transparentGrey or transparentRgb[0] means no such key; the same colour struct
  // serves both keys.
  if (layout.transparentGrey >= 0) {
    colour.gray = static_cast<png_uint_16>(layout.transparentGrey);
    png_set_tRNS(png, info, nullptr, 0, &colour);
  }
  if (layout.transparentRgb[0] >= 0) {
    colour.red = static_cast<png_uint_16>(layout.transparentRgb[0]);
    colour.green = static_cast<png_uint_16>(layout.transparentRgb[1]);
    colour.blue = static_cast<png_uint_16>(layout.transparentRgb[2]);
    png_set_tRNS(png, info, nullptr, 0, &colour);
  }
  png_write_info(png, info);
  // Every row has the same length, the total divided by the height: a 4 x 2 RGBA layout holds 32
  // bytes, so 16 per row. The height must be above 0.
  const size_t rowBytes = layout.rows.size() / layout.height;
  std::vector<png_bytep> rows;
  for (int y = 0; y < layout.height; ++y) rows.push_back(const_cast<png_bytep>(layout.rows.data() + rowBytes * y));
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::string MakeRgbaPng(int width, int height, const std::vector<uint8_t>& rgba) {
  PngLayout layout;
  layout.width = width;
  layout.height = height;
  // Only the size and the rows are set; the bit depth, colour type and everything else come from
  // PngLayout's defaults.
  layout.rows = rgba;
  return MakePng(layout);
}

std::string MakeJpeg(int width, int height, int components, const std::vector<uint8_t>& samples, bool progressive) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // jpeg_mem_dest allocates the output buffer and sets its size when compression finishes; the
  // buffer is freed with free after the copy below.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = components;
  // One component is encoded as greyscale, four as CMYK, and any other count as RGB.
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // Each scanline is width * components bytes of samples, written one per call.
    JSAMPROW row = const_cast<JSAMPROW>(samples.data() + static_cast<size_t>(info.next_scanline) * width * components);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string out(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return out;
}

std::string MakeGif(const GifLayout& layout) {
  std::string out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, AppendGif, &error);
  ColorMapObject* global = MakeMap(layout.globalTable);
  ColorMapObject* local = MakeMap(layout.localTable);
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, layout.screenWidth, layout.screenHeight, 8, 0, global);
  for (const auto& [flags, index] : layout.controls) {
    // Each control pair becomes a 4-byte graphics control block holding the flags byte, a zero
    // delay and the transparent index.
    const GifByteType block[4] = {flags, 0, 0, index};
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, block);
  }
  EGifPutImageDesc(gif, layout.left, layout.top, layout.width, layout.height, layout.interlaced, local);
  for (int y = 0; y < layout.height; ++y)
    EGifPutLine(gif, const_cast<GifPixelType*>(layout.indices.data() + static_cast<size_t>(y) * layout.width), layout.width);
  for (const std::vector<uint8_t>& indices : layout.moreImages) {
    // Further frames reuse the first frame's rectangle, are never interlaced and have no local
    // table.
    EGifPutImageDesc(gif, layout.left, layout.top, layout.width, layout.height, false, nullptr);
    for (int y = 0; y < layout.height; ++y)
      EGifPutLine(gif, const_cast<GifPixelType*>(indices.data() + static_cast<size_t>(y) * layout.width), layout.width);
  }
  EGifCloseFile(gif, &error);
  // GifFreeMapObject accepts nullptr, so an absent table needs no check.
  GifFreeMapObject(global);
  GifFreeMapObject(local);
  return out;
}

std::vector<uint32_t> Words(const unsigned char* pixels, int width, int height) {
  std::vector<uint32_t> words(static_cast<size_t>(width) * height);
  // A null pixel pointer gives zero words of the requested count. Otherwise width * height * 4
  // bytes are copied in native byte order.
  if (pixels != nullptr) std::memcpy(words.data(), pixels, words.size() * 4);
  return words;
}

std::vector<unsigned char> MakeRawPayload(int width, int height, uint32_t format,
                                          const std::vector<uint8_t>& pixels) {
  // A 16-byte header of four little-endian words (a constant, the width, the height and the
  // format) comes before the pixel bytes.
  std::vector<unsigned char> payload(16 + pixels.size());
  PutLE32(payload.data(), 0x20574152u);
  PutLE32(payload.data() + 4, static_cast<uint32_t>(width));
  PutLE32(payload.data() + 8, static_cast<uint32_t>(height));
  PutLE32(payload.data() + 12, format);
  std::copy(pixels.begin(), pixels.end(), payload.begin() + 16);
  return payload;
}

std::vector<unsigned char> CoordinatePagePayload(int side) {
  std::vector<uint8_t> pixels;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const uint32_t word = CoordinatePixel(x, y);
      // Each word's bytes are stored low byte first.
      pixels.insert(pixels.end(), {uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 16), uint8_t(word >> 24)});
    }
  return MakeRawPayload(side, side, 0, pixels);
}

}  // namespace fixtures
