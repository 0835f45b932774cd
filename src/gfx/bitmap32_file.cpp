// CBitmap32::SaveToFile: the pixels as a PNG file at a path taken as it is.
#include <cstdio>

#include "core/console.h"
#include "gfx/bitmap32.h"
#include "gfx/image_png_write.h"

namespace {

bool WriteToFile(void* context, const unsigned char* bytes, size_t count) {
  return std::fwrite(bytes, 1, count, static_cast<FILE*>(context)) == count;
}

}  // namespace

bool CBitmap32::SaveToFile(const char* path) {
  if (!m_Valid || path == nullptr) return false;
  FILE* file = std::fopen(path, "wb");
  if (file == nullptr) {
    dbg_csol->Output("[write_png_file] File %s could not be opened for writing\n", path);
    return false;
  }
  const bool encoded = EncodePNG32(m_Block.pixels, m_Width, m_Height, WriteToFile, file);
  const bool closed = std::fclose(file) == 0;
  return encoded && closed;
}
