#include "input/virtual_keys.h"

SVirtualKeyDef g_pVirtualKeys[VIRTUAL_KEY_TABLE_SIZE] = {};
int g_NumSoftwareKeys = VIRTUAL_KEY_TABLE_SIZE;

SVirtualKeyDef* AllocateVirtualKey() {
  for (int i = 0; i < g_NumSoftwareKeys; ++i) {
    SVirtualKeyDef& key = g_pVirtualKeys[i];
    if ((key.flags & VIRTUAL_KEY_IN_USE) == 0) {
      key.index = i;
      return &key;
    }
  }
  return nullptr;
}

void FreeVirtualKey(int index) {
  if (index < 0 || index >= g_NumSoftwareKeys) return;
  g_pVirtualKeys[index].flags = 0;
}

void DeleteAllVirtualKeys() {
  for (int i = 0; i < g_NumSoftwareKeys; ++i) FreeVirtualKey(i);
}
