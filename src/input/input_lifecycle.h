#pragma once
// Input: the routines start-up, the frame and shut-down call (set-up, registration, tear-down).
// Empty until the module is built, so the orders of start-up and shut-down are fixed now.

void IO_Init();
void IO_Quit();
void IO_Render();
void CleanGestures();
void InitGamepadFunctions();
void GamePadRestart();
// The game step: latch the input for the step, then the keyboard, gamepad and mouse (with gestures) event
// passes.
void IO_Start_Step();
void HandleKeyboard();
void HandleJoystick();
void HandleMouse();
