#pragma once
// The host's raw input feed: what the window's keyboard and mouse handlers (src/host) write between steps and
// the per-step latch (IO_UpdateM) copies into the input state. Key arrays are indexed by engine key code
// (after the key map); positions are drawable pixels with the origin at the top-left of the view.
#include <cstdint>

#include "input/io_state.h"

extern uint8_t g_mac_keysDown[IO_KEY_CODES];      // 1 while key k is held
extern uint8_t g_mac_keysDownEdge[IO_KEY_CODES];  // key k went down while it was up (cleared by the latch)
extern uint8_t g_mac_keysUpEdge[IO_KEY_CODES];    // key k was released (cleared by the latch)
extern int32_t g_mac_curkey;   // the last key pressed; 0 once that key is released
extern int32_t g_mac_lastkey;  // the last key pressed; kept after its release
extern int32_t g_mac_lastchar;  // the last typed character (32..255), else 0
extern uint16_t g_mac_IO_String[IO_INPUT_STRING_UNITS];  // the typed text, zero-terminated
extern int32_t g_IO_String_Curr;                          // units in the typed text
extern int32_t g_MouseX;
extern int32_t g_MouseY;
constexpr int32_t IO_MOUSE_BIT_LEFT = 1;
constexpr int32_t IO_MOUSE_BIT_RIGHT = 2;
constexpr int32_t IO_MOUSE_BIT_MIDDLE = 4;
extern int32_t g_DoMouseButton;  // the bits of the buttons held (bit b - 1 for button b)
// The bits of the buttons that went down / up since the last latch (cleared by it), so a click that starts and
// ends between two steps still reads pressed and released.
extern int32_t g_MouseButtonDownEdge;
extern int32_t g_MouseButtonUpEdge;
extern int32_t g_MouseButtonLast;  // the button (1..3) that last went down, 0 for none yet
extern bool g_MouseWheelUp;      // the wheel turned up / down since the last latch
extern bool g_MouseWheelDown;
// The latch's own copy of the button bits it saw at the previous step.
extern int32_t g_DoMouseButton_Last;

// Input event records: flags (bit 31: new, not yet consumed), x and y in drawable pixels. The host writes
// record 0 once per frame from the mouse; the virtual keys consume the records.
struct SInputEvent {
  int32_t flags;
  int32_t x;
  int32_t y;
};
constexpr int IO_INPUT_EVENTS = 128;
constexpr int32_t IO_INPUT_EVENT_NEW = static_cast<int32_t>(0x80000000u);
extern SInputEvent g_InputEvents[IO_INPUT_EVENTS];

// A key going down: current and last key = k; a down edge when k was up; held. Codes outside 0..255 are
// ignored (a key map entry may name any number). Returns whether k was up before.
bool IO_Feed_KeyPress(int32_t k);
// A key going up: an up edge only when k was held (`edgeAlways` gives one in any case, as the key-up of the
// host's keyboard does); not held; the current key cleared when it is k (unless `keepCurrent`).
void IO_Feed_KeyRelease(int32_t k, bool edgeAlways, bool keepCurrent = false);

// The text rules for one typed UTF-16 unit: control characters and units above 255 only zero the last
// character; at 1,023 units the text restarts with its last unit; 127 deletes the last unit of the text (an
// empty text stays empty); everything else is appended.
void appendToIOString(uint16_t c);
// A button going down or up: `bit` is its IO_MOUSE_BIT_ value. Sets or clears the held bit and records the edge
// (and, going down, the last button).
void IO_Feed_MouseButton(int32_t bit, bool down);

// Empties the feed's typed text (count 0, terminated).
void IO_Feed_String_Clear();

// Zeroes the held keys and both edge arrays.
void clearKeys();
// Releases one key: an up edge when it was held, not held, the current key cleared when it is k.
void clearkey(int32_t k);
// The keyboard press and release built-ins: the code goes through the key map only; no text is typed. Up
// always gives an up edge and leaves the current key alone.
void FakeKeyDown(int32_t code);
void FakeKeyUp(int32_t code);

// Empties the feed (keys, text, pointer, buttons, wheel, the latch's button bits and the event records).
void IO_Feed_Reset();
