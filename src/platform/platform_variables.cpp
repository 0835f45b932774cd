/*
 * Registers the read-only OS and browser variables. Each getter ignores the instance and the array
 * index and writes one number; os_version packs the kernel release text from uname into a single
 * integer.
 */
#include "platform/platform_variables.h"

#include <sys/utsname.h>

#include <cstdlib>

#include "core/builtin_variable_value.h"
#include "core/variable_builtin.h"
#include "platform/platform_state.h"
#include "platform/window_size.h"

namespace {
constexpr int kDeviceDesktop = -1;
constexpr int kBrowserNotABrowser = -1;

MX_GETVAR(GET_Wexo_GetPlatform) {
  (void)self, (void)arrayIndex;
  return ResultReal(out, Wexo_GetPlatform_DoWork());
}
MX_GETVAR(GET_Wexo_GetDevice) {
  (void)self, (void)arrayIndex;
  return ResultReal(out, kDeviceDesktop);
}
MX_GETVAR(GET_Wexo_GetOSVersion) {
  (void)self, (void)arrayIndex;
  struct utsname name {};
  // When uname fails, os_version reads 0.
  return ResultReal(out, uname(&name) == 0 ? OSVersionFromRelease(name.release) : 0);
}
MX_GETVAR(GET_Wexo_GetOSBrowser) {
  (void)self, (void)arrayIndex;
  return ResultReal(out, kBrowserNotABrowser);
}
MX_GETVAR(GET_Wexo_GetBrowserWidth) {
  (void)self, (void)arrayIndex;
  return ResultReal(out, GetBrowserWidthM());
}
MX_GETVAR(GET_Wexo_GetBrowserHeight) {
  (void)self, (void)arrayIndex;
  return ResultReal(out, GetBrowserHeightM());
}

// The next decimal part of the release text, advancing past it and one following '.'.
uint32_t NextPart(char const** text) {
  char* end = nullptr;
  unsigned long part = std::strtoul(*text, &end, 10);
  // With no digits at the cursor it returns 0 and leaves the cursor in place, so every later part
  // is also 0.
  if (end == *text) return 0;
  *text = *end == '.' ? end + 1 : end;
  return static_cast<uint32_t>(part);
}
}  // namespace

int32_t OSVersionFromRelease(char const* release) {
  if (release == nullptr) return 0;
  char const* text = release;
  uint32_t major = NextPart(&text);
  uint32_t minor = NextPart(&text);
  uint32_t patch = NextPart(&text);
  // Example: "6.8.12-generic" gives (6<<24) | (8<<12) | 12 = 100663296 + 32768 + 12 = 100696076.
  // Minor and patch values above 4095 keep only their low 12 bits.
  return static_cast<int32_t>((major << 24) | ((minor & 0xFFFu) << 12) | (patch & 0xFFFu));
}

void InitWexoBuiltInVariables() {
  Variable_BuiltIn_Add("os_type", GET_Wexo_GetPlatform, nullptr, false);
  Variable_BuiltIn_Add("os_device", GET_Wexo_GetDevice, nullptr, false);
  Variable_BuiltIn_Add("os_version", GET_Wexo_GetOSVersion, nullptr, false);
  Variable_BuiltIn_Add("os_browser", GET_Wexo_GetOSBrowser, nullptr, false);
  Variable_BuiltIn_Add("browser_width", GET_Wexo_GetBrowserWidth, nullptr, false);
  Variable_BuiltIn_Add("browser_height", GET_Wexo_GetBrowserHeight, nullptr, false);
}
