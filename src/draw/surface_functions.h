#pragma once
// The surface built-ins: creating, resizing and freeing surfaces, their queries, the target stack, drawing
// surfaces like images, saving and reading their pixels and copying between them; and the switch of the
// corner identifiers of textured quads. Each handler checks that the surface it needs exists ("Trying to use
// non-existing surface.", not fatal) and calls one operation of gfx/surface_*.h or gfx/pixel_transfer.h.
#include <cstddef>

#include "code/function_table.h"

// shader_enable_corner_id: its row stands before the legacy tile rows.
constexpr size_t CORNER_ID_FUNCTION_COUNT = 1;
extern const ConditionalRegistration g_CornerIdFunctionRows[CORNER_ID_FUNCTION_COUNT];
// The 31 surface rows, after the legacy tile rows.
constexpr size_t SURFACE_FUNCTION_COUNT = 31;
extern const ConditionalRegistration g_SurfaceFunctionRows[SURFACE_FUNCTION_COUNT];
