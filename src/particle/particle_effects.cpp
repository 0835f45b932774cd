/*
 * Makes the built-in effects. Eff_Check_Systems makes sure two particle systems exist, one drawn
 * below the room's objects and one above, with depths that depend on g_isVorn. It also creates,
 * only once, a fixed set of particle types. Effect_Create rewrites the chosen type's settings on
 * every call and then emits particles into the chosen system. All steps, speeds, growth and lives
 * are tuned for 30 steps per second and scaled by Effect_FrameFactor. Since settings are rewritten
 * each time, firework, rain and snow can share one type for all sizes. Effect_Clear empties both
 * systems' particles.
 */
#include "particle/particle_effects.h"

#include <cmath>

#include "code/random.h"
#include "core/timing.h"
#include "particle/particle_emitter.h"
#include "particle/particle_lifecycle.h"
#include "particle/particle_system.h"
#include "particle/particle_type.h"
#include "room/room.h"
#include "runner/load/game_flags.h"
#include "runner/run/run_state.h"

// -1 means no system yet; EnsureSystem replaces any id that is not an existing system.
int32_t ps_below = -1;
int32_t ps_above = -1;
// Two types per size: the coloured burst at 2*s and its smoke at 2*s+1.
int32_t pt_explosion[6];
int32_t pt_ring[3], pt_ellipse[3], pt_firework[3], pt_smoke[3], pt_smokeup[3];
int32_t pt_star[3], pt_spark[3], pt_flare[3], pt_cloud[3], pt_rain[1], pt_snow[1];

namespace {

void CreateTypes(int32_t* slots, int n) {
  for (int i = 0; i < n; ++i) slots[i] = ParticleType_Create();
}

// The system is rebuilt only when the stored id names no existing system, so a system destroyed
// elsewhere comes back with the next effect.
void EnsureSystem(int32_t* system, float layerDepth, float legacyDepth) {
  if (ParticleSystem_Exists(*system)) return;
  *system = ParticleSystem_Create(-1, true);
  ParticleSystem_Depth(*system, g_isVorn ? layerDepth : legacyDepth);
}

// A life of `steps` at 30 frames per second, at the current frame rate.
int Life(double steps, double f) { return static_cast<int>(std::lround(steps / f)); }

// Sizes: 0 small, 2 large, anything else medium.
int SizeSlot(int size) { return size == 0 ? 0 : (size == 2 ? 2 : 1); }

// With no room both give 0, so rain and snow then get a life of 0 and start at x 0 (snow at -60).
float RoomWidth() { return Run_Room != nullptr ? static_cast<float>(Run_Room->m_width) : 0.0f; }
float RoomHeight() { return Run_Room != nullptr ? static_cast<float>(Run_Room->m_height) : 0.0f; }

// 20 coloured particles burst in all directions and fade from 0.6 to 0. One smoke particle of
// colour 0 grows at twice the burst's rate.
void Explosion(int sys, int s, uint32_t colour, float x, float y, double f) {
  static const float kSize[3] = {0.1f, 0.3f, 0.4f};
  static const float kGrow[3] = {0.05f, 0.1f, 0.2f};
  static const float kSpeed[3] = {2.0f, 4.0f, 7.0f};
  static const float kSlow[3] = {-0.1f, -0.18f, -0.2f};
  // Lives are given in 30-per-second steps: the medium 12 to 17 at a factor of 0.5 becomes 24 to
  // 34.
  static const int kLife[3][2] = {{10, 15}, {12, 17}, {15, 20}};
  static const float kSmokeGrow[3] = {0.1f, 0.2f, 0.4f};
  static const int kSmokeLife[3] = {15, 17, 20};
  const float ff = static_cast<float>(f);
  const int main = pt_explosion[2 * s];
  const int smoke = pt_explosion[2 * s + 1];
  ParticleType_Shape(main, 10);
  ParticleType_Size(main, kSize[s], kSize[s], kGrow[s] * ff, 0.0f);
  ParticleType_Orientation(main, false, 0.0f, 360.0f, 0.0f, 0.0f);
  ParticleType_Direction(main, 0.0f, 360.0f, 0.0f, 0.0f);
  // The negative speed increase slows the burst each step.
  ParticleType_Speed(main, kSpeed[s] * ff, kSpeed[s] * ff, kSlow[s] * ff, 0.0f);
  ParticleType_Alpha2(main, 0.6f, 0.0f);
  ParticleType_Life(main, Life(kLife[s][0], f), Life(kLife[s][1], f));
  ParticleType_Shape(smoke, 10);
  ParticleType_Size(smoke, kSize[s], kSize[s], kSmokeGrow[s] * ff, 0.0f);
  ParticleType_Orientation(smoke, false, 0.0f, 360.0f, 0.0f, 0.0f);
  ParticleType_Alpha2(smoke, 0.8f, 0.0f);
  ParticleType_Life(smoke, Life(kSmokeLife[s], f), Life(kSmokeLife[s], f));
  ParticleSystem_Particles_Create_Color(sys, main, colour, 20, x, y);
  ParticleSystem_Particles_Create_Color(sys, smoke, 0, 1, x, y);
}

// One shape-6 particle grows from size 0 and fades from 1 to 0. The ellipse uses its own growth
// table and half the height.
void RingOrEllipse(int sys, int type, const float (&grow)[3], float yscale, int s, uint32_t colour, float x,
                   float y, double f) {
  static const int kLife[3][2] = {{10, 12}, {13, 15}, {18, 20}};
  ParticleType_Shape(type, 6);
  ParticleType_Alpha2(type, 1.0f, 0.0f);
  ParticleType_Size(type, 0.0f, 0.0f, grow[s] * static_cast<float>(f), 0.0f);
  ParticleType_Scale(type, 1.0f, yscale);
  ParticleType_Life(type, Life(kLife[s][0], f), Life(kLife[s][1], f));
  ParticleSystem_Particles_Create_Color(sys, type, colour, 1, x, y);
}

// Every size uses pt_firework[0]: 150 particles with speeds from 0.5 up to the size's top speed.
// Gravity pulls at 270 degrees, opposite the rising smoke's 90.
void Firework(int sys, int s, uint32_t colour, float x, float y, double f) {
  static const float kSpeed[3] = {3.0f, 6.0f, 8.0f};
  static const int kLife[3][2] = {{15, 25}, {20, 30}, {30, 40}};
  static const float kGravity[3] = {0.1f, 0.15f, 0.17f};
  const float ff = static_cast<float>(f);
  const int t = pt_firework[0];
  ParticleType_Shape(t, 8);
  ParticleType_Size(t, 0.1f, 0.2f, 0.0f, 0.0f);
  ParticleType_Speed(t, 0.5f * ff, kSpeed[s] * ff, 0.0f, 0.0f);
  ParticleType_Direction(t, 0.0f, 360.0f, 0.0f, 0.0f);
  ParticleType_Alpha2(t, 1.0f, 0.4f);
  ParticleType_Life(t, Life(kLife[s][0], f), Life(kLife[s][1], f));
  ParticleType_Gravity(t, kGravity[s] * ff, 270.0f);
  ParticleSystem_Particles_Create_Color(sys, t, colour, 150, x, y);
}

// Count particles are placed one by one, each moved by QJRandom(2*h) minus h on each axis: medium
// is 11 particles with h 15.
void Smoke(int sys, int type, bool rising, int s, uint32_t colour, float x, float y, double f) {
  static const float kSize[3][2] = {{0.2f, 0.4f}, {0.4f, 0.7f}, {0.4f, 1.0f}};
  static const int kLife[3] = {25, 30, 50};
  static const float kRise[3][2] = {{3.0f, 4.0f}, {5.0f, 6.0f}, {6.0f, 7.0f}};
  static const int kCount[3] = {6, 11, 16};
  static const int kHalf[3] = {5, 15, 30};
  const float ff = static_cast<float>(f);
  ParticleType_Shape(type, 10);
  ParticleType_Size(type, kSize[s][0], kSize[s][1], -0.01f * ff, 0.0f);
  ParticleType_Alpha2(type, 0.4f, 0.0f);
  ParticleType_Life(type, Life(kLife[s], f), Life(kLife[s], f));
  // Only rising smoke sets speed and direction; plain smoke leaves them as they were.
  if (rising) {
    ParticleType_Speed(type, kRise[s][0] * ff, kRise[s][1] * ff, 0.0f, 0.0f);
    ParticleType_Direction(type, 90.0f, 90.0f, 0.0f, 0.0f);
  }
  const int h = kHalf[s];
  for (int i = 0; i < kCount[s]; ++i) {
    // The x offset is drawn before the y offset.
    const float px = x - static_cast<float>(h) + static_cast<float>(QJRandom(2 * h));
    const float py = y - static_cast<float>(h) + static_cast<float>(QJRandom(2 * h));
    ParticleSystem_Particles_Create_Color(sys, type, colour, 1, px, py);
  }
}

// The star, the spark and the flare differ only in their shape. The small size is set as the range 0.4 to
// 0.3, which gives 0.4 for every particle.
void Glint(int sys, int type, int shape, int s, uint32_t colour, float x, float y, double f) {
  static const float kSize[3][2] = {{0.4f, 0.3f}, {0.75f, 0.75f}, {1.2f, 1.2f}};
  static const float kShrink[3] = {-0.02f, -0.03f, -0.04f};
  static const int kLife[3] = {20, 25, 30};
  ParticleType_Shape(type, shape);
  // Each size shrinks to zero just as its life ends at a factor of 1: 1.2 / 0.04 = 30, 0.75 / 0.03
  // = 25 and 0.4 / 0.02 = 20, matching the lives of 30, 25 and 20.
  ParticleType_Size(type, kSize[s][0], kSize[s][1], kShrink[s] * static_cast<float>(f), 0.0f);
  ParticleType_Orientation(type, false, 0.0f, 360.0f, 0.0f, 0.0f);
  ParticleType_Life(type, Life(kLife[s], f), Life(kLife[s], f));
  ParticleSystem_Particles_Create_Color(sys, type, colour, 1, x, y);
}

// One particle of size 2, 4 or 8, squashed to half height, fading in to 0.3 and out again over 100
// steps.
void Cloud(int sys, int s, uint32_t colour, float x, float y, double f) {
  static const float kSize[3] = {2.0f, 4.0f, 8.0f};
  const int t = pt_cloud[s];
  ParticleType_Shape(t, 10);
  ParticleType_Size(t, kSize[s], kSize[s], 0.0f, 0.0f);
  ParticleType_Scale(t, 1.0f, 0.5f);
  ParticleType_Alpha3(t, 0.0f, 0.3f, 0.0f);
  ParticleType_Life(t, Life(100, f), Life(100, f));
  ParticleSystem_Particles_Create_Color(sys, t, colour, 1, x, y);
}

// Rain and snow fall from just above the top of the room across its width, wherever the effect was asked.
void Rain(int sys, int s, uint32_t colour, double f) {
  // Rain ignores the effect's position. It emits 2, 5 or 9 drops per call, each with one fixed
  // speed and direction.
  static const int kCount[3] = {2, 5, 9};
  const float ff = static_cast<float>(f);
  const int t = pt_rain[0];
  ParticleType_Shape(t, 3);
  ParticleType_Size(t, 0.2f, 0.3f, 0.0f, 0.0f);
  ParticleType_Orientation(t, true, 0.0f, 0.0f, 0.0f, 0.0f);
  ParticleType_Speed(t, 7.0f * ff, 7.0f * ff, 0.0f, 0.0f);
  ParticleType_Direction(t, 260.0f, 260.0f, 0.0f, 0.0f);
  ParticleType_Alpha1(t, 0.4f);
  // The life follows the room height: a height of 480 gives 96 steps at a factor of 1.
  const int life = Life(RoomHeight() * 0.2, f);
  ParticleType_Life(t, life, life);
  for (int i = 0; i < kCount[s]; ++i) {
    // Two random draws per drop, x first: for a width of 640 and r1 of 0.5, x is 384. The start y
    // is -30 + 20 * r2.
    const double r1 = fQJRandom(1.0);
    const double r2 = fQJRandom(1.0);
    ParticleSystem_Particles_Create_Color(sys, t, colour, 1, static_cast<float>(RoomWidth() * 1.2 * r1),
                                          static_cast<float>(-30.0 + 20.0 * r2));
  }
}

// Snow drifts between 240 and 300 degrees with a wiggle of 20, and starts 60 pixels further left
// than rain.
void Snow(int sys, int s, uint32_t colour, double f) {
  static const int kCount[3] = {1, 3, 7};
  const float ff = static_cast<float>(f);
  const int t = pt_snow[0];
  ParticleType_Shape(t, 13);
  ParticleType_Size(t, 0.1f, 0.25f, 0.0f, 0.0f);
  ParticleType_Alpha1(t, 0.6f);
  ParticleType_Orientation(t, false, 0.0f, 360.0f, 0.0f, 0.0f);
  ParticleType_Speed(t, 2.5f * ff, 3.0f * ff, 0.0f, 0.0f);
  ParticleType_Direction(t, 240.0f, 300.0f, 0.0f, 20.0f);
  // The life is half the room height, in steps.
  const int life = Life(RoomHeight() * 0.5, f);
  ParticleType_Life(t, life, life);
  for (int i = 0; i < kCount[s]; ++i) {
    const double r1 = fQJRandom(1.0);
    const double r2 = fQJRandom(1.0);
    ParticleSystem_Particles_Create_Color(sys, t, colour, 1, static_cast<float>(RoomWidth() * 1.2 * r1 - 60.0),
                                          static_cast<float>(-30.0 + 20.0 * r2));
  }
}

}  // namespace

// The systems are checked on every call, but the types are made only once, guarded by
// types_created.
void Eff_Check_Systems() {
  EnsureSystem(&ps_below, 50.0f, 100000.0f);
  EnsureSystem(&ps_above, -15000.0f, -100000.0f);
  if (types_created) return;
  CreateTypes(pt_explosion, 6);
  CreateTypes(pt_ring, 3);
  CreateTypes(pt_ellipse, 3);
  CreateTypes(pt_firework, 3);
  CreateTypes(pt_smoke, 3);
  CreateTypes(pt_smokeup, 3);
  CreateTypes(pt_star, 3);
  CreateTypes(pt_spark, 3);
  CreateTypes(pt_flare, 3);
  CreateTypes(pt_cloud, 3);
  CreateTypes(pt_rain, 1);
  CreateTypes(pt_snow, 1);
  types_created = true;
}

// The multiplier for per-step amounts tuned to 30 per second. The rate is the timer's rate with
// g_isVorn, or else the room speed. Either value below 31 gives 1. For rate 60 and Fps 60 the
// result is 0.5, so Life(15) becomes 30 steps. When the rate is 1.2 or more times Fps, Fps is used
// instead: rate 60 and Fps 45 give 30/45, about 0.67.
double Effect_FrameFactor() {
  const int rate = g_isVorn ? static_cast<int>(g_GameTimer.GetFPS())
                            : (Run_Room != nullptr ? Run_Room->m_speed : 0);
  if (rate < 31 || Fps < 31) return 1.0;
  if (static_cast<double>(rate) / Fps >= 1.2) return 30.0 / Fps;
  return 30.0 / rate;
}

// An unknown kind draws nothing, but the systems and types are still made first.
void Effect_Create(bool below, int kind, int size, uint32_t colour, float x, float y) {
  Eff_Check_Systems();
  const int sys = below ? ps_below : ps_above;
  const double f = Effect_FrameFactor();
  const int s = SizeSlot(size);
  // Per-size growth: the ellipse grows faster than the ring at each size.
  static const float kRingGrow[3] = {0.15f, 0.25f, 0.4f};
  static const float kEllipseGrow[3] = {0.2f, 0.35f, 0.6f};
  switch (kind) {
    case ef_explosion: Explosion(sys, s, colour, x, y, f); break;
    case ef_ring: RingOrEllipse(sys, pt_ring[s], kRingGrow, 1.0f, s, colour, x, y, f); break;
    case ef_ellipse: RingOrEllipse(sys, pt_ellipse[s], kEllipseGrow, 0.5f, s, colour, x, y, f); break;
    case ef_firework: Firework(sys, s, colour, x, y, f); break;
    case ef_smoke: Smoke(sys, pt_smoke[s], false, s, colour, x, y, f); break;
    case ef_smokeup: Smoke(sys, pt_smokeup[s], true, s, colour, x, y, f); break;
    case ef_star: Glint(sys, pt_star[s], 4, s, colour, x, y, f); break;
    case ef_spark: Glint(sys, pt_spark[s], 9, s, colour, x, y, f); break;
    case ef_flare: Glint(sys, pt_flare[s], 8, s, colour, x, y, f); break;
    case ef_cloud: Cloud(sys, s, colour, x, y, f); break;
    case ef_rain: Rain(sys, s, colour, f); break;
    case ef_snow: Snow(sys, s, colour, f); break;
    default: break;
  }
}

// Only the particles go; both systems and every type are kept for the next effect.
void Effect_Clear() {
  ParticleSystem_Particles_Clear(ps_below);
  ParticleSystem_Particles_Clear(ps_above);
}
