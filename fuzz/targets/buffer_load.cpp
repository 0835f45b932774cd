// Buffers loaded from a file (buffer_load and buffer_load_partial) and inflated (buffer_decompress): the input
// is the file; typed reads walk what was loaded and what was inflated.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "code/error.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "fuzz_builtins.h"
#include "fuzz_target.h"

namespace {

// One file for the life of the process, in a folder of its own (plain arrays, so the exit handler that
// removes them never sees a destroyed object).
char g_folder[] = "/tmp/fuzz_buffer_load_XXXXXX";
char g_path[sizeof g_folder + 16];

const char* InputFile() {
  if (g_path[0] == '\0') {
    if (mkdtemp(g_folder) == nullptr) std::abort();
    std::snprintf(g_path, sizeof g_path, "%s/input.bin", g_folder);
    std::atexit([] {
      std::remove(g_path);
      rmdir(g_folder);
    });
  }
  return g_path;
}

void WriteInputFile(const uint8_t* data, size_t size) {
  FILE* file = std::fopen(InputFile(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
}

// Typed reads from the start until the buffer's end or a few dozen reads.
void ReadThrough(double buffer, uint8_t types) {
  if (buffer < 0) return;
  static const int kTypes[] = {eBuffer_U8, eBuffer_S16, eBuffer_S32, eBuffer_F64, eBuffer_String, eBuffer_Text,
                               eBuffer_U32, eBuffer_U8};
  for (int i = 0; i < 32; ++i) {
    RValue value = FuzzCall("buffer_read", {MakeReal(buffer), MakeReal(kTypes[(types + i) % 8])});
    FREE_RValue(&value);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartBuiltins();
  g_fSuppressErrors = true;
  const uint8_t control = size > 0 ? data[0] : 0;
  WriteInputFile(data, size);
  const char* path = InputFile();

  const double loaded = FuzzCallNumber("buffer_load", {MakeString(path)});
  ReadThrough(loaded, control);
  if (loaded >= 0) ReadThrough(FuzzCallNumber("buffer_decompress", {MakeReal(loaded)}), control >> 3);
  // A part of the file at an offset and length taken from the input, into a small fixed buffer.
  const double into = FuzzCallNumber("buffer_create", {MakeReal(16), MakeReal(eBuffer_Fixed), MakeReal(1)});
  const int offset = size > 1 ? static_cast<int8_t>(data[1]) : 0;
  const int length = size > 2 ? static_cast<int8_t>(data[2]) : 0;
  FuzzCallNumber("buffer_load_partial",
                 {MakeReal(into), MakeString(path), MakeReal(offset), MakeReal(length), MakeReal(control & 15)});
  FreeAllBuffers();
  g_fSuppressErrors = false;
  Code_Error_Occured = false;
  return 0;
}
