#pragma once
// Keyboard and mouse events: once the step's input is latched, the game step's keyboard, gamepad and mouse
// passes (input/input_lifecycle.h) raise the keyboard (5), key-press (9), key-release (10) and mouse (6)
// events from it. Every pass is a dispatch pass (runner/step/event_pass.h): object-list order, instance-list
// order inside an object, and instances created during the pass are left out.
#include <cstdint>

// Device 0's position in room coordinates for the step, taken by HandleMouse before its button events.
extern int32_t mousex;
extern int32_t mousey;
// The window is visible; HandleMouse raises nothing while it is clear. Set at start; nothing here clears it.
extern bool g_Visible;

// Event numbers of the mouse event type.
enum : int {
  MOUSE_LEFT_BUTTON = 0,  // + button - 1: held or pressed, under the mouse
  MOUSE_NO_BUTTON = 3,
  MOUSE_LEFT_PRESS = 4,    // + button - 1
  MOUSE_LEFT_RELEASE = 7,  // + button - 1
  MOUSE_ENTER = 10,
  MOUSE_LEAVE = 11,
  MOUSE_GLOBAL_PRESS = 12,    // once per button pressed
  MOUSE_GLOBAL_RELEASE = 13,  // once per button released
  MOUSE_GLOBAL_LEFT_BUTTON = 50,
  MOUSE_GLOBAL_LEFT_PRESS = 53,
  MOUSE_GLOBAL_LEFT_RELEASE = 56,
  MOUSE_WHEEL_UP = 60,
  MOUSE_WHEEL_DOWN = 61,
};

// Key numbers of the keyboard event types besides the key codes 8..255.
enum : int { KEY_EVENT_NO_KEY = 0, KEY_EVENT_ANY_KEY = 1, KEY_EVENT_FIRST_CODE = 8 };

// The mouse-over state of an instance: bits 0-1 the last test (1 over, 2 not over), bits 2-3 the exclusive-or
// of the test before and the last one.
constexpr uint16_t MOUSE_OVER = 1;
constexpr uint16_t MOUSE_NOT_OVER = 2;

// One dispatch pass of (5, n), (9, n), (10, n) to every instance whose object has it.
void HandleKey(int n);
void HandleKeyPress(int n);
void HandleKeyRelease(int n);
// One dispatch pass of (6, n) to every instance whose object has it.
void HandleMouseGlobal(int n);
// One dispatch pass of (6, n) to the instances under (mousex, mousey), tested precisely.
void HandleButton(int n);
// Tests the instances of objects with mouse enter or leave against (mousex, mousey), updates their
// mouse-over state, then raises enter on those that came over and leave on those that left.
void HandleEnter();
// A dispatch pass of (6, n) to every instance: the joystick events, which nothing raises on this host.
void HandleJoy(int n);
// The gesture recognisers, run by HandleMouse before its button events.
void HandleGestures();
