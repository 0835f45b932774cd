#pragma once
// The game step the frame loop runs once per frame, and the room transitions it carries out afterwards.
#include <cstdint>

#include "runner/save/save_game.h"
#include "runner/step/room_transitions.h"

// The start time of the last step (microseconds).
extern int64_t g_ZSL_LastTime;
// Set by Run_ResizeEvent; the next step runs the window-resize draw event for all instances.
extern bool g_DoResizeEvent;

// One step: delta time, collector increment, renderer states, a queued load, the input latch, the
// window-resize event, previous positions and animation, the layers, then the event passes (begin step,
// networking, time lines, alarms, keyboard, gamepads, mouse, step, movement, outside and boundary events,
// end step), each followed by the deferred list changes and ending the step at once when a room change is
// pending; then particles, removal of destroyed instances, the room's drawing and the legacy background
// scroll.
void DoAStep();
// Requests the window-resize event for the next step (the size itself is not used).
void Run_ResizeEvent(int width, int height);
// The movement pass: the room's physics world steps (true), or every active instance gets friction,
// gravity, its path and its speed (false). An instance reaching the end of its path gets End Of Path
// unless it was created during the pass.
bool HandleInstanceMovement(bool anyOnPath);
