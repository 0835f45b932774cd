// Seeds of the media readers: WAV images from the mixer tests' builder, the skeleton fixture's atlas and
// JSON plus small generated ones, clip/triangle layouts, and images encoded by libpng, libjpeg and giflib.
#include <png.h>
#include <gif_lib.h>
// jpeglib.h needs the standard I/O declarations first.
#include <cstdio>
#include <jpeglib.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "audio/wav_builder.h"
#include "datafile/sprites.h"
#include "seeds.h"

namespace {

// Reads the whole fixture file into a string. If the file cannot be opened, the iterator range is
// empty and the result is an empty string.
std::string Fixture(const char* name) {
  std::ifstream in(std::string(MX_FIXTURES_DIR) + "/skeleton/" + name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes the float's bit pattern least significant byte first, whatever the host order. For
// example, 1.0f has the bits 0x3F800000 and is written as 00 00 80 3F.
void AppendFloat(std::vector<uint8_t>* out, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

// The geometry target's layout: clip points, vertices and uvs, triangles, then a test point.
std::vector<uint8_t> GeometryInput(const std::vector<float>& clip, const std::vector<float>& vertices,
                                   const std::vector<uint16_t>& triangles) {
  // The first byte is the number of clip points, one per pair of floats; the first seed's 8 floats
  // give 4.
  std::vector<uint8_t> out{static_cast<uint8_t>(clip.size() / 2)};
  for (float f : clip) AppendFloat(&out, f);
  // The vertex count is stored minus one: 6 floats make 3 vertices, so the byte is 2.
  out.push_back(static_cast<uint8_t>(vertices.size() / 2 - 1));
  for (float f : vertices) AppendFloat(&out, f);
  for (float f : vertices) AppendFloat(&out, f / 10);  // uvs
  // The triangle count is the number of indices divided by three, and each index follows as two
  // bytes, low byte first.
  out.push_back(static_cast<uint8_t>(triangles.size() / 3));
  for (uint16_t t : triangles) {
    out.push_back(static_cast<uint8_t>(t));
    out.push_back(static_cast<uint8_t>(t >> 8));
  }
  // The test point is always (1, 1).
  AppendFloat(&out, 1);
  AppendFloat(&out, 1);
  return out;
}

// The libpng write callback; it appends to the vector registered as the I/O pointer.
void PngWrite(png_structp png, png_bytep bytes, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), bytes, bytes + length);
}

// A small PNG of the colour type and depth, with a palette and a transparency chunk where they apply.
std::vector<uint8_t> Png(int colorType, int depth, bool interlaced, bool transparency) {
  const int width = 5, height = 4;
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // Any libpng error jumps back here, and the function then returns an empty image.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, PngWrite, nullptr);
  png_set_IHDR(png, info, width, height, depth, colorType,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (colorType == PNG_COLOR_TYPE_PALETTE) {
    // Four palette entries. The 0x33 mask below keeps every 4-bit pixel at index 0 to 3, so all
    // pixels fall inside this palette.
    png_color palette[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}};
    png_set_PLTE(png, info, palette, 4);
    if (transparency) {
      // Only the first two entries get alpha values (0 and 128).
      png_byte alpha[2] = {0, 128};
      png_set_tRNS(png, info, alpha, 2, nullptr);
    }
  } else if (transparency && (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_RGB)) {
    // A key colour for gray or RGB images: gray 1, or red 1 with green and blue left at 0.
    png_color_16 key{};
    key.gray = key.red = 1;
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  png_write_info(png, info);
  // The row size comes from the header. For example, RGB at 16 bits is 5 × 6 = 30 bytes, and gray
  // at 2 bits is 10 bits, rounded up to 2 bytes.
  const size_t rowBytes = png_get_rowbytes(png, info);
  std::vector<png_byte> row(rowBytes);
  // With Adam7, libpng reports 7 passes. Every pass writes every row, and libpng takes the pixels
  // that belong to that pass.
  const int passes = interlaced ? png_set_interlace_handling(png) : 1;
  for (int pass = 0; pass < passes; ++pass)
    for (int y = 0; y < height; ++y) {
      // The pattern is (i·29 + y·7), masked to 0x33 for palettes, 0x55 below 8 bits, and the full
      // byte otherwise.
      for (size_t i = 0; i < rowBytes; ++i) row[i] = static_cast<png_byte>((i * 29 + y * 7) & (colorType == PNG_COLOR_TYPE_PALETTE ? 0x33 : depth < 8 ? 0x55 : 0xFF));
      png_write_row(png, row.data());
    }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::vector<uint8_t> Jpeg(int components, bool progressive) {
  const int width = 9, height = 7;
  jpeg_compress_struct cinfo;
  jpeg_error_mgr error;
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_compress(&cinfo);
  // jpeg_mem_dest allocates the output buffer. It is copied before the compressor is destroyed and
  // is released with free afterwards.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.input_components = components;
  // One component means grayscale, three mean RGB, and any other count is treated as CMYK.
  cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(&cinfo);
  // The progressive script is set after jpeg_set_defaults, so the defaults do not replace it.
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(static_cast<size_t>(width * components));
  while (cinfo.next_scanline < cinfo.image_height) {
    for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<JSAMPLE>(i * 13 + cinfo.next_scanline * 31);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::vector<uint8_t> out(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return out;
}

// The giflib output callback; it appends to the vector passed as user data and reports every byte
// as written.
int GifWrite(GifFileType* gif, const GifByteType* bytes, int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), bytes, bytes + length);
  return length;
}

// A GIF with a global table, then an image placed inside the screen with a local table when asked, and a
// transparency block when asked.
std::vector<uint8_t> Gif(bool localTable, bool transparency) {
  std::vector<uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, GifWrite, &error);
  GifColorType colors[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  ColorMapObject* global = GifMakeMapObject(4, colors);
  // The screen is 8 × 6 with a colour resolution of 2, background index 0, and the four-colour
  // global table.
  EGifPutScreenDesc(gif, 8, 6, 2, 0, global);
  if (transparency) {
    GraphicsControlBlock gcb{};
    // Index 2, the green entry, becomes transparent; the extension block is 4 bytes long.
    gcb.TransparentColor = 2;
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
  }
  ColorMapObject* local = localTable ? GifMakeMapObject(4, colors) : nullptr;
  // The 5 × 4 image at (1, 1) ends at column 6 and row 5, inside the 8 × 6 screen.
  EGifPutImageDesc(gif, 1, 1, 5, 4, false, local);
  GifPixelType row[5];
  for (int y = 0; y < 4; ++y) {
    // Each pixel is (x + y) % 4, so every pixel indexes one of the four table entries.
    for (int x = 0; x < 5; ++x) row[x] = static_cast<GifPixelType>((x + y) % 4);
    EGifPutLine(gif, row, 5);
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(global);
  if (local) GifFreeMapObject(local);
  return out;
}

}  // namespace

// Five WAV images built with different Format arguments. One has a LIST chunk before the data, and
// one passes a second argument to Data.
void WavSeeds(SeedSink& out) {
  out.Add(WavBuilder().Format(1, 1, 22050, 8).Data(64).bytes);
  out.Add(WavBuilder().Format(1, 2, 44100, 16).Data(64).bytes);
  out.Add(WavBuilder().Format(1, 1, 8000, 16, 2).Chunk("LIST", {'I', 'N', 'F', 'O'}).Data(33).bytes);
  out.Add(WavBuilder().Format(3, 1, 44100, 32).Data(16).bytes);
  out.Add(WavBuilder().Format(1, 2, 44100, 16).Data(10, 4000).bytes);
}

// The fixture atlas, followed by a two-page atlas that sets every region field and uses both forms
// of rotate (90 and true).
void SkeletonAtlasSeeds(SeedSink& out) {
  out.Add(Fixture("hero.atlas"));
  out.Add(std::string("\npage.png\nsize: 64,32\nformat: Alpha\nfilter: Nearest,MipMapLinearLinear\nrepeat: xy\n"
                      "a\n  rotate: 90\n  xy: 1, 2\n  size: 10, 20\n  split: 1, 2, 3, 4\n  pad: 1, 1, 1, 1\n"
                      "  orig: 12, 22\n  offset: 1, 1\n  index: 3\n\nsecond.png\nb\n  rotate: true\n  xy: 0,0\n"
                      "  size: 4,4\n"));
}

// The fixture JSON, followed by a minimal skeleton with a bounding-box attachment, a dark colour,
// and a stepped rotation curve.
void SkeletonJsonSeeds(SeedSink& out) {
  out.Add(Fixture("hero.json"));
  out.Add(std::string(R"({"skeleton":{"spine":"3.8.99","width":10,"height":10},)"
                      R"("bones":[{"name":"root"},{"name":"arm","parent":"root","length":5,"rotation":45}],)"
                      R"("slots":[{"name":"s","bone":"arm","attachment":"box","color":"ff00ffcc","dark":"00ff00"}],)"
                      R"("skins":[{"name":"default","attachments":{"s":{"box":{"type":"boundingbox","vertexCount":3,)"
                      R"("vertices":[0,0,1,0,0,1]}}}}],)"
                      R"("animations":{"spin":{"bones":{"arm":{"rotate":[{"time":0,"angle":0},{"time":1,"angle":90,"curve":"stepped"}]}}}}})"));
}

// The fixture payload is written once at version 1 and once at version 2.
void SkeletonPayloadSeeds(SeedSink& out) {
  datafile::SkeletonPayload hero;
  hero.json = Fixture("hero.json");
  hero.atlas = Fixture("hero.atlas");
  hero.images = {{256, 256, {1, 2, 3, 4, 5}}};
  for (const int version : {1, 2}) {
    hero.version = version;
    out.Add(datafile::SkeletonRecordBody(hero));
  }
  // Two images for three pages, the third page taking the second image again.
  datafile::SkeletonPayload pages;
  pages.json = R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root"}],"animations":{"a":{}}})";
  for (const char* page : {"a.png", "b.png", "c.png"})
    pages.atlas +=
        std::string("\n") + page + "\nsize: 8,8\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
  // Three atlas pages but only two images, so the third page has no image of its own.
  pages.images = {{8, 8, {9, 9}}, {4, 4, {7, 7, 7}}};
  out.Add(datafile::SkeletonRecordBody(pages));
}

void SkeletonGeometrySeeds(SeedSink& out) {
  // A square clip over one triangle, the L-hexagon, and a five-point star clipping two triangles.
  out.Add(GeometryInput({0, 0, 4, 0, 4, 4, 0, 4}, {1, 1, 6, 1, 1, 6}, {0, 1, 2}));
  out.Add(GeometryInput({0, 0, 2, 0, 2, 1, 1, 1, 1, 2, 0, 2}, {0, 0, 3, 0, 3, 3, 0, 3}, {0, 1, 2, 0, 2, 3}));
  // The star has 8 clip points, and its 4 vertices give a vertex-count byte of 3.
  out.Add(GeometryInput({0, 5, 1, 1, 5, 0, 1, -1, 0, -5, -1, -1, -5, 0, -1, 1}, {-3, -3, 3, -3, 0, 4, 6, 6},
                        {0, 1, 2, 1, 3, 2}));
}

// Six PNGs covering RGBA, interlaced RGB with a key colour, 16-bit RGB, 2-bit gray with a key,
// 16-bit gray with alpha, and a 4-bit palette with tRNS.
void PngSeeds(SeedSink& out) {
  out.Add(Png(PNG_COLOR_TYPE_RGBA, 8, false, false));
  out.Add(Png(PNG_COLOR_TYPE_RGB, 8, true, true));
  out.Add(Png(PNG_COLOR_TYPE_RGB, 16, false, false));
  out.Add(Png(PNG_COLOR_TYPE_GRAY, 2, false, true));
  out.Add(Png(PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, false));
  out.Add(Png(PNG_COLOR_TYPE_PALETTE, 4, false, true));
}

// Grayscale, baseline RGB, progressive RGB, and CMYK.
void JpegSeeds(SeedSink& out) {
  out.Add(Jpeg(1, false));
  out.Add(Jpeg(3, false));
  out.Add(Jpeg(3, true));
  out.Add(Jpeg(4, false));
}

// A plain GIF, and one with a local table and a transparency block.
void GifSeeds(SeedSink& out) {
  out.Add(Gif(false, false));
  out.Add(Gif(true, true));
}
