#pragma once
// The raw position of each mouse device in window pixels, as the host last reported it.
#include <cstdint>

#include "input/io_state.h"

extern int32_t g_MousePosX[IO_MOUSE_DEVICES];
extern int32_t g_MousePosY[IO_MOUSE_DEVICES];
