#pragma once
// Input: the routines start-up, the frame and shut-down call (set-up, registration, tear-down), and the
// per-step latch.
class TForm;

// At engine start: empties the input event records, clears the input state (IO_Clear), sets the key map to
// the identity, opens the record file when recording or playback was asked for, and makes the virtual-key
// table when it is gone (the keys the options ini gave before stay).
void IO_Init();
// At game end: closes the record file and takes the virtual-key table away.
void IO_Quit();
// Forgets every input state: the feed, all devices' state, the key map (identity), the record file, the
// virtual keys (a fresh table).
void IO_Reset();
// The platform window hook; nothing on this host.
void IO_Init_TForm(TForm* form);
// Once per frame after the step: the shown virtual keys as opaque white rectangles over the game, in the
// area the game is drawn in (six vertices each from the dynamic batch, between the debug-draw brackets).
void IO_Render();
void CleanGestures();
// Registers the gesture built-ins (after the interaction family).
void AddGestureFunctions();
void InitGamepadFunctions();
void GamePadRestart();
// The gamepad back end's poll, once per step from the latch (not during playback).
void GamepadUpdateM();
// The virtual keys, once per step from the latch after the gamepads (not during playback): the new input
// event records are consumed and hit-tested in GUI coordinates; the keys touched or let go or-in the
// pressed, held and released flags of their key or button of device 0.
void ProcessVirtualKeys();

// Once at the start of every step, before any event: clears the press and release flags of keys and buttons
// and both wheel arrays; then reads one recorded step when playing back, else latches the host's feed
// (IO_Update); then, when recording, writes the step.
void IO_Start_Step();
// The latch without clearing, playback or recording: IO_UpdateM, the gamepad poll, the virtual keys.
void IO_Update();
// Copies the host's feed into the input state (device 0 only) and takes the host's edges: pointer position,
// left and right button (edges against the previous latch's bits), wheel (both in one step count as up),
// typed text and last character, current and last key, held keys and the key edges.
void IO_UpdateM();

// The game step's keyboard, gamepad and mouse (with gestures) event passes.
void HandleKeyboard();
void HandleJoystick();
void HandleMouse();
