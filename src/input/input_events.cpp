#include "input/input_events.h"

#include "draw/views_mouse.h"
#include "input/input_lifecycle.h"
#include "input/io_state.h"
#include "runner/load/game_flags.h"
#include "runner/step/event_pass.h"
#include "runner/step/profile_node.h"

int32_t mousex = 0;
int32_t mousey = 0;
bool g_Visible = true;

namespace {

void Dispatch(int type, int number) {
  ForEachInstanceWithEvent(type, number, BeginEventPass(),
                           [type, number](CInstance* inst) { Perform_Event(inst, inst, type, number); });
}

bool UnderMouse(CInstance* inst) {
  return inst->Collision_Point(static_cast<float>(mousex), static_cast<float>(mousey), true);
}

// Mouse events of device 0 only: the other devices are read through the device-mouse built-ins.
constexpr int kDevice = 0;

bool HeldOrPressed(int button) {
  return IO_Button_Down(button, kDevice) || IO_Button_Pressed(button, kDevice);
}

void HeldGroup() {
  bool any = false;
  for (int button = 1; button <= IO_MOUSE_BUTTONS; ++button) {
    if (!HeldOrPressed(button)) continue;
    any = true;
    HandleButton(MOUSE_LEFT_BUTTON + button - 1);
    HandleMouseGlobal(MOUSE_GLOBAL_LEFT_BUTTON + button - 1);
  }
  if (!any) HandleButton(MOUSE_NO_BUTTON);
}

void PressedGroup() {
  for (int button = 1; button <= IO_MOUSE_BUTTONS; ++button) {
    if (!IO_Button_Pressed(button, kDevice)) continue;
    HandleButton(MOUSE_LEFT_PRESS + button - 1);
    HandleMouseGlobal(MOUSE_GLOBAL_PRESS);
    HandleMouseGlobal(MOUSE_GLOBAL_LEFT_PRESS + button - 1);
  }
}

void ReleasedGroup() {
  for (int button = 1; button <= IO_MOUSE_BUTTONS; ++button) {
    if (!IO_Button_Released(button, kDevice)) continue;
    HandleButton(MOUSE_LEFT_RELEASE + button - 1);
    HandleMouseGlobal(MOUSE_GLOBAL_RELEASE);
    HandleMouseGlobal(MOUSE_GLOBAL_LEFT_RELEASE + button - 1);
  }
}

// Instances of the objects with (6, number) not yet stamped by this test: stamped, then tested.
void TestMouseOver(int number, int64_t c) {
  ForEachInstanceWithEvent(EVENT_MOUSE, number, c, [c](CInstance* inst) {
    if (inst->m_CreateCounter >= c) return;  // already tested through its other event
    inst->m_CreateCounter = c;
    const uint16_t now = UnderMouse(inst) ? MOUSE_OVER : MOUSE_NOT_OVER;
    inst->m_nMouseOver = static_cast<uint16_t>((((inst->m_nMouseOver & 3) ^ now) << 2) + now);
  });
}

// A dispatch pass of (6, number) to the instances whose mouse-over state has every bit of `bits`.
void DispatchOnState(int number, uint16_t bits) {
  ForEachInstanceWithEvent(EVENT_MOUSE, number, BeginEventPass(), [number, bits](CInstance* inst) {
    if ((inst->m_nMouseOver & bits) == bits) Perform_Event(inst, inst, EVENT_MOUSE, number);
  });
}

}  // namespace

void HandleKey(int n) { Dispatch(EVENT_KEYBOARD, n); }
void HandleKeyPress(int n) { Dispatch(EVENT_KEYPRESS, n); }
void HandleKeyRelease(int n) { Dispatch(EVENT_KEYRELEASE, n); }
void HandleMouseGlobal(int n) { Dispatch(EVENT_MOUSE, n); }
void HandleJoy(int n) { Dispatch(EVENT_MOUSE, n); }

void HandleButton(int n) {
  ForEachInstanceWithEvent(EVENT_MOUSE, n, BeginEventPass(), [n](CInstance* inst) {
    if (UnderMouse(inst)) Perform_Event(inst, inst, EVENT_MOUSE, n);
  });
}

void HandleEnter() {
  const int64_t c = BeginEventPass();
  TestMouseOver(MOUSE_ENTER, c);
  TestMouseOver(MOUSE_LEAVE, c);
  DispatchOnState(MOUSE_ENTER, MOUSE_OVER | (MOUSE_OVER << 2));
  DispatchOnState(MOUSE_LEAVE, MOUSE_NOT_OVER | (MOUSE_NOT_OVER << 2));
}

void HandleKeyboard() {
  bool held = false;
  bool pressed = false;
  bool released = false;
  // Codes 2..7 have no events of their own.
  for (int k = KEY_EVENT_FIRST_CODE; k < IO_KEY_CODES; ++k) {
    if (IO_Key_Down(k) || IO_Key_Pressed(k)) {
      HandleKey(k);
      held = true;
      if (IO_Key_Pressed(k)) {
        HandleKeyPress(k);
        pressed = true;
      }
    }
    if (IO_Key_Released(k)) {
      HandleKeyRelease(k);
      released = true;
    }
  }
  HandleKey(held ? KEY_EVENT_ANY_KEY : KEY_EVENT_NO_KEY);
  HandleKeyPress(pressed ? KEY_EVENT_ANY_KEY : KEY_EVENT_NO_KEY);
  HandleKeyRelease(released ? KEY_EVENT_ANY_KEY : KEY_EVENT_NO_KEY);
}

// No joystick is read on this host, so the joystick events never rise.
void HandleJoystick() {}

void HandleMouse() {
  ProfileNode node(6, 9);
  if (!g_Visible) return;
  HandleGestures();
  mousex = GR_Window_Views_Mouse_Get_X(kDevice);
  mousey = GR_Window_Views_Mouse_Get_Y(kDevice);
  // The older generation raises the held events before the press events, the newer one after.
  if (g_isVorn) {
    PressedGroup();
    HeldGroup();
  } else {
    HeldGroup();
    PressedGroup();
  }
  ReleasedGroup();
  HandleEnter();
  if (IO_Wheel_Up(kDevice)) HandleMouseGlobal(MOUSE_WHEEL_UP);
  if (IO_Wheel_Down(kDevice)) HandleMouseGlobal(MOUSE_WHEEL_DOWN);
}
