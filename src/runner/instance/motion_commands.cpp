/*
 * Movement commands change an instance's position and speeds through its setters. Every contact
 * and bounce test goes through Contact_TestFree, which uses Command_IsEmpty against every instance
 * or Command_IsFree against solids. Move contact and move outside step by a unit vector, with dy
 * negated so that 90 degrees decreases y, up to a rounded step count. Bounce either reverses speed
 * components after probing three neighbouring points, or in advanced mode searches directions in
 * 10-degree steps.
 */
#include "runner/instance/motion_commands.h"

#include <cmath>

#include "code/math_constants.h"
#include "core/float_to_int.h"
#include "resource/sprite.h"
#include "room/room.h"
#include "runner/collision/spatial_queries.h"
#include "runner/instance/instance.h"

namespace {
// Step count used when the maximum distance is zero, negative or NaN, since the comparison in
// StepCount then fails.
constexpr int kDefaultSteps = 1000;
constexpr int kBounceTries = 35;

// Nearest integer, halves to even; NaN and out-of-range values through the checked conversion.
int64_t Nearest(float v) { return DoubleToInt64(std::nearbyint(static_cast<double>(v))); }

// Steps of a contact move: the rounded maximum, or 1000 when it is not above 0.
int64_t StepCount(float maxDistance) { return maxDistance > 0.0f ? Nearest(maxDistance) : kDefaultSteps; }

// A wrapped coordinate: below 0 while moving back it gains size + extent, at or past extent while moving on
// it loses them.
void WrapAxis(CInstance* self, float CInstance::*position, float CInstance::*speed, float size, float extent) {
  // For example, with room width 640, sprite width 32 and x = -40 while moving left, x becomes -40
  // + 32 + 640 = 632.
  if (self->*speed < 0.0f && self->*position < 0.0f) {
    const float v = self->*position + size + extent;
    // The member pointer picks which coordinate to replace; the other one is passed through
    // unchanged to SetPosition.
    position == &CInstance::i_x ? self->SetPosition(v, self->i_y) : self->SetPosition(self->i_x, v);
  }
  if (self->*speed > 0.0f && self->*position >= extent) {
    const float v = self->*position - size - extent;
    position == &CInstance::i_x ? self->SetPosition(v, self->i_y) : self->SetPosition(self->i_x, v);
  }
}

// The first of up to 35 tries (from base + step, base + 2 step, ...) at which the point one speed away is
// free; every failed try sets `blocked`. Gives the last direction tried.
float FirstFreeDirection(CInstance* self, float x0, float y0, float base, float step, bool all, bool& blocked) {
  float d = base;
  // The loop always runs at least once, so d is always assigned; if no try is free, d ends as base
  // + 35 step.
  for (int k = 1; k <= kBounceTries; ++k) {
    d = base + step * static_cast<float>(k);
    const float r = d * kDegToRadF;
    // break leaves blocked untouched, so only the tries before the first free one set it.
    if (Bounce_Test(self, x0 + std::cos(r) * self->i_speed, y0 - std::sin(r) * self->i_speed, all)) break;
    blocked = true;
  }
  return d;
}
}  // namespace

bool Contact_TestFree(CInstance* self, float x, float y, bool all) {
  return all ? Command_IsEmpty(self, x, y, -3) : Command_IsFree(self, x, y);
}

bool Bounce_Test(CInstance* self, float x, float y, bool all) { return Contact_TestFree(self, x, y, all); }

void Command_Snap(CInstance* self, float hsnap, float vsnap) {
  float x = self->i_x, y = self->i_y;
  // For example, x = 37 with hsnap 16 gives 37 / 16 = 2.3125, which rounds to 2, so x = 32; a snap
  // of zero or less leaves that axis alone.
  if (hsnap > 0.0f) x = static_cast<float>(Nearest(x / hsnap)) * hsnap;
  if (vsnap > 0.0f) y = static_cast<float>(Nearest(y / vsnap)) * vsnap;
  self->SetPosition(x, y);
}

void Command_Wrap(CInstance* self, bool horizontal, bool vertical) {
  if (Run_Room == nullptr) return;
  float w = 0.0f, h = 0.0f;
  // Without a sprite the size stays zero, so wrapping adds or removes only the room extent.
  if (const CSprite* sprite = Sprite_Data(self->i_spriteindex)) {
    w = static_cast<float>(sprite->m_width) * self->i_imagescalex;
    h = static_cast<float>(sprite->m_height) * self->i_imagescaley;
  }
  if (horizontal) WrapAxis(self, &CInstance::i_x, &CInstance::i_hspeed, w, static_cast<float>(Run_Room->m_width));
  if (vertical) WrapAxis(self, &CInstance::i_y, &CInstance::i_vspeed, h, static_cast<float>(Run_Room->m_height));
}

void Command_MoveTowards(CInstance* self, float x, float y, float speed) {
  self->SetHspeed(x - self->i_x);
  self->SetVspeed(y - self->i_y);
  self->SetSpeed(speed);
}

void Command_MoveContact(CInstance* self, float direction, float maxDistance, bool all) {
  const int64_t n = StepCount(maxDistance);
  const float r = direction * kDegToRadF, dx = std::cos(r), dy = -std::sin(r);
  // An instance that is already in contact does not move at all.
  if (!Contact_TestFree(self, self->i_x, self->i_y, all)) return;
  for (int64_t i = 0; i < n; ++i) {
    const float x = self->i_x + dx, y = self->i_y + dy;
    // The step that would collide is not taken, so the instance stops one step short of contact.
    if (!Contact_TestFree(self, x, y, all)) return;
    self->SetPosition(x, y);
  }
}

void Command_MoveOutside(CInstance* self, float direction, float maxDistance, bool all) {
  const int64_t n = StepCount(maxDistance);
  const float r = direction * kDegToRadF, dx = std::cos(r), dy = -std::sin(r);
  // Stops as soon as the current position is free, or after n steps.
  for (int64_t i = 0; i < n && !Contact_TestFree(self, self->i_x, self->i_y, all); ++i)
    self->SetPosition(self->i_x + dx, self->i_y + dy);
}

void Command_Bounce(CInstance* self, bool advanced, bool all) {
  bool blocked = false;
  // When the current place is not free, the instance returns to its previous position first and
  // counts as blocked.
  if (!Bounce_Test(self, self->i_x, self->i_y, all)) {
    self->SetPosition(self->i_xprevious, self->i_yprevious);
    blocked = true;
  }
  const float x0 = self->i_x, y0 = self->i_y;
  if (advanced) {
    // base is the direction rounded to a multiple of 10; for example, 47 gives 4.7, which rounds
    // to 5, so base is 50.
    const float base = static_cast<float>(Nearest(self->i_direction * 0.1f) * 10);
    const float d = FirstFreeDirection(self, x0, y0, base, -10.0f, all, blocked);
    const float f = FirstFreeDirection(self, x0, y0, base, 10.0f, all, blocked);
    // d and f are the first free directions found below and above base; for example, base 50, d 10
    // and f 90 give 180 - 50 + 10 + 90 = 230. The direction changes only when something was
    // blocked.
    if (blocked) self->SetDirection(180.0f - base + d + f);
    return;
  }
  const float hs = self->i_hspeed, vs = self->i_vspeed;
  const bool h = Bounce_Test(self, x0 + hs, y0, all);
  const bool v = Bounce_Test(self, x0, y0 + vs, all);
  const bool diagonal = Bounce_Test(self, x0 + hs, y0 + vs, all);
  // If both axes are blocked, or each axis is free alone but the diagonal is blocked, both speeds
  // reverse; otherwise only the blocked axis reverses, and nothing changes when all three points
  // are free.
  if ((!h && !v) || (h && v && !diagonal)) {
    self->SetHspeed(-hs);
    self->SetVspeed(-vs);
  } else if (!h) {
    self->SetHspeed(-hs);
  } else if (!v) {
    self->SetVspeed(-vs);
  }
}
