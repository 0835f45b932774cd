#pragma once
// The timeline_* built-ins, registered with the resource family through g_TimeLineFunctionRows. Queries on a
// missing time line give -1 (timeline_exists 0, the names "<undefined>"); edits of a missing one do nothing.
#include "code/function_table.h"

constexpr int TIMELINE_FUNCTION_COUNT = 11;
extern const ConditionalRegistration g_TimeLineFunctionRows[TIMELINE_FUNCTION_COUNT];
