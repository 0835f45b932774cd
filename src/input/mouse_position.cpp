/*
 * Storage for each mouse device's raw position, zero until first written.
 */
#include "input/mouse_position.h"

int32_t g_MousePosX[IO_MOUSE_DEVICES] = {};
int32_t g_MousePosY[IO_MOUSE_DEVICES] = {};
