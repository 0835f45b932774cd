/*
 * Allocates and frees colours through the runtime's allocation hooks and sets or adds channel
 * values. Setting from floats and adding both clamp every channel into 0..1 afterwards. Copying
 * from another colour takes its channels as they are, without clamping.
 */
#include "skeleton/color.h"

#include "skeleton/extension.h"

spColor* spColor_create() { return SP_MALLOC(spColor, 1); }

void spColor_dispose(spColor* color) { SP_FREE(color); }

namespace {

// "Not at least 0" also catches NaN, which becomes 0.
float ClampChannel(float v) {
  if (!(v >= 0)) return 0;
  if (v > 1) return 1;
  return v;
}

}  // namespace

void spColor_setFromFloats(spColor* color, float r, float g, float b, float a) {
  color->r = r;
  color->g = g;
  color->b = b;
  color->a = a;
  spColor_clamp(color);
}

void spColor_setFromColor(spColor* color, const spColor* other) {
  color->r = other->r;
  color->g = other->g;
  color->b = other->b;
  color->a = other->a;
}

void spColor_addFloats(spColor* color, float r, float g, float b, float a) {
  // The sum is clamped per channel, so adding 0.7 to a red of 0.6 leaves red at 1 rather than 1.3.
  spColor_setFromFloats(color, color->r + r, color->g + g, color->b + b, color->a + a);
}

void spColor_addColor(spColor* color, const spColor* other) {
  spColor_addFloats(color, other->r, other->g, other->b, other->a);
}

void spColor_clamp(spColor* color) {
  color->r = ClampChannel(color->r);
  color->g = ClampChannel(color->g);
  color->b = ClampChannel(color->b);
  color->a = ClampChannel(color->a);
}
