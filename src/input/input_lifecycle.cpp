#include "input/input_lifecycle.h"

#include <cstring>

#include "input/gamepad_backend.h"
#include "input/io_feed.h"
#include "input/io_record.h"
#include "input/io_state.h"
#include "input/mouse_position.h"
#include "input/virtual_keys.h"
#include "runner/run/startup_flags.h"

void IO_Init() {
  std::memset(g_InputEvents, 0, sizeof g_InputEvents);
  IO_Clear();
  IO_Keymap_Clear();
  IO_Record_Open();
  if (g_NumSoftwareKeys == 0) VirtualKeys_Create();
}

void IO_Quit() {
  IO_Record_Close();
  GamepadQuitM();
  VirtualKeys_Free();
}

void IO_Reset() {
  IO_Record_Close();
  IO_Feed_Reset();
  IO_Clear();
  IO_Keymap_Clear();
  for (int device = 1; device < IO_MOUSE_DEVICES; ++device) IO_Button_Clear_All(device);
  std::memset(g_MousePosX, 0, sizeof g_MousePosX);
  std::memset(g_MousePosY, 0, sizeof g_MousePosY);
  VirtualKeys_Create();
}

void IO_Init_TForm(TForm*) {}

void IO_Start_Step() {
  std::memset(_IO_KeyPressed, 0, sizeof _IO_KeyPressed);
  std::memset(_IO_KeyReleased, 0, sizeof _IO_KeyReleased);
  std::memset(_IO_ButtonPressed, 0, sizeof _IO_ButtonPressed);
  std::memset(_IO_ButtonReleased, 0, sizeof _IO_ButtonReleased);
  std::memset(_IO_WheelUp, 0, sizeof _IO_WheelUp);
  std::memset(_IO_WheelDown, 0, sizeof _IO_WheelDown);
  // Playback feeds everything: live keyboard, mouse, gamepads and virtual keys are not looked at.
  if (g_IO_Playback) {
    IO_Playback_Update();
  } else {
    IO_Update();
  }
  if (g_IO_Record) IO_Record();
}

void IO_Update() {
  IO_UpdateM();
  GamepadUpdateM();
  ProcessVirtualKeys();
}

void IO_UpdateM() {
  g_MousePosX[0] = g_MouseX;
  g_MousePosY[0] = g_MouseY;

  // Edges are the host's edges since the last latch, together with any change of the held bits between two
  // latches (a button held when the feed was written directly), so a click inside one step reads both.
  const int32_t buttons = g_DoMouseButton;
  const int32_t wentDown = g_MouseButtonDownEdge | (buttons & ~g_DoMouseButton_Last);
  const int32_t wentUp = g_MouseButtonUpEdge | (~buttons & g_DoMouseButton_Last);
  int32_t firstHeld = 0, firstPressed = 0;
  for (int bit = 0; bit < IO_MOUSE_BUTTONS; ++bit) {
    const int32_t mask = 1 << bit;
    _IO_ButtonDown[bit] = (buttons & mask) != 0;
    if ((wentDown & mask) != 0) _IO_ButtonPressed[bit] = 1;
    if ((wentUp & mask) != 0) _IO_ButtonReleased[bit] = 1;
    if (firstHeld == 0 && (buttons & mask) != 0) firstHeld = bit + 1;
    if (firstPressed == 0 && (wentDown & mask) != 0) firstPressed = bit + 1;
  }
  g_MouseButtonDownEdge = g_MouseButtonUpEdge = 0;
  // The last button is the one the host saw go down last; it stays after its release. The current button is
  // the last one while it is held, else another held button, else none.
  if (firstPressed != 0) {
    const bool lastWentDown = g_MouseButtonLast > 0 && (wentDown & (1 << (g_MouseButtonLast - 1))) != 0;
    _IO_LastButton[0] = lastWentDown ? g_MouseButtonLast : firstPressed;
  }
  const int32_t last = _IO_LastButton[0];
  _IO_CurrentButton[0] = last > 0 && last <= IO_MOUSE_BUTTONS && (buttons & (1 << (last - 1))) != 0 ? last : firstHeld;

  _IO_WheelUp[0] = g_MouseWheelUp;
  _IO_WheelDown[0] = g_MouseWheelDown && !g_MouseWheelUp;
  g_MouseWheelUp = g_MouseWheelDown = false;

  std::memcpy(_IO_InputString, g_mac_IO_String, sizeof _IO_InputString);
  _IO_LastChar = static_cast<uint16_t>(g_mac_lastchar);
  g_DoMouseButton_Last = buttons;
  _IO_CurrentKey = g_mac_curkey;
  _IO_LastKey = g_mac_lastkey;

  std::memcpy(_IO_KeyDown, g_mac_keysDown, sizeof _IO_KeyDown);
  std::memcpy(_IO_KeyPressed, g_mac_keysDownEdge, sizeof _IO_KeyPressed);
  std::memcpy(_IO_KeyReleased, g_mac_keysUpEdge, sizeof _IO_KeyReleased);
  std::memset(g_mac_keysDownEdge, 0, sizeof g_mac_keysDownEdge);
  std::memset(g_mac_keysUpEdge, 0, sizeof g_mac_keysUpEdge);
}

