// libpng encoding of 8-bit RGBA images, and the save-area PNG writer of the save built-ins.
#include "gfx/image_png_write.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>

#include "core/console.h"
#include "core/memory_manager.h"
#include "data/load_save.h"

namespace {

// Carries the caller's sink and its context together, because libpng hands the write callback only
// one io pointer.
struct SinkTarget {
  PngSink sink;
  void* context;
};

void WriteToSink(png_structp png, png_bytep bytes, png_size_t count) {
  auto* target = static_cast<SinkTarget*>(png_get_io_ptr(png));
  // A refused write becomes png_error, which SilentError turns into a longjmp back to
  // EncodePNG32's setjmp, so the failure is reported by the step that was running.
  if (!target->sink(target->context, bytes, count)) png_error(png, "the output refused the bytes");
}

void FlushNothing(png_structp) {}
// Replaces libpng's own error and warning printing: errors jump to EncodePNG32's setjmp with value
// 1, where only the kStepFailures message is printed, and warnings are dropped.
void SilentError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void SilentWarning(png_structp, png_const_charp) {}

// The message printed when a step fails, by the step that was running.
const char* const kStepFailures[] = {
    "[write_png_file] Error during init_io\n",
    "[write_png_file] Error during writing header\n",
    "[write_png_file] Error during writing bytes",
    "[write_png_file] Error during end of write",
};

// A growable memory-manager block the encoder appends to.
struct MemorySink {
  unsigned char* data = nullptr;
  size_t size = 0;
  size_t capacity = 0;
};

bool AppendToMemory(void* context, const unsigned char* bytes, size_t count) {
  auto* sink = static_cast<MemorySink*>(context);
  // The test compares count with the room left rather than computing size + count, so the sum
  // cannot overflow. Growth starts at 4096 bytes and doubles until the piece fits: at size 4000 of
  // 4096, 300 more bytes give 8192.
  if (count > sink->capacity - sink->size) {
    size_t capacity = sink->capacity == 0 ? 4096 : sink->capacity;
    while (count > capacity - sink->size) capacity *= 2;
    void* grown = MemoryManager::ReAlloc(sink->data, capacity, MX_TAG, false);
    // On refusal the old block stays in data, so the caller still frees it, and the false return
    // makes WriteToSink raise a libpng error.
    if (grown == nullptr) return false;
    sink->data = static_cast<unsigned char*>(grown);
    sink->capacity = capacity;
  }
  std::memcpy(sink->data + sink->size, bytes, count);
  sink->size += count;
  return true;
}

}  // namespace

bool EncodePNG32(const void* pixels, int width, int height, PngSink sink, void* context) {
  if (pixels == nullptr || width <= 0 || height <= 0) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, SilentError, SilentWarning);
  if (png == nullptr) {
    dbg_csol->Output("[write_png_file] png_create_write_struct failed\n");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    dbg_csol->Output("[write_png_file] png_create_info_struct failed\n");
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // The row pointers point into the caller's pixels, width x 4 bytes apart, so no pixel is copied.
  auto** rows = static_cast<png_bytep*>(
      MemoryManager::Alloc(sizeof(png_bytep) * static_cast<size_t>(height), MX_TAG, false));
  const size_t stride = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    rows[y] = const_cast<png_bytep>(static_cast<const unsigned char*>(pixels) + stride * static_cast<size_t>(y));

  SinkTarget target{sink, context};
  // Volatile so that after the longjmp it holds the last step reached: 0 while setting up output,
  // 1 header, 2 rows, 3 end. It indexes kStepFailures.
  volatile int step = 0;
  bool ok = false;
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_set_write_fn(png, &target, WriteToSink, FlushNothing);
    step = 1;
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    step = 2;
    png_write_image(png, rows);
    step = 3;
    png_write_end(png, nullptr);
    ok = true;
  } else {
    dbg_csol->Output("%s", kStepFailures[step]);
  }
  MemoryManager::Free(rows);
  png_destroy_write_struct(&png, &info);
  return ok;
}

bool WritePNG32(const char* name, const void* pixels, int width, int height) {
  char path[2048];
  if (name == nullptr || !LoadSave::_GetSaveFileName(path, sizeof(path), name)) return false;
  EnsureDirectoryIsCreated(path);
  // The whole file is encoded into memory first, so a failed encoding writes nothing to the save
  // area.
  MemorySink encoded;
  bool ok = EncodePNG32(pixels, width, height, AppendToMemory, &encoded) &&
            LoadSave::_WriteFile(path, encoded.data, static_cast<int>(encoded.size));
  MemoryManager::Free(encoded.data);
  return ok;
}
