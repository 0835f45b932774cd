// JSON.parse of any text into script objects and Arrays, then JSON.stringify of what it gave: either a
// SyntaxError is pending and nothing was made, or the value prints as JSON text.
#include <cstdlib>
#include <string>

#include "core/code_variable.h"
#include "core/memory_manager.h"
#include "core/variable_global.h"
#include "data/json_script.h"
#include "script/garbage_collector.h"
#include "script/js_exception.h"
#include "script/js_value.h"
#include "script/object_base.h"
#include "script/slot_table.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartScriptObjects();
  const std::string text(reinterpret_cast<const char*>(data), size);  // a script string ends at a NUL
  RValue arg = g_undefined, parsed = g_undefined, printed = g_undefined;
  QJCreateString(&arg, text.c_str());
  JS_JSON_parse(parsed, nullptr, nullptr, 1, &arg);
  const bool failed = g_fDoExceptionUnwind;
  if (failed && KindOf(&parsed) != VALUE_UNDEFINED) std::abort();  // a failed parse leaves no partial result
  JS_ClearException();
  JS_JSON_stringify(printed, nullptr, nullptr, 1, &parsed);
  if (KindOf(&printed) != VALUE_STRING || *JS_TextOf(&printed) == '\0') std::abort();
  FREE_RValue(&printed);
  FREE_RValue(&parsed);
  FREE_RValue(&arg);
  FreeAllObjects();
  return 0;
}
