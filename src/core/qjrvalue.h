#pragma once
// The value cell as compiled scripts use it: exactly an RValue (same 16 bytes, kinds and sharing rules).
#include "core/rvalue.h"

struct QJRValue : RValue {};

static_assert(sizeof(QJRValue) == sizeof(RValue));
