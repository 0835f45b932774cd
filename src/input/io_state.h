#pragma once
// The latched keyboard and mouse state that scripts read and set: current and last key, last typed
// character, the typed input string, and the current and last mouse button of each device.
#include <cstdint>

constexpr int IO_MOUSE_DEVICES = 10;
constexpr int IO_INPUT_STRING_MAX = 1024;  // characters kept by IO_String_Set

int32_t IO_Button_Current_Get(int device);  // 0 for a device outside 0..9
int32_t IO_Button_Last_Get(int device);
// Stores the button only for device 0..9 and button 1..3.
void IO_Button_Current_Set(int button, int device);
void IO_Button_Last_Set(int button, int device);

uint16_t IO_Char_Last_Get();
void IO_Char_Last_Set(uint16_t character);

int32_t IO_Key_Current_Get();
int32_t IO_Key_Last_Get();
// Stores the key code only when it is 0..255.
void IO_Key_Current_Set(int key);
// Stores any value as the last key.
void IO_Key_Last_Set(int key);

// The typed input string as UTF-8 (owned by the input state, valid until the next change).
char const* IO_String_Get();
// Decodes the UTF-8 text (null gives the empty string) and keeps at most 1024 characters.
void IO_String_Set(char const* text);

// Clears every value above.
void IO_Clear();
