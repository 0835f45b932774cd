/*
 * Declares the sixteen ds_priority_* script built-ins with the MX_BUILTIN signature; all except
 * create take a priority-queue handle first.
 */
#pragma once
// The ds_priority_* built-ins.
#include "code/function_table.h"

MX_BUILTIN(F_DsPriorityCreate);
MX_BUILTIN(F_DsPriorityDestroy);
MX_BUILTIN(F_DsPriorityClear);
MX_BUILTIN(F_DsPriorityCopy);
MX_BUILTIN(F_DsPrioritySize);
MX_BUILTIN(F_DsPriorityEmpty);
MX_BUILTIN(F_DsPriorityAdd);
MX_BUILTIN(F_DsPriorityChangePriority);
MX_BUILTIN(F_DsPriorityFindPriority);
MX_BUILTIN(F_DsPriorityDeleteValue);
MX_BUILTIN(F_DsPriorityDeleteMin);
MX_BUILTIN(F_DsPriorityFindMin);
MX_BUILTIN(F_DsPriorityDeleteMax);
MX_BUILTIN(F_DsPriorityFindMax);
MX_BUILTIN(F_DsPriorityWrite);
MX_BUILTIN(F_DsPriorityRead);
