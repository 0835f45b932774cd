#pragma once
// The runtime's colour: four float channels kept in 0..1 by the operations that combine colours.

struct spColor {
  float r, g, b, a;
};

spColor* spColor_create();
void spColor_dispose(spColor* color);
void spColor_setFromFloats(spColor* color, float r, float g, float b, float a);
void spColor_setFromColor(spColor* color, const spColor* other);
void spColor_addFloats(spColor* color, float r, float g, float b, float a);
void spColor_addColor(spColor* color, const spColor* other);
void spColor_clamp(spColor* color);
