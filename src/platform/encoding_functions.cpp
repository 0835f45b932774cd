/*
 * Base64 and digest built-ins over one text argument. The Base64 pair sizes a scratch buffer from
 * the input length and lets base64_encode or base64_decode fill it. It then copies the buffer into
 * the result string and frees it. An allocation refusal answers the empty string. The digest
 * built-ins hand the argument to DigestUnicode, DigestUtf8 or DigestFile with the chosen
 * DigestKind and return the text produced.
 */
#include "platform/encoding_functions.h"

#include <cstring>

#include "code/builtin_args.h"
#include "core/memory_manager.h"
#include "data/base64.h"
#include "platform/registration.h"
#include "platform/text_digest.h"

namespace {
// The text argument; an argument that was no string (its error already reported) counts as empty.
char const* TextArg(int argc, RValue* args) {
  char const* text = ArgString(argc, args, 0);
  return text != nullptr ? text : "";
}
}  // namespace

MX_BUILTIN(F_Wexo_Base64Encode) {
  char const* text = TextArg(argc, args);
  size_t const length = std::strlen(text);
  // floor(4n / 3) + 4 bytes hold the padded form and its terminator.
  char* encoded = static_cast<char*>(MemoryManager::Alloc(4 * length / 3 + 4, MX_TAG, true));
  if (encoded == nullptr) {  // refused (reported): the empty text
    QJCreateString(&result, "");
    return;
  }
  // For a 5-byte text the buffer is 4*5/3 + 4 = 10 bytes. That is room for the 8 padded characters
  // and a terminator.
  base64_encode(reinterpret_cast<unsigned char const*>(text), static_cast<int>(length), encoded);
  QJCreateString(&result, encoded);
  MemoryManager::Free(encoded);
}

MX_BUILTIN(F_Wexo_Base64Decode) {
  char const* text = TextArg(argc, args);
  // Each 4 input characters decode to at most 3 bytes. For 8 characters the capacity is 3*8/4 + 4
  // = 10, room for the 6 decoded bytes with spare bytes after them.
  size_t const capacity = 3 * std::strlen(text) / 4 + 4;
  unsigned char* decoded = static_cast<unsigned char*>(MemoryManager::Alloc(capacity, MX_TAG, true));
  if (decoded == nullptr) {  // refused (reported): the empty text
    QJCreateString(&result, "");
    return;
  }
  base64_decode(text, static_cast<int>(capacity), decoded, true);
  QJCreateString(&result, reinterpret_cast<char const*>(decoded));
  MemoryManager::Free(decoded);
}

namespace {
// The digest arrives as a std::string, and its c_str is handed to QJCreateString to build the
// script string.
void SetText(RValue& result, std::string const& text) { QJCreateString(&result, text.c_str()); }
}  // namespace

MX_BUILTIN(F_Wexo_MD5Unicode) { SetText(result, DigestUnicode(DigestKind::MD5, ArgString(argc, args, 0))); }
MX_BUILTIN(F_Wexo_MD5Utf8) { SetText(result, DigestUtf8(DigestKind::MD5, ArgString(argc, args, 0))); }
MX_BUILTIN(F_Wexo_MD5File) { SetText(result, DigestFile(DigestKind::MD5, ArgString(argc, args, 0))); }
MX_BUILTIN(F_Wexo_SHA1Unicode) { SetText(result, DigestUnicode(DigestKind::SHA1, ArgString(argc, args, 0))); }
MX_BUILTIN(F_Wexo_SHA1Utf8) { SetText(result, DigestUtf8(DigestKind::SHA1, ArgString(argc, args, 0))); }
MX_BUILTIN(F_Wexo_SHA1File) { SetText(result, DigestFile(DigestKind::SHA1, ArgString(argc, args, 0))); }

namespace {
BuiltinRegistration const kEncodingFunctions[] = {
    {"base64_encode", F_Wexo_Base64Encode, 1, false},
    {"base64_decode", F_Wexo_Base64Decode, 1, false},
    {"md5_string_unicode", F_Wexo_MD5Unicode, 1, false},
    {"md5_string_utf8", F_Wexo_MD5Utf8, 1, false},
    {"md5_file", F_Wexo_MD5File, 1, false},
    {"sha1_string_unicode", F_Wexo_SHA1Unicode, 1, false},
    {"sha1_string_utf8", F_Wexo_SHA1Utf8, 1, false},
    {"sha1_file", F_Wexo_SHA1File, 1, false},
};
}  // namespace

void Wexo_RegisterEncodingFunctions() { Wexo_AddRows(kEncodingFunctions); }
