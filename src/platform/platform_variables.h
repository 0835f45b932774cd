#pragma once
// The read-only built-in variables of the operating system and the browser.
#include <cstdint>

// Registers os_type, os_device, os_version, os_browser, browser_width and browser_height (getters only).
void InitWexoBuiltInVariables();

// os_version: (major << 24) | ((minor & 0xFFF) << 12) | (patch & 0xFFF) of a "major.minor.patch..." kernel
// release text; missing or unreadable parts count as 0.
int32_t OSVersionFromRelease(char const* release);
