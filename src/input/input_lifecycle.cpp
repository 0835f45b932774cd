#include "input/input_lifecycle.h"

void IO_Init() {}
void IO_Quit() {}
void IO_Render() {}
void CleanGestures() {}
void InitGamepadFunctions() {}
void GamePadRestart() {}
void IO_Start_Step() {}
void HandleKeyboard() {}
void HandleJoystick() {}
void HandleMouse() {}
