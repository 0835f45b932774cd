#pragma once
// On-screen virtual keys: rectangles of the window that act as a key while touched. The table has a fixed
// number of entries; an entry is taken by AllocateVirtualKey and given back by FreeVirtualKey.
#include <cstdint>

// Entry flags.
constexpr uint32_t VIRTUAL_KEY_IN_USE = 1;
constexpr uint32_t VIRTUAL_KEY_SHOWN = 2;

struct SVirtualKeyDef {
  uint32_t flags;  // VIRTUAL_KEY_IN_USE, VIRTUAL_KEY_SHOWN
  int32_t index;   // the entry's own position in the table
  int32_t x;
  int32_t y;
  int32_t right;
  int32_t bottom;
  int32_t width;
  int32_t height;
  float u;
  float v;
  int32_t keycode;
  int32_t mouseButton;
};

constexpr int VIRTUAL_KEY_TABLE_SIZE = 128;

extern SVirtualKeyDef g_pVirtualKeys[VIRTUAL_KEY_TABLE_SIZE];
// The number of usable entries (the whole table).
extern int g_NumSoftwareKeys;

// The first entry not in use (its index set), or null when all are in use. The entry is not marked: the
// caller fills it and sets its flags.
SVirtualKeyDef* AllocateVirtualKey();
// Clears the flags of the entry at `index`; an index outside the table is ignored.
void FreeVirtualKey(int index);
// Frees every entry (at room end).
void DeleteAllVirtualKeys();
