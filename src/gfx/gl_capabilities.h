#pragma once
// What the renderer knows about the OpenGL context it draws with.
#include <cstdint>

// 1 when the programmable (shader) pipeline is in use: always on this back end, whose only path it is.
extern int32_t g_UsingGL2;
