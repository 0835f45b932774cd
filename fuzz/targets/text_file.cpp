// Text files read through the file_text_* built-ins: the input's first byte picks a pattern of reads (string,
// number, line end, end-of-line and end-of-file checks), the rest is the file. The file is read from the save
// area and, the same bytes, from a string, until its end or a bound of reads; then closed.
#include <string>

#include "code/error.h"
#include "fuzz_builtins.h"
#include "fuzz_target.h"
#include "scratch_area.h"

namespace {

void ReadAll(double file, uint8_t pattern, size_t size) {
  if (file < 0) return;
  const size_t bound = 4 * size + 16;
  for (size_t i = 0; i < bound; ++i) {
    if (FuzzCallNumber("file_text_eof", {MakeReal(file)}) == 1) break;
    switch ((pattern >> (2 * (i % 4))) & 3) {
      case 0: {
        RValue text = FuzzCall("file_text_read_string", {MakeReal(file)});
        FREE_RValue(&text);
        break;
      }
      case 1:
        FuzzCallNumber("file_text_read_real", {MakeReal(file)});
        break;
      case 2: {
        RValue line = FuzzCall("file_text_readln", {MakeReal(file)});
        FREE_RValue(&line);
        break;
      }
      default:
        FuzzCallNumber("file_text_eoln", {MakeReal(file)});
        break;
    }
  }
  FuzzCallNumber("file_text_close", {MakeReal(file)});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartBuiltins();
  g_fSuppressErrors = true;
  FuzzInput input(data, size);
  const uint8_t pattern = input.Byte();
  const std::vector<uint8_t> bytes = input.Rest();
  const std::string text(bytes.begin(), bytes.end());
  ScratchArea::Fresh().WriteSave("input.txt", text);
  ReadAll(FuzzCallNumber("file_text_open_read", {MakeString("input.txt")}), pattern, text.size());
  ReadAll(FuzzCallNumber("file_text_open_from_string", {MakeString(text.c_str())}), pattern, text.size());
  g_fSuppressErrors = false;
  Code_Error_Occured = false;
  return 0;
}
