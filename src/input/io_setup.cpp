/*
 * Reads the input options of the game's ini: the virtual keys first, then the click-on-tap
 * setting.
 */
#include "input/io_setup.h"

#include "data/ini_file.h"
#include "input/virtual_keys.h"

int32_t g_ClickOnTap = 1;

void IO_Setup(IniFile* ini) {
  VirtualKeys_ReadIni(ini);
  IO_SetupM(ini);
}

void IO_SetupM(IniFile* ini) {
  if (ini == nullptr) return;
  g_ClickOnTap = ini->ReadInt("IPAD_OPTIONS", "CLICK_ON_TAP", 0);
}
