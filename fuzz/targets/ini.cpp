// ini parsing (ini_open_from_string), then reads and the document's text written back (ini_close).
#include "code/error.h"
#include "fuzz_builtins.h"
#include "fuzz_target.h"

// Feeds the rest of the input as ini text to ini_open_from_string, then reads one section and key
// both as a string and as a real, each with a default, before ini_close. Returned values are
// freed, and errors stay suppressed until both error flags are cleared at the end.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartBuiltins();
  g_fSuppressErrors = true;
  FuzzInput input(data, size);
  const std::string text = input.RestText();
  FuzzCallNumber("ini_open_from_string", {MakeString(text.c_str())});
  RValue value = FuzzCall("ini_read_string", {MakeString("section"), MakeString("key"), MakeString("none")});
  FREE_RValue(&value);
  FuzzCallNumber("ini_read_real", {MakeString("section"), MakeString("key"), MakeReal(0)});
  RValue closed = FuzzCall("ini_close", {});
  FREE_RValue(&closed);
  g_fSuppressErrors = false;
  Code_Error_Occured = false;
  return 0;
}
