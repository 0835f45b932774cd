// libpng decoding from an in-memory file image with bounded reads, every format turned into 8-bit RGBA.
#include "gfx/image_png_read.h"

#include <png.h>

#include <climits>
#include <csetjmp>
#include <cstring>

#include "core/console.h"
#include "core/memory_manager.h"
#include "gfx/image_halve.h"

int g_TextureScale = 1;

namespace {

constexpr size_t kSignatureBytes = 8;
// Deflate codes at most 258 bytes with two bits (a one-bit length and a one-bit distance code), so no
// compressed stream gives more than 1032 bytes for each of its bytes.
constexpr uint64_t kMaxInflatedPerByte = 1032;

// One decoding: the source bytes, the libpng objects and the decoded rows.
struct PngReadState {
  const unsigned char* data;
  size_t length;
  size_t position;
  png_structp png;
  png_infop info;
  int width;
  int height;
  uint64_t storedBytes;  // the bytes the image's samples take before any transform, filter bytes left out
  unsigned char* pixels;  // memory-manager block, or the caller's buffer
  bool ownsPixels;
  png_bytep* rows;
  const char* failureLine;  // printed after a failed read; null for the reader's own line
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* state = static_cast<PngReadState*>(png_get_io_ptr(png));
  if (count > state->length - state->position) png_error(png, "read past the end of the data");
  std::memcpy(out, state->data + state->position, count);
  state->position += count;
}

// libpng's own errors and warnings are not printed: a failure is reported once by the reader.
void SilentError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void SilentWarning(png_structp, png_const_charp) {}

void ReleaseState(PngReadState* state) {
  if (state->png != nullptr) png_destroy_read_struct(&state->png, &state->info, nullptr);
  if (state->rows != nullptr) MemoryManager::Free(state->rows);
  if (state->ownsPixels && state->pixels != nullptr) MemoryManager::Free(state->pixels);
  state->rows = nullptr;
  state->pixels = nullptr;
}

// Checks the signature and reads the header with every transform to 8-bit RGBA set. False on failure
// ("Not a PNG" printed for a bad signature). The caller's setjmp must be in force.
bool StartRead(PngReadState* state) {
  png_structp png = state->png;
  png_infop info = state->info;
  png_set_read_fn(png, state, ReadFromMemory);
  png_set_sig_bytes(png, static_cast<int>(kSignatureBytes));
  state->position = kSignatureBytes;
  png_read_info(png, info);

  const int colourType = png_get_color_type(png, info);
  const int bitDepth = png_get_bit_depth(png, info);
  state->storedBytes = (static_cast<uint64_t>(png_get_image_width(png, info)) * png_get_image_height(png, info) *
                            png_get_channels(png, info) * static_cast<uint64_t>(bitDepth) + 7) / 8;
  if (bitDepth == 16) png_set_strip_16(png);
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  const bool hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (hasTransparency) png_set_tRNS_to_alpha(png);
  if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if ((colourType & PNG_COLOR_MASK_ALPHA) == 0 && !hasTransparency) png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);

  png_uint_32 width = 0;
  png_uint_32 height = 0;
  png_get_IHDR(png, info, &width, &height, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (width == 0 || height == 0 || static_cast<uint64_t>(width) * height * 4 > INT_MAX) return false;
  if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) return false;
  state->width = static_cast<int>(width);
  state->height = static_cast<int>(height);
  return true;
}

// Decodes into state->pixels (allocated unless the caller's buffer is there, which must hold `capacity`
// bytes). The caller's setjmp must be in force.
bool DecodeRows(PngReadState* state, int capacity) {
  const size_t rowBytes = static_cast<size_t>(state->width) * 4;
  const size_t bytes = rowBytes * static_cast<size_t>(state->height);
  // A picture larger than the file's compressed data could ever inflate to cannot be read: it is refused
  // before its pixels are allocated.
  if (state->storedBytes > kMaxInflatedPerByte * state->length) return false;
  if (state->pixels == nullptr) {
    state->pixels = static_cast<unsigned char*>(MemoryManager::Alloc(bytes, MX_TAG, false));
    state->ownsPixels = true;
  } else if (capacity < 0 || bytes > static_cast<size_t>(capacity)) {
    return false;
  }
  state->rows = static_cast<png_bytep*>(
      MemoryManager::Alloc(sizeof(png_bytep) * static_cast<size_t>(state->height), MX_TAG, false));
  if (state->pixels == nullptr || state->rows == nullptr) return false;
  for (int y = 0; y < state->height; ++y) state->rows[y] = state->pixels + rowBytes * static_cast<size_t>(y);
  png_read_image(state->png, state->rows);
  return true;
}

const char* FailureLine(const PngReadState* state) {
  return state->failureLine != nullptr ? state->failureLine : "ReadPNG :: a PNG error occured\n";
}

// Runs a header read (decodePixels false) or a full read. False after any failure, with the messages
// printed; the libpng objects are destroyed either way, the pixels only on failure.
bool ReadPNG(PngReadState* state, bool decodePixels, int capacity) {
  if (state->data == nullptr || state->length < kSignatureBytes ||
      png_sig_cmp(state->data, 0, kSignatureBytes) != 0) {
    dbg_csol->Output("Not a PNG\n");
    dbg_csol->Output("%s", FailureLine(state));
    return false;
  }
  state->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, SilentError, SilentWarning);
  if (state->png != nullptr) state->info = png_create_info_struct(state->png);
  bool ok = state->png != nullptr && state->info != nullptr;
  if (ok) {
    if (setjmp(png_jmpbuf(state->png)) != 0) {
      ok = false;
    } else {
      ok = StartRead(state) && (!decodePixels || DecodeRows(state, capacity));
    }
  }
  png_destroy_read_struct(&state->png, &state->info, nullptr);
  if (state->rows != nullptr) MemoryManager::Free(state->rows);
  state->rows = nullptr;
  if (!ok) {
    ReleaseState(state);
    dbg_csol->Output("%s", FailureLine(state));
  }
  return ok;
}

void HalveForTextureScale(PngReadState* state) {
  int scale = g_TextureScale;
  while (scale > 1 && state->width > 1 && state->height >= 2) {
    const int w = state->width / 2;
    const int h = state->height / 2;
    HalfTextureRGBA(w, h, state->pixels, state->width, state->height, state->pixels);
    state->width = w;
    state->height = h;
    if (scale <= 3) break;
    scale /= 2;
  }
}

unsigned char* Read(const void* data, int length, int* width, int* height, unsigned char* buffer, int capacity,
                    bool allowHalf) {
  PngReadState state{};
  state.data = static_cast<const unsigned char*>(data);
  state.length = length > 0 ? static_cast<size_t>(length) : 0;
  state.pixels = buffer;
  if (!ReadPNG(&state, true, capacity)) {
    *width = -1;
    *height = -1;
    return nullptr;
  }
  if (allowHalf) HalveForTextureScale(&state);
  *width = state.width;
  *height = state.height;
  return state.pixels;
}

}  // namespace

unsigned char* ReadPNGFile(const void* data, int length, int* width, int* height, bool allowHalf) {
  return Read(data, length, width, height, nullptr, 0, allowHalf);
}

unsigned char* ReadPNGFilePreallocated(const void* data, int length, int* width, int* height,
                                       unsigned char* buffer, int capacity, bool allowHalf) {
  if (buffer == nullptr) {
    *width = -1;
    *height = -1;
    return nullptr;
  }
  return Read(data, length, width, height, buffer, capacity, allowHalf);
}

bool ReadPNGFileHeader(const void* data, int length, int* width, int* height, bool) {
  return ReadPNGFileHeaderReporting(data, length, width, height, nullptr);
}

bool ReadPNGFileHeaderReporting(const void* data, int length, int* width, int* height, const char* failureLine) {
  PngReadState state{};
  state.failureLine = failureLine;
  state.data = static_cast<const unsigned char*>(data);
  state.length = length > 0 ? static_cast<size_t>(length) : 0;
  if (!ReadPNG(&state, false, 0)) {
    *width = -1;
    *height = -1;
    return false;
  }
  *width = state.width;
  *height = state.height;
  return true;
}

void FreePNGFile() {}
