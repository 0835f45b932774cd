#pragma once
// Base64 of texts and MD5 / SHA-1 digests of texts and files (platform/text_digest.h).
#include "code/function_table.h"

MX_BUILTIN(F_Wexo_Base64Encode);  // (text) -> its Base64 form
MX_BUILTIN(F_Wexo_Base64Decode);  // (text) -> the decoded bytes up to the first zero byte
MX_BUILTIN(F_Wexo_MD5Unicode);    // (text) -> 32 hex digits over its 16-bit units
MX_BUILTIN(F_Wexo_MD5Utf8);       // (text) -> 32 hex digits over its bytes
MX_BUILTIN(F_Wexo_MD5File);       // (name) -> 32 hex digits, or "" for a missing file
MX_BUILTIN(F_Wexo_SHA1Unicode);   // (text) -> 40 hex digits over its 16-bit units
MX_BUILTIN(F_Wexo_SHA1Utf8);      // (text) -> 40 hex digits over its bytes
MX_BUILTIN(F_Wexo_SHA1File);      // (name) -> 40 hex digits, or "" for a missing file

// base64_encode ... sha1_file.
void Wexo_RegisterEncodingFunctions();
