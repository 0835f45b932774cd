#include "input/virtual_keys_save.h"

#include <initializer_list>

#include "core/float_to_int.h"
#include "data/buffer_values.h"

void VirtualKeys_Serialise(IBuffer* b) {
  BufferWriteS32(b, VIRTUAL_KEYS_SAVE_VERSION);
  BufferWriteS32(b, g_NumSoftwareKeys);
  for (int i = 0; i < g_NumSoftwareKeys; ++i) {
    const SVirtualKeyDef& k = g_pVirtualKeys[i];
    BufferWriteS16(b, static_cast<int16_t>(k.flags));
    BufferWriteS16(b, static_cast<int16_t>(k.index));
    for (int32_t v : {k.x, k.y, k.right, k.bottom, k.width, k.height}) BufferWriteS32(b, v);
    // Whole numbers in the file; a coordinate beyond the 32-bit range (a read one rounds up to 2^31 as a
    // float) is written as the truncation's out-of-range value, not converted with undefined behaviour.
    BufferWriteS32(b, DoubleToInt32(k.u));
    BufferWriteS32(b, DoubleToInt32(k.v));
    BufferWriteS32(b, k.keycode);
    BufferWriteS32(b, k.mouseButton);
  }
}

bool VirtualKeys_Read(IBuffer* b, VirtualKeysSaved* out) {
  BufferValueCheck check;
  if (BufferReadS32(b) != VIRTUAL_KEYS_SAVE_VERSION || !check.Ok()) return false;
  out->count = BufferReadS32(b);
  // The table has a fixed number of entries: a count beyond it cannot be held.
  if (out->count > VIRTUAL_KEY_TABLE_SIZE || !BufferCountFits(b, out->count, 44)) return false;
  for (int i = 0; i < out->count; ++i) {
    SVirtualKeyDef& k = out->keys[i];
    k.flags = static_cast<uint16_t>(BufferReadS16(b));
    k.index = BufferReadS16(b);
    for (int32_t* v : {&k.x, &k.y, &k.right, &k.bottom, &k.width, &k.height}) *v = BufferReadS32(b);
    k.u = static_cast<float>(BufferReadS32(b));
    k.v = static_cast<float>(BufferReadS32(b));
    k.keycode = BufferReadS32(b);
    k.mouseButton = BufferReadS32(b);
  }
  return check.Ok();
}

void VirtualKeys_Apply(const VirtualKeysSaved& saved) {
  g_NumSoftwareKeys = saved.count;
  for (int i = 0; i < VIRTUAL_KEY_TABLE_SIZE; ++i) g_pVirtualKeys[i] = i < saved.count ? saved.keys[i] : SVirtualKeyDef{};
}

bool VirtualKeys_DeSerialise(IBuffer* b) {
  VirtualKeysSaved saved;
  if (!VirtualKeys_Read(b, &saved)) return false;
  VirtualKeys_Apply(saved);
  return true;
}
