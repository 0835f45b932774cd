#include "runner/collision.h"

bool option_use_fast_collision = false;

void CollisionMarkDirty(CInstance*) {}
