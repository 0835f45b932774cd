/*
 * Keyboard and mouse built-ins that read the per-key and per-button flags of the input state. Key
 * arguments use 0 for no key, 1 for any key, and otherwise a code below IO_KEY_CODES. Button
 * arguments use -1 for any button, 0 for none, and otherwise 1 to IO_MOUSE_BUTTONS. The script
 * built-ins always ask about device 0, while the _Common functions take the device as a parameter.
 * Many built-ins at the end have empty bodies and leave the result as passed in.
 */
#include "gameplay/input_check_functions.h"

#include "code/builtin_args.h"
#include "code/builtin_result.h"
#include "input/io_feed.h"
#include "input/io_state.h"

// Only F_IoEnableDbClickAsMbRight sets this flag here.
bool g_fDoubleClickAsMbRight = false;

namespace {

constexpr int kNoKey = 0;
constexpr int kAnyKey = 1;
constexpr int kAnyButton = -1;
constexpr int kNoButton = 0;

using KeyFlag = bool (*)(int key);
using ButtonFlag = bool (*)(int button, int device);

bool AnyKey(KeyFlag flag) {
  // The scan covers every code, including 0 and 1.
  for (int k = 0; k < IO_KEY_CODES; ++k) {
    if (flag(k)) return true;
  }
  return false;
}

bool CheckKey(KeyFlag flag, int key) {
  // Key 0 is true when no key at all has the flag.
  if (key == kNoKey) return !AnyKey(flag);
  if (key == kAnyKey) return AnyKey(flag);
  // A code outside the table answers false rather than being looked up.
  return key >= 0 && key < IO_KEY_CODES && flag(key);
}

void KeyCheck(RValue& result, int argc, RValue* args, KeyFlag flag) {
  Result_SetReal(result, 0.0);
  Result_SetReal(result, CheckKey(flag, ArgInt32(argc, args, 0)) ? 1.0 : 0.0);
}

void ButtonCheck(RValue& result, int button, int device, ButtonFlag flag) {
  Result_SetReal(result, 0.0);
  bool any = false;
  // The any-button state covers every button of the given device.
  for (int b = 1; b <= IO_MOUSE_BUTTONS; ++b) any = any || flag(b, device);
  bool answer = false;
  if (button == kAnyButton) {
    answer = any;
  } else if (button == kNoButton) {
    answer = !any;
  } else if (button >= 1 && button <= IO_MOUSE_BUTTONS) {
    answer = flag(button, device);
  }
  Result_SetReal(result, answer ? 1.0 : 0.0);
}

bool IsKeyCode(int key) { return key >= 0 && key < IO_KEY_CODES; }

}  // namespace

MX_BUILTIN(F_CheckKey) { KeyCheck(result, argc, args, IO_Key_Down); }
MX_BUILTIN(F_CheckKeyPressed) { KeyCheck(result, argc, args, IO_Key_Pressed); }
MX_BUILTIN(F_CheckKeyReleased) { KeyCheck(result, argc, args, IO_Key_Released); }
MX_BUILTIN(F_CheckKeyDirect) {}

MX_BUILTIN(F_KeyboardKeyPress) {
  const int key = ArgInt32(argc, args, 0);
  // Codes outside the table are ignored, while 0 and 1 are passed on as ordinary codes.
  if (IsKeyCode(key)) FakeKeyDown(key);
}

MX_BUILTIN(F_KeyboardKeyRelease) {
  const int key = ArgInt32(argc, args, 0);
  if (IsKeyCode(key)) FakeKeyUp(key);
}

MX_BUILTIN(F_KeyboardSetMap) {
  const int key = ArgInt32(argc, args, 0);
  const int code = ArgInt32(argc, args, 1);
  // Both values go to IO_Keymap_Set without any range check here.
  IO_Keymap_Set(key, code);
}

MX_BUILTIN(F_KeyboardGetMap) {
  Result_SetReal(result, 0.0);
  Result_SetReal(result, IO_Keymap_Get(ArgInt32(argc, args, 0)));
}

// Clears the whole map and ignores any arguments.
MX_BUILTIN(F_KeyboardUnsetMap) { IO_Keymap_Clear(); }

MX_BUILTIN(F_KeyboardClear) { IO_Key_Clear(ArgInt32(argc, args, 0)); }

void F_CheckMouseButton_Common(RValue& result, CInstance*, CInstance*, int button, int device) {
  ButtonCheck(result, button, device, IO_Button_Down);
}
void F_CheckMouseButtonPressed_Common(RValue& result, CInstance*, CInstance*, int button, int device) {
  ButtonCheck(result, button, device, IO_Button_Pressed);
}
void F_CheckMouseButtonReleased_Common(RValue& result, CInstance*, CInstance*, int button, int device) {
  ButtonCheck(result, button, device, IO_Button_Released);
}

MX_BUILTIN(F_CheckMouseButton) { F_CheckMouseButton_Common(result, self, other, ArgInt32(argc, args, 0), 0); }
MX_BUILTIN(F_CheckMouseButtonPressed) {
  F_CheckMouseButtonPressed_Common(result, self, other, ArgInt32(argc, args, 0), 0);
}
MX_BUILTIN(F_CheckMouseButtonReleased) {
  F_CheckMouseButtonReleased_Common(result, self, other, ArgInt32(argc, args, 0), 0);
}

MX_BUILTIN(F_MouseWheelUp) { Result_SetReal(result, IO_Wheel_Up(0) ? 1.0 : 0.0); }
MX_BUILTIN(F_MouseWheelDown) { Result_SetReal(result, IO_Wheel_Down(0) ? 1.0 : 0.0); }

MX_BUILTIN(F_MouseClear) {
  const int button = ArgInt32(argc, args, 0);
  // Only -1 clears every button. Button 0 and out-of-range buttons clear nothing.
  if (button == kAnyButton) {
    for (int b = 1; b <= IO_MOUSE_BUTTONS; ++b) IO_Button_Clear(b, 0);
  } else if (button >= 1 && button <= IO_MOUSE_BUTTONS) {
    IO_Button_Clear(button, 0);
  }
}

MX_BUILTIN(F_IoClear) { IO_Clear(); }
MX_BUILTIN(F_IoHandle) {}

// Registered with no arguments: a call without one stores nothing.
MX_BUILTIN(F_IoEnableDbClickAsMbRight) {
  if (argc >= 1) g_fDoubleClickAsMbRight = ArgBool(argc, args, 0);
}

// These built-ins do nothing and set no result.
MX_BUILTIN(F_KeyboardGetNumlock) {}
MX_BUILTIN(F_KeyboardSetNumlock) {}
MX_BUILTIN(F_KeyboardVirtualShow) {}
MX_BUILTIN(F_KeyboardVirtualHide) {}
MX_BUILTIN(F_KeyboardVirtualGetStatus) {}
MX_BUILTIN(F_KeyboardVirtualGetHeight) {}
MX_BUILTIN(F_JoystickExists) {}
MX_BUILTIN(F_JoystickDirection) {}
MX_BUILTIN(F_JoystickName) {}
MX_BUILTIN(F_JoystickAxes) {}
MX_BUILTIN(F_JoystickButtons) {}
MX_BUILTIN(F_JoystickHasPov) {}
MX_BUILTIN(F_JoystickCheckButton) {}
MX_BUILTIN(F_JoystickXpos) {}
MX_BUILTIN(F_JoystickYpos) {}
MX_BUILTIN(F_JoystickZpos) {}
MX_BUILTIN(F_JoystickRpos) {}
MX_BUILTIN(F_JoystickUpos) {}
MX_BUILTIN(F_JoystickVpos) {}
MX_BUILTIN(F_JoystickPov) {}
MX_BUILTIN(F_KeyboardWait) {}
MX_BUILTIN(F_MouseWait) {}
MX_BUILTIN(F_BrowserInputCapture) {}

// Compiled scripts get the same 0, 1 and range rules as keyboard_check.
bool QJZSL_keyboard_check(int key) { return CheckKey(IO_Key_Down, key); }
// Always false, matching the empty F_CheckKeyDirect.
bool QJZSL_keyboard_check_direct(int) { return false; }
