#pragma once
// The map of os_get_info: the current OpenGL context's vendor, renderer and version strings
// ("gl_vendor_string", "gl_renderer_string", "gl_version_string"; empty without a context) and the device
// identifier ("udid", left out when the host gives none). Every text is cut to OS_INFO_TEXT_MAX characters.
// Returns the index of a new ds_map, which the caller owns.
constexpr int OS_INFO_TEXT_MAX = 2047;

int Os_Get_Info();
