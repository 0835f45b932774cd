#pragma once
// On-screen virtual keys: rectangles of the GUI layer that act as a key or a mouse button of device 0 while
// they are touched. The table has a fixed number of entries; an entry is taken by AllocateVirtualKey and
// given back by FreeVirtualKey. The table exists from the start (so the options ini can fill it before
// IO_Init); IO_Quit takes it away (no entries) and IO_Init makes it again when it is gone.
#include <bitset>
#include <cstdint>
#include <string>

class IniFile;

// Entry flags.
constexpr uint32_t VIRTUAL_KEY_IN_USE = 1;
constexpr uint32_t VIRTUAL_KEY_SHOWN = 2;

struct SVirtualKeyDef {
  uint32_t flags;  // VIRTUAL_KEY_IN_USE, VIRTUAL_KEY_SHOWN
  int32_t index;   // the entry's own position in the table
  int32_t x;       // top-left corner in GUI coordinates
  int32_t y;
  int32_t right;  // x + width, y + height: exclusive edges
  int32_t bottom;
  int32_t width;
  int32_t height;
  float u;  // texture coordinates, kept and saved only
  float v;
  int32_t keycode;      // the key it acts as; 0 for none
  int32_t mouseButton;  // with no key: button 1..3 of device 0 it acts as (other values act as nothing)
};

constexpr int VIRTUAL_KEY_TABLE_SIZE = 128;

extern SVirtualKeyDef g_pVirtualKeys[VIRTUAL_KEY_TABLE_SIZE];
// The number of usable entries: the whole table, or 0 while it is taken away.
extern int g_NumSoftwareKeys;
// The entries touched at the previous step, one bit per entry.
extern std::bitset<VIRTUAL_KEY_TABLE_SIZE> g_LastVirtualKeys;
// The texture name of the options ini; nothing draws with it.
extern std::string g_VirtualKeyTexture;

// The first entry not in use (its index set), or null when all are in use. The entry is not marked: the
// caller fills it and sets its flags.
SVirtualKeyDef* AllocateVirtualKey();
// Clears the flags of the entry at `index`; an index outside the table is ignored.
void FreeVirtualKey(int index);
// Frees every entry (at room end).
void DeleteAllVirtualKeys();

// A fresh table: every entry free with its index set, nothing touched, no texture name.
void VirtualKeys_Create();
// Takes the table away: no entries, nothing touched, no texture name.
void VirtualKeys_Free();

// The key a text of the options ini names: "VK_..." the built-in constant of that name (looked up ignoring
// case; 0 when there is none), "MB_..." 0, anything else the code of its first byte (0 for an empty text or
// white space). The character is taken as it is: "a" is 97. Constant values are truncated and cut to 8 bits.
int ValueToKey(const char* text);
// The mouse button a text names: "MB_..." the built-in constant of that name, truncated and cut to 8 bits
// (0 when there is none); anything else 0.
int ValueToButton(const char* text);

// Reads the keys of the options ini: "NUM_BUTTONS" and "TEXTURE" of "IO_VIRTUAL_BUTTONS", then for each
// button i section "IO_BUTTON_<i>" into the first free entry (skipped when none is left), in use, not shown.
void VirtualKeys_ReadIni(IniFile* ini);
