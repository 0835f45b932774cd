// Base64 decoding: the text decoded into a block of the length the decoder promises (with and without the
// terminator), and into a buffer (buffer_base64_decode).
#include <vector>

#include "code/error.h"
#include "data/base64.h"
#include "data/buffer_table.h"
#include "fuzz_builtins.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartBuiltins();
  g_fSuppressErrors = true;
  FuzzInput input(data, size);
  const uint8_t control = input.Byte();
  const std::string text = input.RestText();
  const int length = base64_decoded_length(text.c_str());
  if (length >= 0) {
    // Exactly the promised length (plus the terminator's byte when asked), so a write past it is seen.
    const bool terminate = control & 1;
    ExactBytes out(std::vector<uint8_t>(static_cast<size_t>(length) + (terminate ? 1 : 0), 0));
    base64_decode(text.c_str(), static_cast<int>(out.size()), out.data(), terminate);
  }
  const double buffer = FuzzCallNumber("buffer_base64_decode", {MakeString(text.c_str())});
  if (buffer >= 0) FuzzCallNumber("buffer_delete", {MakeReal(buffer)});
  FreeAllBuffers();
  g_fSuppressErrors = false;
  Code_Error_Occured = false;
  return 0;
}
