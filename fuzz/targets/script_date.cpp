// Date.parse and Date.prototype.toISOString over any text: the text's time value is printed, and every
// printed date (six-digit signed years included) reads back as the same time to the millisecond.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "script/garbage_collector.h"
#include "script/js_date.h"
#include "script/js_exception.h"
#include "script/js_standard_objects.h"
#include "script/js_value.h"
#include "script/object_base.h"
#include "fuzz_target.h"

namespace {

double Parse(std::string const& text) {
  RValue arg = g_undefined, result = g_undefined;
  QJCreateString(&arg, text.c_str());
  JS_Date_parse(result, nullptr, nullptr, 1, &arg);
  FREE_RValue(&arg);
  return KindOf(&result) == VALUE_REAL ? result.val : NAN;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartScriptObjects();
  QJObjectBase* date = JS_NewOrdinaryObject(nullptr, "Date");
  const std::string text(reinterpret_cast<const char*>(data), size);  // parsing stops at a NUL as in a string
  const double t = Parse(text);
  date->Add("[[PrimitiveValue]]", t, 0);
  RValue iso = g_undefined;
  JS_Date_toISOString(iso, reinterpret_cast<CInstance*>(date), nullptr, 0, nullptr);
  const bool printed = KindOf(&iso) == VALUE_STRING;
  if (printed != (std::isfinite(t) && std::fabs(t) <= kJSDateMaxTime)) std::abort();
  // The printed text reads back as the same time, milliseconds included.
  if (printed) {
    if (Parse(JS_TextOf(&iso)) != t) {
      std::fprintf(stderr, "%s does not read back as %.17g\n", JS_TextOf(&iso), t);
      std::abort();
    }
  }
  FREE_RValue(&iso);
  JS_ClearException();
  // The date and the RangeError of a time beyond the range go with the input.
  FreeAllObjects();
  return 0;
}
