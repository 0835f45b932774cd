#include "runner/collision.h"

void CollisionMarkDirty(CInstance*) {}
