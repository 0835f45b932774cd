#pragma once
// The relative rule of the action built-ins: with Argument_Relative set, a position adds self's x or y and a
// field adds its current value. Shared by the action files.
#include "code/code.h"
#include "runner/instance/instance.h"

namespace action_relative {
// The given x or y, plus self's when relative.
inline float RelX(const CInstance* self, float x) { return Argument_Relative ? x + self->i_x : x; }
inline float RelY(const CInstance* self, float y) { return Argument_Relative ? y + self->i_y : y; }
// The given value, plus the current one when relative.
template <typename T>
T Rel(T value, T current) {
  return Argument_Relative ? value + current : value;
}
}  // namespace action_relative
