/*
 * Holds the host's keyboard, text and mouse input between steps; the per-step latch copies it and
 * clears the edges. Presses and releases set held bits and edges, typed units follow the text
 * rules, and button changes update the held, edge and last-button values.
 */
#include "input/io_feed.h"

#include <cstring>

uint8_t g_mac_keysDown[IO_KEY_CODES] = {};
uint8_t g_mac_keysDownEdge[IO_KEY_CODES] = {};
uint8_t g_mac_keysUpEdge[IO_KEY_CODES] = {};
int32_t g_mac_curkey = 0;
int32_t g_mac_lastkey = 0;
int32_t g_mac_lastchar = 0;
uint16_t g_mac_IO_String[IO_INPUT_STRING_UNITS] = {};
int32_t g_IO_String_Curr = 0;
int32_t g_MouseX = 0;
int32_t g_MouseY = 0;
int32_t g_DoMouseButton = 0;
bool g_MouseWheelUp = false;
bool g_MouseWheelDown = false;
int32_t g_DoMouseButton_Last = 0;
int32_t g_MouseButtonDownEdge = 0;
int32_t g_MouseButtonUpEdge = 0;
int32_t g_MouseButtonLast = 0;
SInputEvent g_InputEvents[IO_INPUT_EVENTS] = {};

namespace {
bool IsKeyCode(int32_t k) { return k >= 0 && k < IO_KEY_CODES; }

// The text restarts once it holds this many units.
constexpr int32_t kTextRestart = IO_INPUT_STRING_MAX - 1;
constexpr uint16_t kDeleteCharacter = 127;
}  // namespace

bool IO_Feed_KeyPress(int32_t k) {
  if (!IsKeyCode(k)) return false;
  g_mac_lastkey = g_mac_curkey = k;
  // The down edge is set only on an up-to-down change, so key repeat while held gives no second
  // press.
  const bool wasUp = g_mac_keysDown[k] == 0;
  if (wasUp) g_mac_keysDownEdge[k] = 1;
  g_mac_keysDown[k] = 1;
  return wasUp;
}

void IO_Feed_KeyRelease(int32_t k, bool edgeAlways, bool keepCurrent) {
  if (!IsKeyCode(k)) return;
  if (edgeAlways || g_mac_keysDown[k] != 0) g_mac_keysUpEdge[k] = 1;
  g_mac_keysDown[k] = 0;
  if (!keepCurrent && g_mac_curkey == k) g_mac_curkey = 0;
}

void appendToIOString(uint16_t c) {
  if (c < 32 || c > 255) {
    g_mac_lastchar = 0;
    return;
  }
  g_mac_lastchar = c;
  // Once full, the last unit moves to slot 0 and the count becomes 1, so the new unit follows it;
  // this check also runs before a delete.
  if (g_IO_String_Curr >= kTextRestart) {
    g_mac_IO_String[0] = g_mac_IO_String[g_IO_String_Curr - 1];
    g_IO_String_Curr = 1;
  }
  // 127 lies inside the accepted range, so it becomes the last character before it removes a unit.
  if (c == kDeleteCharacter) {
    if (g_IO_String_Curr > 0) --g_IO_String_Curr;
  } else {
    g_mac_IO_String[g_IO_String_Curr++] = c;
  }
  // Terminating after every unit keeps the text zero-terminated for the latch's copy.
  g_mac_IO_String[g_IO_String_Curr] = 0;
}

void IO_Feed_MouseButton(int32_t bit, bool down) {
  if (down) {
    g_DoMouseButton |= bit;
    g_MouseButtonDownEdge |= bit;
    // Only a single-bit value matches a button, so a combined mask leaves the last button
    // unchanged.
    for (int b = 0; b < IO_MOUSE_BUTTONS; ++b)
      if (bit == (1 << b)) g_MouseButtonLast = b + 1;
  } else {
    g_DoMouseButton &= ~bit;
    g_MouseButtonUpEdge |= bit;
  }
}

void IO_Feed_String_Clear() {
  g_IO_String_Curr = 0;
  g_mac_IO_String[0] = 0;
}

void clearKeys() {
  std::memset(g_mac_keysDown, 0, sizeof g_mac_keysDown);
  std::memset(g_mac_keysDownEdge, 0, sizeof g_mac_keysDownEdge);
  std::memset(g_mac_keysUpEdge, 0, sizeof g_mac_keysUpEdge);
}

void clearkey(int32_t k) { IO_Feed_KeyRelease(k, false); }

void FakeKeyDown(int32_t code) { IO_Feed_KeyPress(cIO_Keymap_Get(code)); }

void FakeKeyUp(int32_t code) { IO_Feed_KeyRelease(cIO_Keymap_Get(code), true, true); }

void IO_Feed_Reset() {
  clearKeys();
  g_mac_curkey = g_mac_lastkey = g_mac_lastchar = 0;
  std::memset(g_mac_IO_String, 0, sizeof g_mac_IO_String);
  g_IO_String_Curr = 0;
  g_MouseX = g_MouseY = 0;
  g_DoMouseButton = g_DoMouseButton_Last = 0;
  g_MouseButtonDownEdge = g_MouseButtonUpEdge = g_MouseButtonLast = 0;
  g_MouseWheelUp = g_MouseWheelDown = false;
  // Zeroing the records also clears their new bits, so no earlier record is consumed afterwards.
  std::memset(g_InputEvents, 0, sizeof g_InputEvents);
}
