#pragma once
// The scripts' view of the keyboard and the mouse: whether a key or button is held, went down or went up in
// this step, the wheel, clearing parts of the input state, the key map and simulated key presses, and the
// joystick, num-lock, on-screen-keyboard and wait entries this platform accepts without effect. Every answer
// reads the step's latched input (input/io_state.h), so it is the same for the whole step. Answers are reals
// 1 and 0; the entries without effect leave the result as the caller preset it.
#include "code/function_table.h"

// Key checks: keyboard_check, keyboard_check_pressed, keyboard_check_released. Key 0 (no key) asks whether no
// code 0..255 has the flag, key 1 (any key) whether some code has it, other keys 2..255 their own flag;
// anything else is 0.
MX_BUILTIN(F_CheckKey);
MX_BUILTIN(F_CheckKeyPressed);
MX_BUILTIN(F_CheckKeyReleased);
// Not available on this platform: the result stays preset.
MX_BUILTIN(F_CheckKeyDirect);
// Simulated key press and release through the key map, seen by the checks from the next step's latch on;
// codes outside 0..255 are ignored.
MX_BUILTIN(F_KeyboardKeyPress);
MX_BUILTIN(F_KeyboardKeyRelease);
MX_BUILTIN(F_KeyboardSetMap);    // (key, code)
MX_BUILTIN(F_KeyboardGetMap);    // (key): the entry, or key itself outside 0..255
MX_BUILTIN(F_KeyboardUnsetMap);  // the identity map
MX_BUILTIN(F_KeyboardClear);     // (key): its held, pressed and released flags
// Mouse checks of device 0 (the shared routines below).
MX_BUILTIN(F_CheckMouseButton);
MX_BUILTIN(F_CheckMouseButtonPressed);
MX_BUILTIN(F_CheckMouseButtonReleased);
MX_BUILTIN(F_MouseWheelUp);
MX_BUILTIN(F_MouseWheelDown);
// (button): -1 clears buttons 1..3 of device 0, 1..3 that button, anything else nothing.
MX_BUILTIN(F_MouseClear);
MX_BUILTIN(F_IoClear);   // the whole latched input state
MX_BUILTIN(F_IoHandle);  // nothing: there are no platform messages to pump
// Stores its argument, when given, as the double-click-as-right-button flag.
MX_BUILTIN(F_IoEnableDbClickAsMbRight);

// Without effect on this platform: the result stays preset.
MX_BUILTIN(F_KeyboardGetNumlock);
MX_BUILTIN(F_KeyboardSetNumlock);
MX_BUILTIN(F_KeyboardVirtualShow);
MX_BUILTIN(F_KeyboardVirtualHide);
MX_BUILTIN(F_KeyboardVirtualGetStatus);
MX_BUILTIN(F_KeyboardVirtualGetHeight);
MX_BUILTIN(F_JoystickExists);
MX_BUILTIN(F_JoystickDirection);
MX_BUILTIN(F_JoystickName);
MX_BUILTIN(F_JoystickAxes);
MX_BUILTIN(F_JoystickButtons);
MX_BUILTIN(F_JoystickHasPov);
MX_BUILTIN(F_JoystickCheckButton);
MX_BUILTIN(F_JoystickXpos);
MX_BUILTIN(F_JoystickYpos);
MX_BUILTIN(F_JoystickZpos);
MX_BUILTIN(F_JoystickRpos);
MX_BUILTIN(F_JoystickUpos);
MX_BUILTIN(F_JoystickVpos);
MX_BUILTIN(F_JoystickPov);
MX_BUILTIN(F_KeyboardWait);
MX_BUILTIN(F_MouseWait);
MX_BUILTIN(F_BrowserInputCapture);

// The mouse checks on any device: the result is 0, then for button -1 (any) whether button 1, 2 or 3 has
// the flag, 0 (none) whether none has it, 1..3 that button's flag; anything else 0.
void F_CheckMouseButton_Common(RValue& result, CInstance* self, CInstance* other, int button, int device);
void F_CheckMouseButtonPressed_Common(RValue& result, CInstance* self, CInstance* other, int button,
                                      int device);
void F_CheckMouseButtonReleased_Common(RValue& result, CInstance* self, CInstance* other, int button,
                                       int device);

// Compiled scripts' direct entries: keyboard_check's answer, and keyboard_check_direct's (always false).
bool QJZSL_keyboard_check(int key);
bool QJZSL_keyboard_check_direct(int key);

// Set by device_mouse_dbclick_enable; nothing on this platform reads it.
extern bool g_fDoubleClickAsMbRight;
