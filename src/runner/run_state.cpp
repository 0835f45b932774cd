#include "runner/run_state.h"

int32_t New_Room = ROOM_CHANGE_NONE;
bool g_bLaunchedFromPlayer = false;

void Terminate() {}
