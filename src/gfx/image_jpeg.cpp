// libjpeg decoding with an error manager that unwinds to the reader and a bounded memory source.
#include "gfx/image_jpeg.h"

// jpeglib.h needs size_t and FILE declared first.
#include <cstdio>
#include <cstdint>
#include <climits>
#include <csetjmp>

#include <jpeglib.h>

#include "core/console.h"
#include "core/memory_manager.h"

namespace {

struct ErrorManager {
  jpeg_error_mgr base;  // first, so the library's pointer is ours
  jmp_buf unwind;
};

void ErrorExit(j_common_ptr info) { longjmp(reinterpret_cast<ErrorManager*>(info->err)->unwind, 1); }

void OutputMessage(j_common_ptr info) {
  char text[JMSG_LENGTH_MAX];
  info->err->format_message(info, text);
  dbg_csol->Output("%s\n", text);
}

// The whole file is handed to the library at once; when it asks for more, the data has run out and it gets
// an end-of-image marker (so it cannot wait for bytes forever) and the read is marked truncated.
struct MemorySource {
  jpeg_source_mgr base;  // first, so the library's pointer is ours
  bool truncated;
  size_t length;  // the file's byte count
};

const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr info) {
  auto* source = reinterpret_cast<MemorySource*>(info->src);
  source->truncated = true;
  source->base.next_input_byte = kEndOfImage;
  source->base.bytes_in_buffer = sizeof(kEndOfImage);
  return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count) {
  if (count <= 0) return;
  auto* source = reinterpret_cast<MemorySource*>(info->src);
  while (static_cast<size_t>(count) > source->base.bytes_in_buffer) {
    count -= static_cast<long>(source->base.bytes_in_buffer);
    FillInputBuffer(info);
  }
  source->base.next_input_byte += count;
  source->base.bytes_in_buffer -= static_cast<size_t>(count);
}

void ConvertRow(const JOCTET* in, int components, int width, uint32_t* out) {
  for (int x = 0; x < width; ++x, in += components) {
    switch (components) {
      case 1:
        out[x] = in[0] | in[0] << 8 | in[0] << 16 | 0xFF000000u;
        break;
      case 3:
        out[x] = in[0] | in[1] << 8 | in[2] << 16 | 0xFF000000u;
        break;
      case 4:
        out[x] = in[0] | in[1] << 8 | in[2] << 16 | static_cast<uint32_t>(in[3]) << 24;
        break;
      default:
        break;
    }
  }
}

// Everything that setjmp must see after an unwind lives here (in memory, not registers).
struct JpegRead {
  jpeg_decompress_struct info;
  ErrorManager errors;
  MemorySource source;
  JOCTET* row;
  unsigned char* pixels;
  int width;
  int height;
};

bool Decode(JpegRead* read) {
  jpeg_decompress_struct* info = &read->info;
  int header = JPEG_HEADER_TABLES_ONLY;
  while (header == JPEG_HEADER_TABLES_ONLY && !read->source.truncated) header = jpeg_read_header(info, FALSE);
  if (header != JPEG_HEADER_OK || read->source.truncated) return false;
  // Every 8 x 8 block of a Huffman-coded scan costs at least one bit, so a picture of more than 512 pixels a
  // byte of the file runs out of data and would end as a truncated file: refuse it before the decoder sizes
  // its buffers (and the output) from the header's dimensions.
  if (!info->arith_code && static_cast<uint64_t>(info->image_width) * info->image_height >
                               512 * static_cast<uint64_t>(read->source.length))
    return false;
  // The output's size is known from the header: a picture whose colour words would not fit the reader's
  // limit is refused before the decoder allocates for it (a multi-scan file is decoded whole inside
  // jpeg_start_decompress).
  jpeg_calc_output_dimensions(info);
  if (info->output_width == 0 || info->output_height == 0 ||
      static_cast<uint64_t>(info->output_width) * info->output_height * 4 > INT_MAX)
    return false;
  jpeg_start_decompress(info);
  const int width = static_cast<int>(info->output_width);
  const int height = static_cast<int>(info->output_height);
  const int components = info->output_components;
  read->row = static_cast<JOCTET*>(
      MemoryManager::Alloc(static_cast<size_t>(width) * static_cast<size_t>(components), MX_TAG, false));
  read->pixels = static_cast<unsigned char*>(
      MemoryManager::Alloc(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, MX_TAG, true));
  if (read->row == nullptr || read->pixels == nullptr) return false;
  while (info->output_scanline < info->output_height) {
    const size_t y = info->output_scanline;
    JSAMPROW rows[1] = {read->row};
    if (jpeg_read_scanlines(info, rows, 1) != 1) return false;
    ConvertRow(read->row, components, width,
               reinterpret_cast<uint32_t*>(read->pixels) + y * static_cast<size_t>(width));
  }
  jpeg_finish_decompress(info);
  read->width = width;
  read->height = height;
  return !read->source.truncated;
}

}  // namespace

unsigned char* ReadJPEGFile(const void* data, int length, int* width, int* height, bool) {
  if (data == nullptr || length <= 0) return nullptr;
  auto* read = static_cast<JpegRead*>(MemoryManager::Alloc(sizeof(JpegRead), MX_TAG, true));
  read->info.err = jpeg_std_error(&read->errors.base);
  read->errors.base.error_exit = ErrorExit;
  read->errors.base.output_message = OutputMessage;
  bool ok = false;
  if (setjmp(read->errors.unwind) == 0) {
    jpeg_create_decompress(&read->info);
    read->source.base.init_source = InitSource;
    read->source.base.fill_input_buffer = FillInputBuffer;
    read->source.base.skip_input_data = SkipInputData;
    read->source.base.resync_to_restart = jpeg_resync_to_restart;
    read->source.base.term_source = TermSource;
    read->source.base.next_input_byte = static_cast<const JOCTET*>(data);
    read->source.base.bytes_in_buffer = static_cast<size_t>(length);
    read->source.length = static_cast<size_t>(length);
    read->info.src = &read->source.base;
    ok = Decode(read);
  }
  jpeg_destroy_decompress(&read->info);
  MemoryManager::Free(read->row);
  unsigned char* pixels = read->pixels;
  if (ok) {
    *width = read->width;
    *height = read->height;
  } else {
    MemoryManager::Free(pixels);
    pixels = nullptr;
  }
  MemoryManager::Free(read);
  return pixels;
}
