#pragma once
// Input options of the game's ini file (read when the game file is chosen).
#include <cstdint>

class IniFile;

// The click-on-tap setting: 1 until the ini is read; nothing on this host consults it.
extern int32_t g_ClickOnTap;

// Reads the input options: the virtual keys, then IO_SetupM.
void IO_Setup(IniFile* ini);
// g_ClickOnTap = "CLICK_ON_TAP" of section "IPAD_OPTIONS", 0 when absent.
void IO_SetupM(IniFile* ini);
