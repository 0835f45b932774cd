#include "data/secure_map.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "code/builtin_result.h"
#include "core/argument_getters.h"
#include "core/memory_manager.h"
#include "core/sha1.h"
#include "data/base64.h"
#include "data/buffer_table.h"
#include "data/json_decode.h"
#include "data/json_encode.h"
#include "data/load_save.h"
#include "core/device_id.h"

namespace {

void Digest(SHA1Context* ctx, const char* text) {
  SHA1Reset(ctx);
  // The terminating 0 byte is part of the hashed text.
  SHA1Input(ctx, reinterpret_cast<const unsigned char*>(text), static_cast<unsigned>(std::strlen(text) + 1));
  SHA1Result(ctx);
}

}  // namespace

char* EncryptUDID() {
  char* id = nullptr;
  QJUDID(&id);
  const size_t length = id != nullptr ? std::strlen(id) : 0;
  if (length == 0) {
    MemoryManager::Free(id);
    return nullptr;
  }
  // Bytes are taken unsigned, so the position n and the code k stay in range for every identifier.
  const auto* bytes = reinterpret_cast<const unsigned char*>(id);
  const size_t n = bytes[2 % length] % length;
  const unsigned k = bytes[n] ^ ((n & 1) != 0 ? SECURE_MASK_ODD : SECURE_MASK_EVEN);
  char code[8];
  std::snprintf(code, sizeof code, "%03u", k);

  auto* s = static_cast<char*>(MemoryManager::Alloc(length + sizeof code, MX_TAG, true));
  std::memcpy(s, id, n);
  std::memcpy(s + n, code, 3);
  std::memcpy(s + n + 3, id + n, length - n);
  SHA1Context h1;
  SHA1Context h2;
  Digest(&h1, s);
  Digest(&h2, code);
  MemoryManager::Free(s);
  MemoryManager::Free(id);

  auto* tag = static_cast<char*>(MemoryManager::Alloc(SECURE_TAG_LENGTH + 1, MX_TAG, true));
  for (int i = 0; i < 5; ++i) {
    std::snprintf(tag + 16 * i, 9, "%08x", h1.Message_Digest[i]);
    std::snprintf(tag + 16 * i + 8, 9, "%08x", h2.Message_Digest[i]);
  }
  return tag;
}

bool CheckEncryptedUDID(const char* text) {
  if (text == nullptr) return false;
  char* tag = EncryptUDID();
  if (tag == nullptr) return false;
  bool match = true;
  for (int i = 0; i < SECURE_TAG_LENGTH && match; i += 8) match = std::strncmp(text + i, tag + i, 8) == 0;
  MemoryManager::Free(tag);
  return match;
}

char* SecureMap_Text(int map, int* length) {
  *length = 0;
  char* tag = EncryptUDID();
  if (tag == nullptr) return nullptr;
  char* json = nullptr;
  if (!DSMapToJSON(map, &json)) {
    // Saving "{ }" in place of a map that could not be encoded would lose the old save.
    MemoryManager::Free(tag);
    return nullptr;
  }
  const char* text = json != nullptr ? json : "{ }";
  // The terminating 0 byte is encoded too. Sizes in 64 bits: the Base64 form of a text near 1.6 GiB and up
  // passes what one block can hold, and such a map is not saved at all.
  const auto input = static_cast<int64_t>(std::strlen(text)) + 1;
  const int64_t encoded = 4 * ((input + 2) / 3);
  const int64_t total = SECURE_TAG_LENGTH + encoded + 1;
  auto* out = total <= static_cast<int64_t>(kMemoryManagerLargestBlock)
                  ? static_cast<char*>(MemoryManager::Alloc(static_cast<size_t>(total), MX_TAG, true))
                  : nullptr;
  if (out == nullptr) {
    MemoryManager::Free(json);
    MemoryManager::Free(tag);
    return nullptr;
  }
  std::memcpy(out, tag, SECURE_TAG_LENGTH);
  base64_encode(reinterpret_cast<const unsigned char*>(text), static_cast<int>(input), out + SECURE_TAG_LENGTH);
  *length = SECURE_TAG_LENGTH + static_cast<int>(std::strlen(out + SECURE_TAG_LENGTH));
  MemoryManager::Free(json);
  MemoryManager::Free(tag);
  return out;
}

int SecureMap_Load(const char* bytes, int length) {
  if (bytes == nullptr || length < SECURE_TAG_LENGTH) return -1;
  char head[SECURE_TAG_LENGTH + 1] = {};
  std::memcpy(head, bytes, SECURE_TAG_LENGTH);
  if (!CheckEncryptedUDID(head)) return -1;
  const int rest = length - SECURE_TAG_LENGTH;
  auto* text = static_cast<char*>(MemoryManager::Alloc(static_cast<size_t>(rest) + 1, MX_TAG, true));
  if (text == nullptr) return -1;  // refused (reported)
  if (rest > 0) std::memcpy(text, bytes + SECURE_TAG_LENGTH, static_cast<size_t>(rest));
  // Base64 text of n characters holds at most 3n / 4 bytes (computed in 64 bits: n may be near 2^31).
  const int capacity = static_cast<int>((3 * static_cast<int64_t>(rest)) / 4 + 4);
  auto* json = static_cast<unsigned char*>(MemoryManager::Alloc(static_cast<size_t>(capacity), MX_TAG, true));
  if (json == nullptr) {  // refused (reported)
    MemoryManager::Free(text);
    return -1;
  }
  base64_decode(text, capacity, json, true);
  const int map = JSONToDSMap(reinterpret_cast<char*>(json), -1);
  MemoryManager::Free(json);
  MemoryManager::Free(text);
  return map;
}

MX_BUILTIN(F_DsMapSecureSave) {
  const int map = QJGetInt32(args, 0);
  const char* name = QJGetString(args, 1);
  Result_SetReal(result, 0);
  int length = 0;
  char* text = SecureMap_Text(map, &length);
  if (text == nullptr) return;
  LoadSave::WriteFile(name, text, length, nullptr);
  MemoryManager::Free(text);
}

MX_BUILTIN(F_DsMapSecureSaveBuffer) {
  const int map = QJGetInt32(args, 0);
  const int buffer = QJGetInt32(args, 1);
  int length = 0;
  char* text = SecureMap_Text(map, &length);
  if (text == nullptr) {
    Result_SetReal(result, -1);
    return;
  }
  RValue value;
  value.kind = VALUE_UNDEFINED;
  value.flags = 0;
  value.ptr = nullptr;
  QJSetString(&value, text);
  const int code = QJZSL_BUFFER_Write(buffer, eBuffer_Text, &value);
  FREE_RValue(&value);
  MemoryManager::Free(text);
  Result_SetReal(result, code);
}

MX_BUILTIN(F_DsMapSecureLoad) {
  const char* name = QJGetString(args, 0);
  Result_SetReal(result, -1);
  int length = 0;
  char* bytes = LoadSave::ReadSaveFile(name, &length);
  if (bytes == nullptr) return;
  Result_SetReal(result, SecureMap_Load(bytes, length));
  MemoryManager::Free(bytes);
}

MX_BUILTIN(F_DsMapSecureLoadBuffer) {
  const int handle = QJGetInt32(args, 0);
  Result_SetReal(result, -1);
  IBuffer* buffer = GetIBuffer(handle);
  if (buffer == nullptr || buffer->m_Size <= 0) return;
  // The secure text is read raw from the buffer's position; the read stops at the buffer's end.
  const int size = buffer->m_Size;
  auto* bytes = static_cast<char*>(MemoryManager::Alloc(static_cast<size_t>(size), MX_TAG, true));
  if (bytes == nullptr) {  // refused (reported): no map
    Result_SetReal(result, -1);
    return;
  }
  const int got = buffer->Read(bytes, 1, size);
  Result_SetReal(result, SecureMap_Load(bytes, got));
  MemoryManager::Free(bytes);
}
