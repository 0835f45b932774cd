// UTF-8 decoding of texts that may be anything: after a control byte, the input's first line is a pattern and
// the rest a text (both cut at a NUL, as every script string is). The runtime's own decoding routines walk both
// (held in blocks of exactly their length with the terminator, so a read past it is seen), and the string
// built-ins that decode characters run on them with positions and counts from the control byte. A character
// walk never passes the terminator and counts exactly utf8_strlen characters.
#include <cstdlib>
#include <cstring>
#include <string>

#include "code/error.h"
#include "core/memory_manager.h"
#include "core/utf8.h"
#include "fuzz_builtins.h"
#include "fuzz_target.h"

namespace {

// A NUL-terminated copy of exactly the text's length.
ExactBytes Exact(const std::string& text) {
  return ExactBytes(reinterpret_cast<const uint8_t*>(text.c_str()), text.size() + 1);
}

void Walk(const char* text) {
  const size_t bytes = std::strlen(text);
  const char* p = text;
  int count = 0;
  while (*p != '\0') {
    const int length = utf8_char_length(p);
    if (length <= 0) std::abort();
    const char* before = p;
    utf8_extract_char(&p);
    if (p - before != length || p > text + bytes) std::abort();
    ++count;
  }
  if (count != utf8_strlen(text)) std::abort();
  if (utf8_skip(text, count + 1) != text + bytes) std::abort();
}

void Call(const char* name, std::initializer_list<RValue> args) {
  RValue r = FuzzCall(name, args);
  FREE_RValue(&r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartBuiltins();
  g_fSuppressErrors = true;
  FuzzInput input(data, size);
  const uint8_t control = input.Byte();
  std::string rest = input.RestText();
  rest = rest.substr(0, rest.find('\0'));
  const size_t newline = rest.find('\n');
  const std::string pattern = newline == std::string::npos ? std::string() : rest.substr(0, newline);
  const std::string body = newline == std::string::npos ? rest : rest.substr(newline + 1);
  ExactBytes text = Exact(body);
  ExactBytes sub = Exact(pattern);
  const char* t = reinterpret_cast<const char*>(text.data());
  const char* s = reinterpret_cast<const char*>(sub.data());

  Walk(t);
  Walk(s);
  utf8_strcmp(t, s);
  utf8_stricmp(t, s);
  utf8_strncmp(t, s, control & 15);
  utf8_strstr(t, s);
  utf8_strrchr(t, utf8_get_char(reinterpret_cast<const unsigned char*>(s)), '/');
  char* ascii = UTF8ToASCII(t);
  MemoryManager::Free(ascii);
  // Decoding and encoding again: at most three bytes a character, so three times the characters suffice.
  const size_t room = 3 * static_cast<size_t>(utf8_strlen(t)) + 1;
  ExactBytes copy(std::vector<uint8_t>(room, 0));
  char* out = reinterpret_cast<char*>(copy.data());
  for (const char* p = t; *p != '\0';) utf8_add_char(&out, utf8_extract_char(&p));
  if (out >= reinterpret_cast<char*>(copy.data()) + room) std::abort();

  const double at = (control >> 4) - 2;  // -2 to 13: positions before, at and past the ends
  const double count = (control & 15) - 2;
  Call("string_length", {MakeString(t)});
  Call("string_char_at", {MakeString(t), MakeReal(at)});
  Call("string_ord_at", {MakeString(t), MakeReal(at)});
  Call("string_copy", {MakeString(t), MakeReal(at), MakeReal(count)});
  Call("string_delete", {MakeString(t), MakeReal(at), MakeReal(count)});
  Call("string_insert", {MakeString(s), MakeString(t), MakeReal(at)});
  Call("string_pos", {MakeString(s), MakeString(t)});
  Call("string_count", {MakeString(s), MakeString(t)});
  Call("string_replace", {MakeString(t), MakeString(s), MakeString("x")});
  Call("string_replace_all", {MakeString(t), MakeString(s), MakeString("\xe2\x82\xac")});
  Call("string_upper", {MakeString(t)});
  Call("string_lower", {MakeString(t)});
  Call("string_letters", {MakeString(t)});
  Call("string_digits", {MakeString(t)});
  Call("string_lettersdigits", {MakeString(t)});
  Call("string_hash_to_newline", {MakeString(t)});
  Call("string_byte_at", {MakeString(t), MakeReal(at)});
  g_fSuppressErrors = false;
  Code_Error_Occured = false;
  return 0;
}
