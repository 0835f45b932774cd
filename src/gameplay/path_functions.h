#pragma once
// The path built-ins: starting and ending the calling instance's path following (registered with the game
// family), and querying, sampling, creating, copying, editing and transforming paths (registered with the
// resource family through g_PathFunctionRows).
#include "code/function_table.h"

// path_start(path, speed, endaction, absolute): follows the path at scale 1, orientation 0; relative to the
// instance's place unless absolute, where the instance is put on the path's start (its end for a negative
// speed). A missing path or one of length 0 leaves path_index -1.
MX_BUILTIN(F_PathStart);
// path_end(): following stops (path_index -1; nothing else changes).
MX_BUILTIN(F_PathEnd);

// The path rows of the resource family, in the family's order (path_name .. path_shift). Queries on a missing
// path give -1 (path_exists and path_get_closed 0, the names "<undefined>"); edits of a missing path do
// nothing; path_duplicate, path_delete, path_append and path_assign report a missing path as a non-fatal
// error.
constexpr int PATH_FUNCTION_COUNT = 34;
extern const ConditionalRegistration g_PathFunctionRows[PATH_FUNCTION_COUNT];
