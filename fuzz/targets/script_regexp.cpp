// Patterns from scripts: an input's pattern, flags and subject go through new RegExp, exec, split, replace
// with a template, match and search, and the input's bytes through String.fromCharCode as units. A bad
// pattern or flags leaves an exception pending and nothing else; a match that runs too long counts as none.
// Layout: a flags byte (bits g, i, m, and a stray letter), a pattern length byte and the pattern, a template
// length byte and the template, then the subject.
#include <cstdlib>
#include <string>
#include <vector>

#include "core/code_variable.h"
#include "core/memory_manager.h"
#include "core/variable_global.h"
#include "script/garbage_collector.h"
#include "script/js_conversions.h"
#include "script/js_exception.h"
#include "script/js_global.h"
#include "script/js_regexp.h"
#include "script/js_standard_objects.h"
#include "script/js_string.h"
#include "script/js_value.h"
#include "script/object_base.h"
#include "script/slot_table.h"
#include "fuzz_target.h"

namespace {

RValue Text(std::string const& text) {
  RValue v = g_undefined;
  QJCreateString(&v, text.c_str());
  return v;
}

// Runs one String method on the subject's wrapper object; the result is released.
void OnSubject(RValue* subject, void (*method)(RValue&, CInstance*, CInstance*, int, RValue*),
               std::vector<RValue> args) {
  RValue wrapper = g_undefined, result = g_undefined;
  JS_String(wrapper, nullptr, nullptr, 1, subject);
  method(result, reinterpret_cast<CInstance*>(JS_ObjectOf(&wrapper)), nullptr, static_cast<int>(args.size()),
         args.data());
  FREE_RValue(&result);
  JS_ClearException();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartScriptObjects();
  JS_StandardObjectsSetup();
  FuzzInput in(data, size);
  const uint8_t flagBits = in.Byte();
  std::string flags;
  if (flagBits & 1) flags += 'g';
  if (flagBits & 2) flags += 'i';
  if (flagBits & 4) flags += 'm';
  if (flagBits & 8) flags += 'x';
  std::vector<uint8_t> patternBytes = in.Bytes(in.Byte());
  std::vector<uint8_t> templateBytes = in.Bytes(in.Byte());
  std::vector<uint8_t> subjectBytes = in.Rest();
  // Script strings end at a NUL.
  std::string pattern(patternBytes.begin(), patternBytes.end());
  std::string replacement(templateBytes.begin(), templateBytes.end());
  std::string text(subjectBytes.begin(), subjectBytes.end());
  pattern = pattern.c_str();
  replacement = replacement.c_str();
  text = text.c_str();

  std::vector<RValue> construct{Text(pattern), Text(flags)};
  RValue rxValue = g_undefined;
  JS_RegExp(rxValue, nullptr, nullptr, 2, construct.data());
  QJObjectBase* rx = JS_ObjectOf(&rxValue);
  if ((rx == nullptr) != g_fDoExceptionUnwind) std::abort();  // an error makes nothing; no error makes a RegExp
  JS_ClearException();
  RValue subject = Text(text);
  if (rx != nullptr) {
    RValue result = g_undefined;
    JS_RegExp_prototype_exec(result, reinterpret_cast<CInstance*>(rx), nullptr, 1, &subject);
    if (KindOf(&result) != VALUE_NULL && KindOf(&result) != VALUE_OBJECT) std::abort();
    FREE_RValue(&result);
    JS_ClearException();
    OnSubject(&subject, JS_String_prototype_split, {rxValue});
    OnSubject(&subject, JS_String_prototype_replace, {rxValue, Text(replacement)});
    OnSubject(&subject, JS_String_prototype_match, {rxValue});
    OnSubject(&subject, JS_String_prototype_search, {rxValue});
  }
  OnSubject(&subject, JS_String_prototype_split, {Text(pattern)});
  OnSubject(&subject, JS_String_prototype_replace, {Text(pattern), Text(replacement)});

  std::vector<RValue> units;
  for (size_t i = 0; i + 1 < subjectBytes.size(); i += 2) {
    RValue u;
    JS_SetReal(&u, subjectBytes[i] | (subjectBytes[i + 1] << 8));
    units.push_back(u);
  }
  RValue fromUnits = g_undefined;
  JS_String_fromCharCode(fromUnits, nullptr, nullptr, static_cast<int>(units.size()), units.data());
  if (KindOf(&fromUnits) != VALUE_STRING) std::abort();
  FREE_RValue(&fromUnits);

  for (RValue& v : construct) FREE_RValue(&v);
  FREE_RValue(&subject);
  FREE_RValue(&rxValue);
  JS_ClearException();
  FreeAllObjects();
  JS_ResetStandardObjects();
  return 0;
}
