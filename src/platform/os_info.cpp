/*
 * Builds the os_get_info map while holding the data-structure lock. The three OpenGL strings are
 * read only when a context is current, and the device identifier is fetched from the host and then
 * freed.
 */
#include "platform/os_info.h"

#include <cstring>
#include <string>

#include "core/memory_manager.h"
#include "data/ds_mutex.h"
#include "data/ds_native.h"
#include "gfx/gl_info.h"
#include "platform/host_providers.h"

namespace {
void AddCut(int map, char const* key, char const* text) {
  // strnlen stops at OS_INFO_TEXT_MAX, so a longer text is stored as its first 2047 characters;
  // the temporary string supplies the terminator.
  dsMapAddString(map, key, std::string(text, strnlen(text, OS_INFO_TEXT_MAX)).c_str());
}
}  // namespace

int Os_Get_Info() {
  DS_AutoMutex lock;
  int const map = dsMapCreate();
  bool const gl = GL_HasCurrentContext();
  AddCut(map, "gl_vendor_string", gl ? GL_VendorString() : "");
  AddCut(map, "gl_renderer_string", gl ? GL_RendererString() : "");
  AddCut(map, "gl_version_string", gl ? GL_VersionString() : "");
  char* udid = Wexo_DeviceId();
  // The host's placeholder text counts as no identifier, so "udid" is left out of the map.
  if (udid != nullptr && std::strcmp(udid, "NOT YET SUPPORTED") != 0) AddCut(map, "udid", udid);
  MemoryManager::Free(udid);
  return map;
}
