#pragma once
// The six ds container kinds as the collector sees them: each applies RVALUE_GC_ADDROOT, RVALUE_GC and
// RVALUE_GC_THISONLY to every value it holds (a map: every key and every value).
#include <cstdint>

#include "data/ds_grid.h"
#include "data/ds_list.h"
#include "data/ds_map.h"
#include "data/ds_priority.h"
#include "data/ds_queue.h"
#include "data/ds_stack.h"

class CGCGeneration;
