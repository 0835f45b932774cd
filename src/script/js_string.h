#pragma once
// String.prototype's methods, String.fromCharCode and String called as a function (native signature:
// result, this, other, argument count, arguments). Positions count UTF-16 units of the UTF-8 texts; the
// pattern methods (split, replace, search, match) live with the RegExp objects.
#include <cstdint>

#include "core/rvalue.h"

class CInstance;

// Single code point case mapping by the simple Unicode mappings; the code point itself when there is none.
uint32_t utf8_tolower(uint32_t cp);
uint32_t utf8_toupper(uint32_t cp);

void F_JSStringCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_String_fromCharCode(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_String_prototype_toString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_String_prototype_charAt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_String_prototype_charCodeAt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_String_prototype_concat(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_String_prototype_indexOf(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_String_prototype_lastIndexOf(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_String_prototype_localeCompare(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_String_prototype_slice(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_String_prototype_substring(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_String_prototype_toLowerCase(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_String_prototype_toUpperCase(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_String_prototype_trim(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Shared with the pattern methods: this converted with ToString into out (TypeError "NoMessage" when that
// is not possible); false when the method must end (an exception is pending).
bool JS_StringThisText(CInstance* self, RValue* out);
// ToString of a value into out, with the same failure rule.
bool JS_StringArgText(RValue const* value, RValue* out);
