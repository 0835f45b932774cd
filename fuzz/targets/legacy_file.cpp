// The legacy file built-ins: the one text file of file_open_read and its reads, and binary files through
// file_bin_open, seek, position, size and byte reads. The input's first byte picks the pattern of text reads,
// the second the seek positions of the binary file; the rest is the file, read from the save area until its
// end or a bound of reads.
#include <string>

#include "code/error.h"
#include "fuzz_builtins.h"
#include "fuzz_target.h"
#include "scratch_area.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartBuiltins();
  g_fSuppressErrors = true;
  FuzzInput input(data, size);
  const uint8_t pattern = input.Byte();
  const uint8_t seek = input.Byte();
  const std::vector<uint8_t> bytes = input.Rest();
  const std::string text(bytes.begin(), bytes.end());
  ScratchArea::Fresh().WriteSave("input.dat", text);

  FuzzCallNumber("file_open_read", {MakeString("input.dat")});
  const size_t bound = 4 * text.size() + 16;
  for (size_t i = 0; i < bound && FuzzCallNumber("file_eof", {}) != 1; ++i) {
    switch ((pattern >> (2 * (i % 4))) & 3) {
      case 0: {
        RValue value = FuzzCall("file_read_string", {});
        FREE_RValue(&value);
        break;
      }
      case 1:
        FuzzCallNumber("file_read_real", {});
        break;
      default: {
        RValue value = FuzzCall("file_readln", {});
        FREE_RValue(&value);
        break;
      }
    }
  }
  FuzzCallNumber("file_close", {});

  const double file = FuzzCallNumber("file_bin_open", {MakeString("input.dat"), MakeReal(0)});
  if (file >= 0) {
    const double length = FuzzCallNumber("file_bin_size", {MakeReal(file)});
    // A seek before the start, inside, at and past the end, then bytes to the end.
    const double to = (seek & 0x80) != 0 ? -static_cast<double>(seek & 0x7F) : (seek & 0x7F) * length / 64.0;
    FuzzCallNumber("file_bin_seek", {MakeReal(file), MakeReal(to)});
    for (size_t i = 0; i < text.size() + 4; ++i) {
      FuzzCallNumber("file_bin_read_byte", {MakeReal(file)});
      FuzzCallNumber("file_bin_position", {MakeReal(file)});
    }
    FuzzCallNumber("file_bin_close", {MakeReal(file)});
  }
  g_fSuppressErrors = false;
  Code_Error_Occured = false;
  return 0;
}
