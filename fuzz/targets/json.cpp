// JSON decoding into maps and lists (json_decode), and the secure map load behind a valid device tag.
#include <cstring>

#include "code/error.h"
#include "core/memory_manager.h"
#include "data/ds_handles.h"
#include "data/secure_map.h"
#include "fuzz_builtins.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartBuiltins();
  g_fSuppressErrors = true;
  FuzzInput input(data, size);
  const bool secure = input.Byte() & 1;
  const std::vector<uint8_t> rest = input.Rest();
  if (!secure) {
    const std::string text(rest.begin(), rest.end());
    FuzzCallNumber("json_decode", {MakeString(text.c_str())});
  } else if (char* tag = EncryptUDID()) {
    // The rest follows this device's tag, so the load gets past the tag check to the Base64 and JSON text.
    std::vector<uint8_t> secureText(tag, tag + SECURE_TAG_LENGTH);
    MemoryManager::Free(tag);
    secureText.insert(secureText.end(), rest.begin(), rest.end());
    ExactBytes exact(secureText);
    SecureMap_Load(reinterpret_cast<const char*>(exact.data()), static_cast<int>(exact.size()));
  }
  FreeAllDataStructures();
  g_fSuppressErrors = false;
  Code_Error_Occured = false;
  return 0;
}
