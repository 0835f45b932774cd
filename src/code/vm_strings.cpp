#include "code/vm_strings.h"

#include <cstring>

uint32_t* g_ppQJString = nullptr;
int32_t g_nQJString = 0;
uint8_t const* g_pQJStringImage = nullptr;
int64_t g_nQJStringImageSize = 0;
char const** g_ppDebugPatchStrings = nullptr;
int32_t g_nDebugPatchStrings = 0;

char const* VM_StringText(int32_t index) {
  if (g_ppQJString == nullptr || g_pQJStringImage == nullptr || index < 0 || index >= g_nQJString) return nullptr;
  // The table lies in the file image, where a chunk may start at any offset: read it bytewise.
  uint32_t offset;
  memcpy(&offset, reinterpret_cast<const uint8_t*>(g_ppQJString) + 4 * int64_t{index}, sizeof offset);
  const int64_t at = offset;
  if (at < 0 || at + 4 > g_nQJStringImageSize) return nullptr;
  uint32_t length;
  memcpy(&length, g_pQJStringImage + at, sizeof length);
  // The text and its terminator lie inside the image.
  if (static_cast<int64_t>(length) >= g_nQJStringImageSize - at - 4) return nullptr;
  char const* text = reinterpret_cast<char const*>(g_pQJStringImage + at + 4);
  return text[length] == '\0' ? text : nullptr;
}
