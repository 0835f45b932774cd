#pragma once
// Instances whose depth changed during a pass; the room moves them in its draw order after the pass.
#include "core/pointer_array.h"

class CInstance;

extern List<CInstance*> g_InstanceChangeDepth;
