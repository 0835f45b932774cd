#pragma once
// Small encoded images made in memory with the codec libraries themselves, for the decoder tests.
#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

struct PngLayout {
  int width = 1;
  int height = 1;
  int colourType = 6;  // PNG_COLOR_TYPE_*
  int bitDepth = 8;
  std::vector<uint8_t> rows;  // height rows of packed samples as the colour type and depth store them
  std::vector<uint8_t> palette;  // RGB triples
  std::vector<uint8_t> paletteAlpha;  // tRNS of a palette image
  int transparentGrey = -1;  // tRNS of a grey image
  int transparentRgb[3] = {-1, -1, -1};  // tRNS of an RGB image
  bool interlaced = false;
};
std::string MakePng(const PngLayout& layout);

// An RGBA PNG of the given pixels (width x height x 4 bytes).
std::string MakeRgbaPng(int width, int height, const std::vector<uint8_t>& rgba);

// A JPEG of components 1 (grey), 3 (RGB) or 4 (CMYK) samples per pixel at quality 100: baseline, or
// progressive (several scans, so a decoder buffers the whole picture before it gives a row).
std::string MakeJpeg(int width, int height, int components, const std::vector<uint8_t>& samples,
                     bool progressive = false);

struct GifLayout {
  int screenWidth = 2;
  int screenHeight = 2;
  std::vector<uint8_t> globalTable;  // RGB triples (a power of two of them), empty for none
  int left = 0, top = 0, width = 2, height = 2;
  std::vector<uint8_t> localTable;  // RGB triples, empty for none
  std::vector<uint8_t> indices;  // width x height
  // Graphics-control blocks before the image: the flag byte and the transparent index of each.
  std::vector<std::pair<uint8_t, uint8_t>> controls;
  bool interlaced = false;  // rows of `indices` are then given in the order the four passes store them
  // Further images after the first (each the same size and place as the first, with its indices).
  std::vector<std::vector<uint8_t>> moreImages;
};
std::string MakeGif(const GifLayout& layout);

// A texture page's "RAW " payload: the 16-byte header (width, height, pixel format: 0 for 32-bit RGBA, 1 for
// 16-bit 4-4-4-4) and the pixel bytes as given.
std::vector<unsigned char> MakeRawPayload(int width, int height, uint32_t format,
                                          const std::vector<uint8_t>& pixels);

// A "RAW " payload of side x side 32-bit pixels whose pixel (x, y) is CoordinatePixel(x, y): red x, green y,
// blue 9, opaque (side at most 256), so a pixel read back names where it came from.
constexpr uint32_t CoordinatePixel(int x, int y) {
  return 0xFF090000u | static_cast<uint32_t>(y) << 8 | static_cast<uint32_t>(x);
}
std::vector<unsigned char> CoordinatePagePayload(int side);

// The colour word of bytes r, g, b, a.
constexpr uint32_t Word(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }

// The words of a decoded block of width x height pixels.
std::vector<uint32_t> Words(const unsigned char* pixels, int width, int height);

}  // namespace fixtures
