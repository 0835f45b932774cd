/*
 * Keeps the fixed table of on-screen keys and fills it from the options ini. Each call of
 * ProcessVirtualKeys turns new touch events into key and button flags. Each new event is converted
 * to GUI coordinates and marks every in-use entry whose rectangle holds it. Comparing those marks
 * with g_LastVirtualKeys gives pressed, held or released, which are or-ed into the latched arrays
 * of io_state. Events are consumed by clearing their flags, and the marks are kept for the next
 * call.
 */
#include "input/virtual_keys.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "code/constant.h"
#include "core/argument_getters.h"
#include "data/ini_file.h"
#include "input/input_lifecycle.h"
#include "input/io_feed.h"
#include "input/io_state.h"
#include "platform/device_input_functions.h"

SVirtualKeyDef g_pVirtualKeys[VIRTUAL_KEY_TABLE_SIZE] = {};
// Starts at the whole table, so allocation works before VirtualKeys_Create runs.
int g_NumSoftwareKeys = VIRTUAL_KEY_TABLE_SIZE;
std::bitset<VIRTUAL_KEY_TABLE_SIZE> g_LastVirtualKeys;
std::string g_VirtualKeyTexture;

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

void VirtualKeys_Create() {
  for (int i = 0; i < VIRTUAL_KEY_TABLE_SIZE; ++i) {
    g_pVirtualKeys[i] = SVirtualKeyDef{};
    g_pVirtualKeys[i].index = i;
  }
  g_NumSoftwareKeys = VIRTUAL_KEY_TABLE_SIZE;
  g_LastVirtualKeys.reset();
  g_VirtualKeyTexture.clear();
}

void VirtualKeys_Free() {
  // With g_NumSoftwareKeys at 0, every loop over the table visits no entries until
  // VirtualKeys_Create restores it.
  for (SVirtualKeyDef& key : g_pVirtualKeys) key = SVirtualKeyDef{};
  g_NumSoftwareKeys = 0;
  g_LastVirtualKeys.reset();
  g_VirtualKeyTexture.clear();
}

namespace {

bool StartsWith(const char* text, const char* prefix) {
  // Compares only the prefix's length, with case, so "VK_A" matches but "vk_a" does not.
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The built-in constant named `text` (ignoring case), truncated and cut to its low 8 bits; 0 when there is
// no such constant or its value is not a number an integer can hold.
int ConstantCode(const char* text) {
  RValue* value = Code_Constant_Find_IgnoreCase(text);
  if (value == nullptr) return 0;
  const int kind = value->kind & MASK_KIND_RVALUE;
  if (kind != VALUE_REAL && kind != VALUE_INT32 && kind != VALUE_INT64 && kind != VALUE_BOOL) return 0;
  const double v = std::trunc(QJGetReal(value, 0));
  // Checked before the cast so the conversion stays defined, and NaN fails both comparisons and
  // gives 0. Example: 300.7 truncates to 300, and 300 & 0xFF is 44, while -1 gives 255.
  if (!(v > -2147483649.0 && v < 2147483648.0)) return 0;
  return static_cast<int>(static_cast<int64_t>(v) & 0xFF);
}

int32_t SaturatedSum(int32_t a, int32_t b) {
  // Example: x 2,147,483,600 plus width 100 is 2,147,483,700 in 64 bits, which is clamped to
  // 2,147,483,647.
  const int64_t sum = int64_t{a} + b;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

// Section "IO_BUTTON_<i>" into one entry.
void ReadButton(IniFile* ini, int i, SVirtualKeyDef& key) {
  char section[32];
  std::snprintf(section, sizeof section, "IO_BUTTON_%d", i);
  key.x = ini->ReadInt(section, "X", 0);
  key.y = ini->ReadInt(section, "Y", 0);
  key.width = ini->ReadInt(section, "W", 0);
  key.height = ini->ReadInt(section, "H", 0);
  key.u = static_cast<float>(ini->ReadInt(section, "U", 0));
  key.v = static_cast<float>(ini->ReadInt(section, "V", 0));
  // The exclusive edges, held at the integer range for positions and sizes near its ends.
  key.right = SaturatedSum(key.x, key.width);
  key.bottom = SaturatedSum(key.y, key.height);
  const char* keyText = ini->ReadString(section, "KEY", nullptr);
  key.keycode = keyText != nullptr ? ValueToKey(keyText) : 0;
  const char* buttonText = ini->ReadString(section, "BUTTON", nullptr);
  key.mouseButton = buttonText != nullptr ? ValueToButton(buttonText) : 0;
  key.flags = VIRTUAL_KEY_IN_USE;
}

// Or-s one entry's touch into the flags of a key or button: pressed in the step the touch starts, held
// while it stays, released in the first step without it.
void Apply(uint8_t* held, uint8_t* pressed, uint8_t* released, int slot, bool now, bool changed) {
  // Only one of the three is set per call: a touch that starts sets pressed (not held), a
  // continuing touch sets held, and a touch that ends sets released. Or-ing keeps any flags the
  // latch already set.
  pressed[slot] |= static_cast<uint8_t>(now && changed);
  held[slot] |= static_cast<uint8_t>(now && !changed);
  released[slot] |= static_cast<uint8_t>(changed && !now);
}

}  // namespace

int ValueToKey(const char* text) {
  if (text == nullptr) return 0;
  if (StartsWith(text, "VK_")) return ConstantCode(text);
  if (StartsWith(text, "MB_")) return 0;
  const auto first = static_cast<unsigned char>(text[0]);
  if (first == 0 || std::isspace(first) != 0) return 0;
  return first;
}

int ValueToButton(const char* text) {
  if (text == nullptr || !StartsWith(text, "MB_")) return 0;
  return ConstantCode(text);
}

void VirtualKeys_ReadIni(IniFile* ini) {
  if (ini == nullptr) return;
  const int count = ini->ReadInt("IO_VIRTUAL_BUTTONS", "NUM_BUTTONS", 0);
  if (const char* texture = ini->ReadString("IO_VIRTUAL_BUTTONS", "TEXTURE", nullptr)) {
    g_VirtualKeyTexture = texture;
  }
  for (int i = 0; i < count; ++i) {
    SVirtualKeyDef* key = AllocateVirtualKey();
    if (key == nullptr) break;  // the table is full: a count of any size ends here
    ReadButton(ini, i, *key);
  }
}

void ProcessVirtualKeys() {
  std::bitset<VIRTUAL_KEY_TABLE_SIZE> touched;
  for (SInputEvent& record : g_InputEvents) {
    if ((record.flags & IO_INPUT_EVENT_NEW) == 0) continue;
    float guiX = 0.0f;
    float guiY = 0.0f;
    ConvertRawToGUI(static_cast<float>(record.x), static_cast<float>(record.y), guiX, guiY);
    // Toward zero, as an integer conversion does; a point beyond the integers touches nothing.
    const double gx = std::trunc(guiX);
    const double gy = std::trunc(guiY);
    for (int k = 0; k < g_NumSoftwareKeys; ++k) {
      const SVirtualKeyDef& key = g_pVirtualKeys[k];
      // Right and bottom are exclusive: a key at x 10 with width 20 holds gx 10..29.
      if ((key.flags & VIRTUAL_KEY_IN_USE) != 0 && key.x <= gx && gx < key.right && key.y <= gy &&
          gy < key.bottom) {
        touched.set(static_cast<size_t>(k));
      }
    }
    // Clearing the flags consumes the event, so the next call does not test it again.
    record.flags = 0;
  }
  // A set bit means the entry's touch differs from the previous call, because it either started or
  // ended.
  const std::bitset<VIRTUAL_KEY_TABLE_SIZE> changes = touched ^ g_LastVirtualKeys;
  for (int k = 0; k < g_NumSoftwareKeys; ++k) {
    const SVirtualKeyDef& key = g_pVirtualKeys[k];
    if ((key.flags & VIRTUAL_KEY_IN_USE) == 0) continue;
    const bool now = touched.test(static_cast<size_t>(k));
    const bool changed = changes.test(static_cast<size_t>(k));
    if (key.keycode != 0) {
      // A nonzero key code outside 1..255 acts as nothing and never falls through to the mouse
      // button.
      if (key.keycode > 0 && key.keycode < IO_KEY_CODES) {
        Apply(_IO_KeyDown, _IO_KeyPressed, _IO_KeyReleased, key.keycode, now, changed);
      }
    } else if (key.mouseButton >= 1 && key.mouseButton <= IO_MOUSE_BUTTONS) {
      // mouseButton - 1 is the slot of that button on device 0.
      Apply(_IO_ButtonDown, _IO_ButtonPressed, _IO_ButtonReleased, key.mouseButton - 1, now, changed);
    }
  }
  // Saved so the next call can tell a continuing touch from a new one.
  g_LastVirtualKeys = touched;
}
