#pragma once
// The latched input state of one game step: what every reader of keys and mouse buttons sees during the step.
// IO_Start_Step (input/input_lifecycle.h) fills it from the host's feed (input/io_feed.h) once per step, so
// input never changes in the middle of a step.
//
// Keys are engine key codes 0..255 (the host's key tables and the key map produce them). Mouse state is kept
// for ten devices (device 0 is the system mouse) with buttons 1 left, 2 right, 3 middle; the button arrays
// are indexed device * 3 + (button - 1).
#include <cstdint>

constexpr int IO_KEY_CODES = 256;
constexpr int IO_MOUSE_DEVICES = 10;
constexpr int IO_MOUSE_BUTTONS = 3;
constexpr int IO_BUTTON_SLOTS = IO_MOUSE_DEVICES * IO_MOUSE_BUTTONS;
constexpr int IO_INPUT_STRING_MAX = 1024;                    // characters the typed text holds
constexpr int IO_INPUT_STRING_UNITS = IO_INPUT_STRING_MAX + 1;  // with its terminator

extern uint8_t _IO_KeyDown[IO_KEY_CODES];
extern uint8_t _IO_KeyPressed[IO_KEY_CODES];
extern uint8_t _IO_KeyReleased[IO_KEY_CODES];
extern int32_t _IO_CurrentKey;  // the key held (the last one pressed), 0 for none
extern int32_t _IO_LastKey;     // the last key pressed, kept after its release
extern uint16_t _IO_LastChar;   // the last character typed, 0 for none
// The typed text, zero-terminated UTF-16 units (playback may fill it without a terminator: the reader forces
// the last unit to 0).
extern uint16_t _IO_InputString[IO_INPUT_STRING_UNITS];
extern int32_t _IO_KeyMap[IO_KEY_CODES];  // entry k: the code key k is reported as

extern uint8_t _IO_ButtonDown[IO_BUTTON_SLOTS];
extern uint8_t _IO_ButtonPressed[IO_BUTTON_SLOTS];
extern uint8_t _IO_ButtonReleased[IO_BUTTON_SLOTS];
// The button held (the last one pressed while it is held, else another held one; 0 for none) and the last
// button pressed (kept after its release). The latch writes them for device 0; setters and playback too.
extern int32_t _IO_CurrentButton[IO_MOUSE_DEVICES];
extern int32_t _IO_LastButton[IO_MOUSE_DEVICES];
extern uint8_t _IO_WheelUp[IO_MOUSE_DEVICES];
extern uint8_t _IO_WheelDown[IO_MOUSE_DEVICES];

// Clearing. IO_Clear empties the typed text (and the host's copy), the keyboard state (IO_Key_Clear_All) and
// the mouse state of device 0 (IO_Button_Clear_All(0)). The host's held keys and button bits stay, so a key
// or button still held reads held (not pressed) after the next latch.
void IO_Clear();
void IO_String_Clear();
// Zeroes the current and last key and character (also the host's current and last key) and the three key
// arrays.
void IO_Key_Clear_All();
// Zeroes the current and last button, the three button flags and both wheel flags of one device 0..9.
void IO_Button_Clear_All(int device);
void IO_Key_Clear(int key);                  // held, pressed and released of one key 0..255
void IO_Button_Clear(int button, int device);  // held, pressed and released of button 1..3 of device 0..9
void IO_Keymap_Clear();                      // the key map back to the identity

// Queries and setters; arguments out of range give false or 0, or are ignored.
bool IO_Key_Down(int key);
bool IO_Key_Pressed(int key);
bool IO_Key_Released(int key);
int32_t IO_Key_Current_Get();
int32_t IO_Key_Last_Get();
// Stores the key code only when it is 0..255 (the next latch overwrites it).
void IO_Key_Current_Set(int key);
// Takes any value as the last key (also the host's) and zeroes the host's current key, so the current key
// reads 0 after the next latch until the host reports a key going down again.
void IO_Key_Last_Set(int key);

uint16_t IO_Char_Last_Get();
// The last character, also the host's copy.
void IO_Char_Last_Set(uint16_t character);

// The typed text as UTF-8, in a buffer of the input layer valid until the next call.
char const* IO_String_Get();
// The typed text (and the host's copy) = the first 1,024 characters of the UTF-8 text, one unit each; null
// gives the empty text.
void IO_String_Set(char const* text);

bool IO_Button_Down(int button, int device);
bool IO_Button_Pressed(int button, int device);
bool IO_Button_Released(int button, int device);
int32_t IO_Button_Current_Get(int device);  // 0 for a device outside 0..9
int32_t IO_Button_Last_Get(int device);
// Store the button only for device 0..9 and button 1..3.
void IO_Button_Current_Set(int button, int device);
void IO_Button_Last_Set(int button, int device);
bool IO_Wheel_Up(int device);
bool IO_Wheel_Down(int device);

// The code key `key` is reported as: its map entry for 0..255, the key itself otherwise.
int32_t IO_Keymap_Get(int key);
// Sets the entry of key 0..255 to any code; other keys are ignored.
void IO_Keymap_Set(int key, int code);
// The key map for the host's keyboard handlers (the same as IO_Keymap_Get).
int32_t cIO_Keymap_Get(int key);
