/*
 * Builds animated GIFs in memory with giflib's encoder. A handle table holds one open encoder per
 * GIF, and each encoder writes through WriteGif into a grow buffer whose index is kept in the
 * encoder's user data. gif_open sets the screen size, the fixed 256-colour global palette and the
 * background. Each gif_add_surface reads a surface into a raster, either mapped to the fixed
 * palette or quantised with its own colour table, and appends a copy as a frame with its extension
 * blocks. gif_save or gif_save_buffer then spews the file into the buffer and frees the handle;
 * FINALIZE_Gifs closes any still open.
 */
#include "draw/gif_functions.h"

#include <gif_lib.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "code/builtin_result.h"
#include "code/error.h"
#include "core/argument_getters.h"
#include "core/memory_manager.h"
#include "data/buffer_table.h"
#include "draw/neu_quant.h"
#include "gfx/pixel_transfer.h"
#include "gfx/surface_table.h"
#include "gfx/texture_table.h"

GifFileType** g_Gifs = nullptr;
int g_GifCount = 0;

namespace {
constexpr int kPaletteSize = 256;
// The buffer's starting size; it is created as a grow buffer, so longer output extends it.
constexpr int kBufferStart = 16384;
// Quantised frames need more pixels than the quantiser's largest sampling step.
constexpr int kSmallestQuantised = 502;
// The quantisation modes' sampling values; only zero (the fixed palette) or not matters.
constexpr int kModeValues[4] = {0, 30, 10, 1};
// The sampling factor handed to the quantiser, whatever mode is chosen.
constexpr int kSampleFactor = 30;
constexpr uint8_t kLoopBlock[3] = {1, 0, 0};
constexpr char kLoopApplication[] = "NETSCAPE2.0";

// gif_open stores the buffer index as the encoder's user pointer, and this casts it back.
int BufferOf(GifFileType* gif) { return static_cast<int>(reinterpret_cast<intptr_t>(gif->UserData)); }

// The GIF of a handle in use, or null.
GifFileType* GifOf(int handle) {
  if (handle < 0 || handle >= g_GifCount) return nullptr;
  return g_Gifs[handle];
}

// Fills the 256 entries from GifFixedPaletteColour, so index i of the global map is the colour
// GifFixedPaletteIndex gives for the words in its cell.
ColorMapObject* FixedPalette() {
  GifColorType colours[kPaletteSize];
  for (int i = 0; i < kPaletteSize; ++i)
    GifFixedPaletteColour(i, &colours[i].Red, &colours[i].Green, &colours[i].Blue);
  return GifMakeMapObject(kPaletteSize, colours);
}

// Encodes the GIF into its buffer; the encoder is freed and the handle free whatever the outcome.
int Encode(int handle) {
  GifFileType* gif = g_Gifs[handle];
  const int buffer = BufferOf(gif);
  // Clearing the slot first frees the handle, so AllocGif can hand it out again.
  g_Gifs[handle] = nullptr;  // the spew frees the encoder
  // Writing the screen takes a copy of the global palette in place of the encoder's own, which is ours to free.
  // Closing the encoder leaves its frames alone as well, so they are freed after it.
  ColorMapObject* palette = gif->SColorMap;
  GifFileType frames{};
  frames.SavedImages = gif->SavedImages;
  frames.ImageCount = gif->ImageCount;
  EGifSpew(gif);
  GifFreeMapObject(palette);
  GifFreeSavedImages(&frames);
  return buffer;
}

// The frame's raster from the surface's pixels, or false when the surface could not be read.
bool FillRaster(GifFileType* gif, int surface, int dx, int dy, int mode, ColorMapObject* local, GifByteType* raster) {
  const int width = gif->SWidth;
  const int height = gif->SHeight;
  const size_t pixels = static_cast<size_t>(width) * height;
  // In the fixed-palette mode, frame pixels that fall outside the surface keep the background
  // index set here. In the quantised modes the quantiser overwrites the whole raster.
  std::memset(raster, gif->SBackGroundColor, pixels);
  const int sw = GR_Surface_Get_Width(surface);
  const int sh = GR_Surface_Get_Height(surface);
  uint8_t* block = Graphics::Surface_GrabRect(GR_Texture_Get_Surface(GR_Surface_Get_Texture(surface)), 0, 0, sw, sh);
  if (block == nullptr) return false;
  auto inside = [&](int x, int y, uint32_t* word) {
    const int sx = x + dx;
    const int sy = y + dy;
    // Frame pixel (x, y) reads surface pixel (x + dx, y + dy). For example, with dx = 10 frame
    // pixel (0, 0) reads surface pixel (10, 0), and any pixel past the surface's edge is skipped.
    if (sx < 0 || sy < 0 || sx >= sw || sy >= sh) return false;
    std::memcpy(word, block + (static_cast<size_t>(sy) * sw + sx) * 4, 4);
    return true;
  };
  if (kModeValues[mode] == 0) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        uint32_t word = 0;
        if (inside(x, y, &word)) raster[static_cast<size_t>(y) * width + x] = GifFixedPaletteIndex(word);
      }
    MemoryManager::Free(block);
    return true;
  }
  // Pixels outside the surface stay the zero word and are quantised with the rest.
  std::vector<uint32_t> work(pixels, 0u);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) inside(x, y, &work[static_cast<size_t>(y) * width + x]);
  MemoryManager::Free(block);
  // The size is checked after the block is freed, so the error path leaks nothing. For example, 20
  // x 25 = 500 pixels is refused, while 23 x 22 = 506 is quantised.
  if (pixels <= static_cast<size_t>(kSmallestQuantised)) {
    QJError("Gif too small");
    return false;
  }
  uint8_t colours[kPaletteSize * 3];
  GifQuantiseFrame(work.data(), static_cast<int>(pixels), colours, raster);
  for (int n = 0; n < kPaletteSize; ++n) {
    local->Colors[n].Red = colours[n * 3];
    local->Colors[n].Green = colours[n * 3 + 1];
    local->Colors[n].Blue = colours[n * 3 + 2];
  }
  return true;
}

// Gives a frame the looping application block, its sub-block and the graphics control block with the delay.
// They are added to the frame the encoder keeps (its copy of a frame leaves extension blocks behind).
void AddFrameBlocks(SavedImage* frame, int delay) {
  GifAddExtensionBlock(&frame->ExtensionBlockCount, &frame->ExtensionBlocks, APPLICATION_EXT_FUNC_CODE,
                       sizeof(kLoopApplication) - 1,
                       reinterpret_cast<unsigned char*>(const_cast<char*>(kLoopApplication)));
  GifAddExtensionBlock(&frame->ExtensionBlockCount, &frame->ExtensionBlocks, CONTINUE_EXT_FUNC_CODE,
                       sizeof(kLoopBlock), const_cast<unsigned char*>(kLoopBlock));
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSAL_UNSPECIFIED;
  control.UserInputFlag = false;
  // GIF delays are counted in hundredths of a second.
  control.DelayTime = delay;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType controlBytes[4];
  // The encoder writes the control block's 4-byte extension body and returns its length.
  const size_t controlLength = EGifGCBToExtension(&control, controlBytes);
  GifAddExtensionBlock(&frame->ExtensionBlockCount, &frame->ExtensionBlocks, GRAPHICS_EXT_FUNC_CODE,
                       static_cast<unsigned int>(controlLength), controlBytes);
}
}  // namespace

int GifFixedPaletteIndex(uint32_t colour) {
  const int red = colour & 0xFF;
  const int green = (colour >> 8) & 0xFF;
  const int blue = (colour >> 16) & 0xFF;
  // The index packs 8 red levels, 8 green levels and 4 blue levels, with red in the low byte of
  // the word. For example, red 64, green 128 and blue 255 give 2 * 32 + 4 * 4 + 3 = 83.
  return (red / 32) * 32 + (green / 32) * 4 + blue / 64;
}

// Each channel takes the middle of its cell, as 31.875 is 255 / 8. For example, index 83 gives red
// (2 + 0.5) * 31.875 = 79, green (4 + 0.5) * 31.875 = 143 and blue 223.
void GifFixedPaletteColour(int index, uint8_t* red, uint8_t* green, uint8_t* blue) {
  static constexpr uint8_t kBlues[4] = {31, 95, 159, 223};
  *red = static_cast<uint8_t>((index / 32 + 0.5) * 31.875);
  *green = static_cast<uint8_t>((index / 4 % 8 + 0.5) * 31.875);
  *blue = kBlues[index % 4];
}

void GifQuantiseFrame(const uint32_t* pixels, int count, uint8_t* colours, uint8_t* raster) {
  NeuQuant quant(pixels, count, kSampleFactor);
  quant.learn();
  quant.fix();
  quant.inxbuild();
  for (int n = 0; n < kPaletteSize; ++n) {
    // Map entries are copied in reverse, index 2 first, and the search below takes the word's bits
    // 16 to 23 first, so the table and the raster use the same channel order.
    colours[n * 3] = static_cast<uint8_t>(quant.colormap(n)[2]);
    colours[n * 3 + 1] = static_cast<uint8_t>(quant.colormap(n)[1]);
    colours[n * 3 + 2] = static_cast<uint8_t>(quant.colormap(n)[0]);
  }
  for (int i = 0; i < count; ++i) {
    const uint32_t p = pixels[i];
    raster[i] = static_cast<uint8_t>(quant.inxsearch((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
  }
}

// The first free slot is reused. Otherwise the capacity doubles (0 to 1, 1 to 2, 2 to 4), and the
// old count, the first new slot, is returned. If realloc fails the answer is -1 and the table is
// unchanged.
int AllocGif() {
  for (int i = 0; i < g_GifCount; ++i)
    if (g_Gifs[i] == nullptr) return i;
  const int handle = g_GifCount;
  const int capacity = g_GifCount == 0 ? 1 : g_GifCount * 2;
  auto** grown = static_cast<GifFileType**>(std::realloc(g_Gifs, sizeof(GifFileType*) * capacity));
  if (grown == nullptr) return -1;
  for (int i = g_GifCount; i < capacity; ++i) grown[i] = nullptr;
  g_Gifs = grown;
  g_GifCount = capacity;
  return handle;
}

int WriteGif(GifFileType* gif, const uint8_t* bytes, int length) {
  Buffer_Write_Array(BufferOf(gif), bytes, length);
  return length;
}

// Each open encoder has its frames freed before it is closed, because closing leaves them alone.
void FINALIZE_Gifs() {
  for (int i = 0; i < g_GifCount; ++i)
    if (g_Gifs[i] != nullptr) {
      GifFreeSavedImages(g_Gifs[i]);
      EGifCloseFile(g_Gifs[i], nullptr);
    }
  std::free(g_Gifs);
  g_Gifs = nullptr;
  g_GifCount = 0;
}

MX_BUILTIN(F_GifOpen) {
  // Every early return leaves -1 as the answer.
  Result_SetReal(result, -1.0);
  if (argc < 2) {
    Error_Show("gif_open: must specify dimensions for gif", false);
    return;
  }
  const int width = QJGetInt32(args, 0);
  const int height = QJGetInt32(args, 1);
  // Negative sides and frames beyond the raster's int size are refused before anything is made for them.
  if (width < 0 || height < 0 || static_cast<int64_t>(width) * height > INT32_MAX) return;
  const int handle = AllocGif();
  if (handle < 0) return;
  const int buffer = CreateBuffer(kBufferStart, eBuffer_Grow, 1);
  if (buffer < 0) return;
  int error = 0;
  // The buffer index goes in as the encoder's user pointer, and WriteGif receives all the bytes
  // the encoder later writes.
  GifFileType* gif = EGifOpen(reinterpret_cast<void*>(static_cast<intptr_t>(buffer)), WriteGif, &error);
  if (gif == nullptr) {
    // The slot from AllocGif is still null at this point, so it stays free.
    FreeIBuffer(buffer);
    return;
  }
  g_Gifs[handle] = gif;
  gif->SWidth = width;
  gif->SHeight = height;
  gif->SColorResolution = 8;
  gif->ExtensionBlockCount = 0;
  gif->ExtensionBlocks = nullptr;
  gif->SColorMap = FixedPalette();
  // The optional background is a colour word mapped to its fixed-palette index; without it the
  // background is entry 0.
  gif->SBackGroundColor = argc >= 3 ? GifFixedPaletteIndex(static_cast<uint32_t>(QJGetInt32(args, 2))) : 0;
  Result_SetReal(result, handle);
}

MX_BUILTIN(F_GifAddSurface) {
  Result_SetReal(result, -1.0);
  const int handle = QJGetInt32(args, 0);
  const int surface = QJGetInt32(args, 1);
  const int delay = QJGetInt32(args, 2);
  int dx = 0;
  int dy = 0;
  int mode = 2;
  if (argc >= 5) {
    dx = QJGetInt32(args, 3);
    dy = QJGetInt32(args, 4);
  }
  if (argc >= 6) mode = QJGetInt32(args, 5);
  // Out-of-range modes fall back to the default, mode 2. Mode 0 uses the fixed palette, and modes
  // 1 to 3 quantise.
  if (mode < 0 || mode > 3) mode = 2;
  GifFileType* gif = GifOf(handle);
  if (gif == nullptr || !GR_Surface_Exists(surface)) return;
  const size_t pixels = static_cast<size_t>(gif->SWidth) * gif->SHeight;
  // At least one byte is allocated, so a 0 x 0 GIF still gets a raster pointer.
  auto* raster = static_cast<GifByteType*>(std::malloc(pixels > 0 ? pixels : 1));
  if (raster == nullptr) return;
  const bool quantised = kModeValues[mode] != 0;
  SavedImage frame{};
  frame.ImageDesc.Left = 0;
  frame.ImageDesc.Top = 0;
  frame.ImageDesc.Width = gif->SWidth;
  frame.ImageDesc.Height = gif->SHeight;
  frame.ImageDesc.Interlace = false;
  // A quantised frame gets an empty 256-entry local map for FillRaster to fill; a fixed-palette
  // frame uses the global map.
  frame.ImageDesc.ColorMap = quantised ? GifMakeMapObject(kPaletteSize, nullptr) : nullptr;
  frame.RasterBits = raster;
  if (quantised && frame.ImageDesc.ColorMap == nullptr) {
    std::free(raster);
    return;
  }
  if (FillRaster(gif, surface, dx, dy, mode, frame.ImageDesc.ColorMap, raster)) {
    // GifMakeSavedImage stores a copy of the frame, so the local map and raster are freed below
    // either way.
    if (SavedImage* saved = GifMakeSavedImage(gif, &frame)) AddFrameBlocks(saved, delay);
  }
  if (frame.ImageDesc.ColorMap != nullptr) GifFreeMapObject(frame.ImageDesc.ColorMap);
  std::free(raster);
  Result_SetReal(result, 0.0);
}

MX_BUILTIN(F_GifSave) {
  Result_SetReal(result, -1.0);
  const int handle = QJGetInt32(args, 0);
  const char* name = QJGetString(args, 1);
  if (GifOf(handle) == nullptr) return;
  const int buffer = Encode(handle);
  // The whole buffer is written to the named file, and the buffer is freed whether or not it was
  // found.
  if (IBuffer* b = GetIBuffer(buffer)) b->Save(name, 0, -1);
  FreeIBuffer(buffer);
  Result_SetReal(result, 0.0);
}

MX_BUILTIN(F_GifSaveBuffer) {
  Result_SetReal(result, -1.0);
  const int handle = QJGetInt32(args, 0);
  if (GifOf(handle) == nullptr) return;
  // The answer is the buffer index, and the script keeps that buffer.
  Result_SetReal(result, Encode(handle));
}
