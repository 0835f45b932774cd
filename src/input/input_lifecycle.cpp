#include "input/input_lifecycle.h"

void IO_Init() {}
void IO_Quit() {}
void IO_Render() {}
void CleanGestures() {}
void InitGamepadFunctions() {}
void GamePadRestart() {}
