/*
 * Defines the latched key, character, text and mouse arrays and the functions that clear, read and
 * set them. Every key, device and button argument is range-checked before any array is indexed, so
 * bad values read as false or 0, or are dropped. The setters for the last key, last character and
 * typed text also write the host's copies (g_mac_lastkey, g_mac_lastchar, g_mac_IO_String),
 * keeping the two in step.
 */
#include "input/io_state.h"

#include <cstring>

#include "core/utf8.h"
#include "input/io_feed.h"

uint8_t _IO_KeyDown[IO_KEY_CODES] = {};
uint8_t _IO_KeyPressed[IO_KEY_CODES] = {};
uint8_t _IO_KeyReleased[IO_KEY_CODES] = {};
int32_t _IO_CurrentKey = 0;
int32_t _IO_LastKey = 0;
uint16_t _IO_LastChar = 0;
uint16_t _IO_InputString[IO_INPUT_STRING_UNITS] = {};
int32_t _IO_KeyMap[IO_KEY_CODES] = {};
// The key map is the identity from the start, before IO_Init.
[[maybe_unused]] static const bool s_keyMapIdentity = (IO_Keymap_Clear(), true);

uint8_t _IO_ButtonDown[IO_BUTTON_SLOTS] = {};
uint8_t _IO_ButtonPressed[IO_BUTTON_SLOTS] = {};
uint8_t _IO_ButtonReleased[IO_BUTTON_SLOTS] = {};
int32_t _IO_CurrentButton[IO_MOUSE_DEVICES] = {};
int32_t _IO_LastButton[IO_MOUSE_DEVICES] = {};
uint8_t _IO_WheelUp[IO_MOUSE_DEVICES] = {};
uint8_t _IO_WheelDown[IO_MOUSE_DEVICES] = {};

namespace {
// Three bytes per character at most, and the terminator.
char s_inputText[IO_INPUT_STRING_MAX * 3 + 1];

bool IsKey(int key) { return key >= 0 && key < IO_KEY_CODES; }
// The cast turns a negative device into a huge unsigned value, so one comparison rejects both
// ends.
bool IsDevice(int device) { return static_cast<unsigned>(device) < IO_MOUSE_DEVICES; }
bool IsButton(int button) { return button >= 1 && button <= IO_MOUSE_BUTTONS; }
// The slot of a button of a device, or -1.
int Slot(int button, int device) {
  // Example: button 2 of device 4 is slot 4 * 3 + 2 - 1 = 13, while button 0 or 4, or device 10,
  // gives -1.
  return IsDevice(device) && IsButton(button) ? device * IO_MOUSE_BUTTONS + button - 1 : -1;
}
bool Flag(const uint8_t* flags, int button, int device) {
  const int slot = Slot(button, device);
  return slot >= 0 && flags[slot] != 0;
}
}  // namespace

void IO_String_Clear() {
  _IO_InputString[0] = 0;
  IO_Feed_String_Clear();
}

void IO_Key_Clear_All() {
  _IO_LastKey = _IO_CurrentKey = 0;
  _IO_LastChar = 0;
  g_mac_lastkey = g_mac_curkey = 0;
  std::memset(_IO_KeyDown, 0, sizeof _IO_KeyDown);
  std::memset(_IO_KeyPressed, 0, sizeof _IO_KeyPressed);
  std::memset(_IO_KeyReleased, 0, sizeof _IO_KeyReleased);
}

void IO_Button_Clear_All(int device) {
  if (!IsDevice(device)) return;
  _IO_CurrentButton[device] = _IO_LastButton[device] = 0;
  for (int b = 1; b <= IO_MOUSE_BUTTONS; ++b) IO_Button_Clear(b, device);
  _IO_WheelUp[device] = _IO_WheelDown[device] = 0;
}

void IO_Clear() {
  IO_String_Clear();
  IO_Key_Clear_All();
  // Only device 0 is cleared, and the other nine devices keep their state.
  IO_Button_Clear_All(0);
}

void IO_Key_Clear(int key) {
  if (!IsKey(key)) return;
  _IO_KeyDown[key] = _IO_KeyPressed[key] = _IO_KeyReleased[key] = 0;
}

void IO_Button_Clear(int button, int device) {
  const int slot = Slot(button, device);
  if (slot < 0) return;
  _IO_ButtonDown[slot] = _IO_ButtonPressed[slot] = _IO_ButtonReleased[slot] = 0;
}

void IO_Keymap_Clear() {
  for (int k = 0; k < IO_KEY_CODES; ++k) _IO_KeyMap[k] = k;
}

bool IO_Key_Down(int key) { return IsKey(key) && _IO_KeyDown[key] != 0; }
bool IO_Key_Pressed(int key) { return IsKey(key) && _IO_KeyPressed[key] != 0; }
bool IO_Key_Released(int key) { return IsKey(key) && _IO_KeyReleased[key] != 0; }
int32_t IO_Key_Current_Get() { return _IO_CurrentKey; }
int32_t IO_Key_Last_Get() { return _IO_LastKey; }

void IO_Key_Current_Set(int key) {
  if (IsKey(key)) _IO_CurrentKey = key;
}

void IO_Key_Last_Set(int key) {
  _IO_LastKey = g_mac_lastkey = key;
  g_mac_curkey = 0;
}

uint16_t IO_Char_Last_Get() { return _IO_LastChar; }

void IO_Char_Last_Set(uint16_t character) {
  _IO_LastChar = character;
  g_mac_lastchar = character;
}

char const* IO_String_Get() {
  char* cursor = s_inputText;
  // The loop stops at the first 0 or after 1,024 units, so a text with no terminator still ends
  // inside the buffer sized for 1,024 characters.
  for (int i = 0; i < IO_INPUT_STRING_MAX && _IO_InputString[i] != 0; ++i) utf8_add_char(&cursor, _IO_InputString[i]);
  *cursor = '\0';
  return s_inputText;
}

void IO_String_Set(char const* text) {
  int count = 0;
  if (text != nullptr)
    while (*text != '\0' && count < IO_INPUT_STRING_MAX) _IO_InputString[count++] = utf8_extract_char(&text);
  _IO_InputString[count] = 0;
  // Copies count + 1 units, so the host's copy gets the terminator too.
  std::memcpy(g_mac_IO_String, _IO_InputString, sizeof(uint16_t) * (count + 1));
  // g_IO_String_Curr is set to the number of characters stored.
  g_IO_String_Curr = count;
}

bool IO_Button_Down(int button, int device) { return Flag(_IO_ButtonDown, button, device); }
bool IO_Button_Pressed(int button, int device) { return Flag(_IO_ButtonPressed, button, device); }
bool IO_Button_Released(int button, int device) { return Flag(_IO_ButtonReleased, button, device); }
int32_t IO_Button_Current_Get(int device) { return IsDevice(device) ? _IO_CurrentButton[device] : 0; }
int32_t IO_Button_Last_Get(int device) { return IsDevice(device) ? _IO_LastButton[device] : 0; }

void IO_Button_Current_Set(int button, int device) {
  if (IsDevice(device) && IsButton(button)) _IO_CurrentButton[device] = button;
}

void IO_Button_Last_Set(int button, int device) {
  if (IsDevice(device) && IsButton(button)) _IO_LastButton[device] = button;
}

bool IO_Wheel_Up(int device) { return IsDevice(device) && _IO_WheelUp[device] != 0; }
bool IO_Wheel_Down(int device) { return IsDevice(device) && _IO_WheelDown[device] != 0; }

// A key outside 0..255 maps to itself, so 300 returns 300.
int32_t IO_Keymap_Get(int key) { return IsKey(key) ? _IO_KeyMap[key] : key; }

void IO_Keymap_Set(int key, int code) {
  if (IsKey(key)) _IO_KeyMap[key] = code;
}

int32_t cIO_Keymap_Get(int key) { return IO_Keymap_Get(key); }
