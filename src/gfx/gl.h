#pragma once
// The renderer's one way to OpenGL: every GL entry point is reached through libepoxy, which resolves the
// functions of the context that is current. Include this header, never a system GL header.
#include <epoxy/gl.h>
