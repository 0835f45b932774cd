// Text to number in the script: the input (after a mode byte) as a script string through the conversion of
// Number(), through parseFloat, and through parseInt with the radix the mode byte gives (0 for none, else
// 2 to 37 and a few out of range). Each gives a real; a radix outside 2 to 36 gives NaN.
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "script/js_global.h"
#include "script/js_to_number.h"
#include "script/js_exception.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartScriptObjects();
  FuzzInput input(data, size);
  const uint8_t mode = input.Byte();
  const std::string text = input.RestText();
  JS_TextToNumber(text.c_str());

  RValue arg[2] = {g_undefined, g_undefined};
  QJCreateString(&arg[0], text.c_str());
  RValue number = g_undefined;
  F_JS_ToNumber(number, &arg[0]);
  if (KindOf(&number) != VALUE_REAL) std::abort();
  FREE_RValue(&number);

  RValue parsed = g_undefined;
  JS_Global_parseFloat(parsed, nullptr, nullptr, 1, arg);
  if (KindOf(&parsed) != VALUE_REAL) std::abort();
  FREE_RValue(&parsed);

  const int radix = mode % 40;
  arg[1].kind = VALUE_REAL;
  arg[1].val = radix;
  JS_Global_parseInt(parsed, nullptr, nullptr, radix == 0 ? 1 : 2, arg);
  if (KindOf(&parsed) != VALUE_REAL) std::abort();
  if (radix != 0 && (radix < 2 || radix > 36) && !std::isnan(parsed.val)) std::abort();
  FREE_RValue(&parsed);
  FREE_RValue(&arg[0]);
  JS_ClearException();
  return 0;
}
