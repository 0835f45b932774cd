#pragma once
// Starting and ending the calling instance's path following.
#include "code/function_table.h"

// path_start(path, speed, endaction, absolute): follows the path at scale 1, orientation 0; relative to the
// instance's place unless absolute, where the instance is put on the path's start (its end for a negative
// speed). A missing path or one of length 0 leaves path_index -1.
MX_BUILTIN(F_PathStart);
// path_end(): following stops (path_index -1; nothing else changes).
MX_BUILTIN(F_PathEnd);
