#pragma once
// The window's keyboard and mouse handlers: they turn SDL events into the raw input feed of input/io_feed.h,
// which the per-step latch copies into the input state. The host's event pump hands every event to
// HostInput_HandleEvent and calls updateEvents once per tick before the engine frame.
#include <SDL.h>

#include <cstdint>

// The view's size in window points (what mouse events report) and in drawable pixels (what the feed holds).
struct HostViewSize {
  int pointWidth;
  int pointHeight;
  int pixelWidth;
  int pixelHeight;
};

// The host window's sizes; without a window, points are pixels of the drawable (g_DeviceWidth/Height).
HostViewSize HostInput_ViewSize();

// Starts text input events and forgets the handlers' own state (modifiers held, text permission, new press).
void HostInput_Start();
void HostInput_Reset();

// The engine key code of a scancode through the key table (before the key map), or -1 for a key without one.
// Modifier keys have their own codes (HostInput_HandleEvent) and give -1 here.
int32_t HostInput_KeyCode(SDL_Scancode scancode);

// Feeds one event. Handles SDL_KEYDOWN, SDL_KEYUP, SDL_TEXTINPUT, SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN,
// SDL_MOUSEBUTTONUP and SDL_MOUSEWHEEL; returns false for any other event (SDL_TEXTEDITING included), which
// changes nothing.
bool HostInput_HandleEvent(const SDL_Event& event, const HostViewSize& view);
bool HostInput_HandleEvent(const SDL_Event& event);

// The mouse's input event record of this frame (record 0 of g_InputEvents): flags 0x80000002, or'd with 1 in
// the frame of a new press, while a button is held, else 0; the pointer position.
void updateMouseEvents();
void updateKeyEvents();
// Both, once per tick.
void updateEvents();
