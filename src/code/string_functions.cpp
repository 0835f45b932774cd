#include "code/string_functions.h"

#include <locale.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwctype>

#include "code/builtin_args.h"
#include "code/builtin_result.h"
#include "code/error.h"
#include "core/memory_manager.h"
#include "core/qj_str_builder.h"
#include "core/rvalue_conversions.h"
#include "core/string_support.h"
#include "core/utf8.h"

namespace {

// Makes the result a new string of a memory-manager text and frees the text.
void ResultTakeText(RValue& result, char* text) {
  QJCreateString(&result, text != nullptr ? text : "");
  MemoryManager::Free(text);
}

// A built-in's text argument, "" for a null holder.
const char* Text(int argc, RValue* args, int i) {
  const char* text = ArgString(argc, args, i);
  return text != nullptr ? text : "";
}

// The text form of a value in a memory-manager block that starts at `capacity` bytes.
char* TextForm(const RValue* value, int capacity) {
  char* buffer = static_cast<char*>(MemoryManager::Alloc(static_cast<size_t>(capacity), MX_TAG, false));
  buffer[0] = 0;
  char* cursor = buffer;
  STRING_RValue(&cursor, &buffer, &capacity, value);
  return buffer;
}

// Keeps the characters whose code passes keep (all of them below 0x80, so one byte each).
template <typename Keep>
void Filter(RValue& result, const char* text, Keep keep) {
  QJStrBuilder out;
  out.ensureSpace(1);
  while (*text) {
    unsigned code = utf8_extract_char(&text);
    if (keep(code)) {
      char c = static_cast<char>(code);
      if (!out.append(&c, 1)) break;  // refused and reported
    }
  }
  ResultTakeText(result, out.buffer);
}

bool IsLetter(unsigned c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(unsigned c) { return c >= '0' && c <= '9'; }

// Case mapping of one code: below 0x80 by the ASCII table; above it by the user's locale (when there is
// one), only for codes the locale classes in the other case; the result kept to 16 bits.
unsigned MapCase(unsigned code, bool upper, locale_t user) {
  if (code < 0x80) {
    if (upper && code >= 'a' && code <= 'z') return code - 32;
    if (!upper && code >= 'A' && code <= 'Z') return code + 32;
    return code;
  }
  if (user == static_cast<locale_t>(0)) return code;
  wint_t c = static_cast<wint_t>(code);
  if (upper && iswlower_l(c, user)) return static_cast<unsigned>(towupper_l(c, user)) & 0xFFFF;
  if (!upper && iswupper_l(c, user)) return static_cast<unsigned>(towlower_l(c, user)) & 0xFFFF;
  return code;
}

// string_lower / string_upper: the user's environment locale is used for this call only, through a
// locale object, so the process keeps running in the "C" locale.
void ChangeCase(RValue& result, const char* text, bool upper) {
  locale_t user = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
  // Each character takes at least one byte and encodes again in at most three.
  char* out = static_cast<char*>(MemoryManager::Alloc(3 * strlen(text) + 1, MX_TAG, false));
  if (out == nullptr) {  // refused and reported: the result is the empty string
    if (user != static_cast<locale_t>(0)) freelocale(user);
    QJCreateString(&result, "");
    return;
  }
  char* w = out;
  while (*text) utf8_add_char(&w, MapCase(utf8_extract_char(&text), upper, user));
  *w = 0;
  if (user != static_cast<locale_t>(0)) freelocale(user);
  ResultTakeText(result, out);
}

// 0-based character position of a 1-based script index: indices below 2 mean the first character.
int CharPosition(int index) { return index >= 2 ? index - 1 : 0; }

// Number of positions of text at which sub follows (overlapping; an empty sub matches everywhere).
int CountOccurrences(const char* sub, const char* text) {
  int n = utf8_strlen(sub);
  int count = 0;
  for (const char* p = text; *p; p += utf8_char_length(p))
    if (utf8_strncmp(p, sub, n) == 0) ++count;
  return count;
}

}  // namespace

char* QJZSL_string(RValue const& value) { return TextForm(&value, 256); }

int QJZSL_ord(const char* text) {
  if (text == nullptr || *text == 0) return 0;
  return utf8_extract_char(&text);
}

int QJZSL_StringByteAt(const char* text, int index) {
  if (text == nullptr) return 0;
  size_t length = strlen(text);
  if (length == 0) return 0;  // no byte to return
  size_t b = index >= 1 ? static_cast<size_t>(index) - 1 : 0;
  if (b >= length) b = length - 1;
  return static_cast<unsigned char>(text[b]);
}

MX_BUILTIN(F_String) { ResultTakeText(result, QJZSL_string(*ArgValue(argc, args, 0))); }

MX_BUILTIN(F_StringFormat) {
  RValue* x = ArgValue(argc, args, 0);
  if (x->kind == VALUE_STRING) {
    QJCreateString(&result, x->pRefString != nullptr ? x->pRefString->m_thing : nullptr);
    return;
  }
  double value = ArgReal(argc, args, 0);
  int64_t total = ArgInt32(argc, args, 1);
  int64_t decimals = ArgInt32(argc, args, 2);
  int64_t d = std::max<int64_t>(decimals, 0);
  int64_t w = std::max<int64_t>(total, 0) + d + (decimals > 0 ? 1 : 0);
  // The text is cut to 255 bytes. Decimals past the 1,074th of a double are all 0, so fewer of them (and
  // a width narrowed by as much) keep every byte; a width still past 2,000 pads more than 255 spaces.
  int64_t kept = std::min<int64_t>(d, 1100);
  w = std::min<int64_t>(w - (d - kept), 2000);
  d = kept;
  char text[256];
  snprintf(text, sizeof text, "%*.*f", static_cast<int>(w), static_cast<int>(d), value);
  QJCreateString(&result, text);
}

MX_BUILTIN(F_Chr) {
  int32_t n = ArgInt32(argc, args, 0);
  char text[4] = {};
  char* w = text;
  if (n >= 0x80) {
    utf8_add_char(&w, static_cast<unsigned>(n));  // three bytes from 0x800 on, of the low 16 bits
  } else {
    text[0] = static_cast<char>(n & 0x7F);
  }
  QJCreateString(&result, text);
}

MX_BUILTIN(F_AnsiChar) {
  char text[2] = {static_cast<char>(ArgInt32(argc, args, 0) & 0xFF), 0};
  QJCreateString(&result, text);
}

MX_BUILTIN(F_Ord) { Result_SetReal(result, QJZSL_ord(Text(argc, args, 0))); }

MX_BUILTIN(F_StringLength) { Result_SetReal(result, utf8_strlen(Text(argc, args, 0))); }

MX_BUILTIN(F_StringByteLength) { Result_SetReal(result, static_cast<double>(strlen(Text(argc, args, 0)))); }

MX_BUILTIN(F_StringPos) {
  const char* sub = Text(argc, args, 0);
  const char* text = Text(argc, args, 1);
  Result_SetReal(result, StringPos(sub, text) + 1);
}

MX_BUILTIN(F_StringCopy) {
  const char* text = Text(argc, args, 0);
  int32_t index = ArgInt32(argc, args, 1);
  int32_t count = ArgInt32(argc, args, 2);
  char* out = nullptr;
  String_Copy(out, text, index > 1 ? index - 1 : 0, count);
  ResultTakeText(result, out);
}

MX_BUILTIN(F_StringCharAt) {
  const char* text = Text(argc, args, 0);
  int p = CharPosition(ArgInt32(argc, args, 1));
  char out[4] = {};
  const char* at = utf8_skip(text, p);
  if (*at != 0) {
    char* w = out;
    utf8_add_char(&w, utf8_get_char(reinterpret_cast<const unsigned char*>(at)));
  }
  QJCreateString(&result, out);
}

MX_BUILTIN(F_StringOrdAt) {
  const char* text = Text(argc, args, 0);
  const char* at = utf8_skip(text, CharPosition(ArgInt32(argc, args, 1)));
  Result_SetReal(result, *at != 0 ? utf8_get_char(reinterpret_cast<const unsigned char*>(at)) : -1);
}

MX_BUILTIN(F_StringByteAt) {
  const char* text = Text(argc, args, 0);
  Result_SetReal(result, QJZSL_StringByteAt(text, ArgInt32(argc, args, 1)));
}

MX_BUILTIN(F_StringSetByteAt) {
  const char* text = Text(argc, args, 0);
  int32_t index = ArgInt32(argc, args, 1);
  int32_t byte = ArgInt32(argc, args, 2);
  char* copy = QJStrDup(text);
  int64_t length = static_cast<int64_t>(strlen(copy));
  if (index >= 1 && index <= length) {
    copy[index - 1] = static_cast<char>(byte & 0xFF);  // a 0 byte ends the text there
  } else {
    Error_Show_Action("string_set_byte_at : index beyond end of string", false);
  }
  ResultTakeText(result, copy);
}

MX_BUILTIN(F_StringDelete) {
  char* copy = QJStrDup(Text(argc, args, 0));
  Delete(copy, ArgInt32(argc, args, 1), ArgInt32(argc, args, 2));
  ResultTakeText(result, copy);
}

MX_BUILTIN(F_StringInsert) {
  const char* sub = Text(argc, args, 0);
  const char* text = Text(argc, args, 1);
  int32_t index = ArgInt32(argc, args, 2);
  // An index past the end appends: utf8_skip stops at the terminator.
  const char* split = utf8_skip(text, index < 1 ? 0 : index - 1);
  QJStrBuilder out;
  out.append(text, static_cast<int>(split - text));
  out << sub << split;
  ResultTakeText(result, out.buffer);
}

MX_BUILTIN(F_StringLower) { ChangeCase(result, Text(argc, args, 0), false); }

MX_BUILTIN(F_StringUpper) { ChangeCase(result, Text(argc, args, 0), true); }

MX_BUILTIN(F_StringRepeat) {
  const char* text = Text(argc, args, 0);
  int32_t n = ArgInt32(argc, args, 1);
  QJStrBuilder out;
  out.ensureSpace(1);
  int length = static_cast<int>(strlen(text));
  for (int32_t i = 0; i < n && length > 0; ++i)
    if (!out.append(text, length)) break;  // refused and reported: the result is empty
  ResultTakeText(result, out.buffer);
}

MX_BUILTIN(F_StringLetters) { Filter(result, Text(argc, args, 0), IsLetter); }

MX_BUILTIN(F_StringDigits) { Filter(result, Text(argc, args, 0), IsDigit); }

MX_BUILTIN(F_StringLettersDigits) {
  Filter(result, Text(argc, args, 0), [](unsigned c) { return IsLetter(c) || IsDigit(c); });
}

namespace {

void Replace(RValue& result, int argc, RValue* args, bool all) {
  const char* text = Text(argc, args, 0);
  const char* sub = Text(argc, args, 1);
  const char* replacement = Text(argc, args, 2);
  char* out = nullptr;
  StringReplace(out, text, sub, replacement, all);
  ResultTakeText(result, out);
}

}  // namespace

MX_BUILTIN(F_StringReplace) { Replace(result, argc, args, false); }

MX_BUILTIN(F_StringReplaceAll) { Replace(result, argc, args, true); }

MX_BUILTIN(F_StringCount) {
  const char* sub = Text(argc, args, 0);
  const char* text = Text(argc, args, 1);
  Result_SetReal(result, *text != 0 ? CountOccurrences(sub, text) : 0);
}

MX_BUILTIN(F_StringHashToNewline) {
  RValue* x = ArgValue(argc, args, 0);
  char* form = nullptr;
  const char* text = "";
  if (KindOf(x) == VALUE_STRING) {
    if (x->pRefString != nullptr && x->pRefString->m_thing != nullptr) text = x->pRefString->m_thing;
  } else {
    form = TextForm(x, 1024);
    text = form;
  }
  QJStrBuilder out;
  out.ensureSpace(1);
  bool escaped = false;
  while (*text) {
    const char* start = text;
    unsigned code = utf8_extract_char(&text);
    if (code == '#' && !escaped) {
      if (!out.append("\r\n", 2)) break;  // refused and reported
      continue;
    }
    if (!out.append(start, static_cast<int>(text - start))) break;
    escaped = code == '\\';
  }
  MemoryManager::Free(form);
  ResultTakeText(result, out.buffer);
}
