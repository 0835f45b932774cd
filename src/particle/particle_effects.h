#pragma once
// The built-in effects: twelve ready-made effects in three sizes, drawn from two persistent systems (one
// behind the instances, one in front) and 35 types that the first effect creates. Every effect call sets its
// types up for the asked size, scaled to the frame rate, then creates its particles.
#include <cstdint>

// Effect kinds (the script constants' values).
enum : int32_t {
  ef_explosion = 0,
  ef_ring = 1,
  ef_ellipse = 2,
  ef_firework = 3,
  ef_smoke = 4,
  ef_smokeup = 5,
  ef_star = 6,
  ef_spark = 7,
  ef_flare = 8,
  ef_cloud = 9,
  ef_rain = 10,
  ef_snow = 11,
};

// The two effect systems, -1 until the first effect.
extern int32_t ps_below;
extern int32_t ps_above;
// The effect types: the explosion's main and smoke types alternate by size (small main, small smoke, medium
// main, ...); rain and snow have one type each, the others one per size, though every firework uses the
// first of its three.
extern int32_t pt_explosion[6];
extern int32_t pt_ring[3], pt_ellipse[3], pt_firework[3], pt_smoke[3], pt_smokeup[3];
extern int32_t pt_star[3], pt_spark[3], pt_flare[3], pt_cloud[3], pt_rain[1], pt_snow[1];

// Creates a missing effect system (with its depth) and the 35 types when they do not exist.
void Eff_Check_Systems();
// The frame-rate factor the effects scale by: 1 at 30 frames per second or less.
double Effect_FrameFactor();
// Fires effect `kind` (0 to 11; others create nothing) of `size` (0 small, 2 large, else medium) in the
// colour at (x, y), behind the instances when `below`.
void Effect_Create(bool below, int kind, int size, uint32_t colour, float x, float y);
