#pragma once
// The virtual-key block of a saved game: the block version (852), the slot count, then every slot, free
// ones included. Reading is split from applying so that a caller can read a whole saved state before it
// changes anything.
#include "input/virtual_keys.h"

class IBuffer;

constexpr int VIRTUAL_KEYS_SAVE_VERSION = 852;
static_assert(VIRTUAL_KEYS_SAVE_VERSION == 852);

struct VirtualKeysSaved {
  int count = 0;
  SVirtualKeyDef keys[VIRTUAL_KEY_TABLE_SIZE] = {};
};

void VirtualKeys_Serialise(IBuffer* buffer);
// Reads the block into `out`; false (out unusable) for another version, a count outside the table or a
// block cut short.
bool VirtualKeys_Read(IBuffer* buffer, VirtualKeysSaved* out);
// Makes the read slots the table's.
void VirtualKeys_Apply(const VirtualKeysSaved& saved);
// Read and apply: false changes nothing.
bool VirtualKeys_DeSerialise(IBuffer* buffer);
