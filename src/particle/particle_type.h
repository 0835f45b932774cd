#pragma once
// Particle types: the recipes particles are made from (look, life, motion, spawns), kept by index in a table
// that takes the first empty slot and never shrinks, and the particle record with its initialisation from a
// type and its colour.
#include <cstdint>

struct RParticleType {
  int32_t sprite = -1;  // none: the shape is drawn
  bool spriteanim = true;
  bool spritestretch = false;
  bool spriterandom = false;  // start at a random frame
  int32_t shape = 0;          // pt_shape_*, 0 to 13
  float sizemin = 1.0f, sizemax = 1.0f, sizeincr = 0.0f, sizerand = 0.0f;
  float xscale = 1.0f, yscale = 1.0f;
  int32_t lifemin = 100, lifemax = 100;  // steps
  int32_t deathtype = 0, deathnumber = 0;
  int32_t steptype = 0, stepnumber = 0;
  float spmin = 0.0f, spmax = 0.0f, spincr = 0.0f, sprand = 0.0f;
  float dirmin = 0.0f, dirmax = 0.0f, dirincr = 0.0f, dirrand = 0.0f;  // degrees
  float grav = 0.0f;
  float gravdir = 270.0f;
  float angmin = 0.0f, angmax = 0.0f, angincr = 0.0f, angrand = 0.0f;
  bool angdir = false;  // orientation relative to the direction
  int32_t colmode = 0;  // 0 one colour, 1 two, 2 three, 3 RGB ranges, 4 HSV ranges, 5 mix
  int32_t colpar[6] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0, 0, 0};
  float alphastart = 1.0f, alphamiddle = 1.0f, alphaend = 1.0f;
  bool additiveblend = false;
};

// One particle of a system. Records are allocated zeroed.
struct RParticle {
  bool alive;
  int32_t parttype;
  int32_t age;       // steps lived
  int32_t lifetime;  // steps to live
  float x, y;
  float xprev, yprev;
  float speed;
  float dir;  // degrees, without the wiggle
  float ang;  // orientation, degrees
  uint32_t color;
  float alpha;
  float size;
  int32_t spritestart;  // start frame
  int32_t ran;          // seed of the wiggles, 0 to 99999
};

// The type table and its length.
extern RParticleType** parttypes;
extern int32_t ptcount;
// Whether the built-in effects' types exist; destroying every type clears it.
extern bool types_created;

// The type at a valid index, else null.
RParticleType* ParticleType_Get(int index);
// A new type with the defaults in the first empty slot (the table grows by one when there is none); -1, with
// nothing made and the table as it was, when the memory manager refuses the type or the grown table.
int ParticleType_Create();
bool ParticleType_Exists(int index);
void ParticleType_Clear(int index);
void ParticleType_Destroy(int index);
void ParticleType_DestroyAll();

void ParticleType_Shape(int index, int shape);
void ParticleType_Sprite(int index, int sprite, bool animate, bool stretch, bool random);
void ParticleType_Size(int index, float min, float max, float increment, float wiggle);
void ParticleType_Scale(int index, float xscale, float yscale);
void ParticleType_Life(int index, int min, int max);
void ParticleType_Step(int index, int count, int type);
void ParticleType_Death(int index, int count, int type);
void ParticleType_Speed(int index, float min, float max, float increment, float wiggle);
void ParticleType_Direction(int index, float min, float max, float increment, float wiggle);
void ParticleType_Orientation(int index, bool relative, float min, float max, float increment, float wiggle);
void ParticleType_Gravity(int index, float amount, float direction);
void ParticleType_Color1(int index, int colour);
void ParticleType_Color2(int index, int colour1, int colour2);
void ParticleType_Color3(int index, int colour1, int colour2, int colour3);
void ParticleType_Color_RGB(int index, int rmin, int rmax, int gmin, int gmax, int bmin, int bmax);
void ParticleType_Color_HSV(int index, int hmin, int hmax, int smin, int smax, int vmin, int vmax);
void ParticleType_Color_Mix(int index, int colour1, int colour2);
void ParticleType_Alpha1(int index, float alpha);
void ParticleType_Alpha2(int index, float alpha1, float alpha2);
void ParticleType_Alpha3(int index, float alpha1, float alpha2, float alpha3);
void ParticleType_Blend(int index, bool additive);

// Truncates toward zero, saturating at the 32-bit range (NaN gives 0).
int32_t Particle_TruncToInt(float v);
// The triangle wave of the wiggles: from -1 at 0 up to 1 at 2 and back down to -1 at 4.
float ParticleTri(float v);
// A random value between a and b: a when b - a <= 0, else a + (b - a) * r with r = fQJRandom(1), in double
// precision, stored as a float.
float ParticleRandomBetween(float a, float b);
// Initialises a particle of a valid type at (x, y); the random draws are taken in a fixed order (speed,
// direction, orientation, life, colour, size, start frame when random, seed).
void CreateParticle(int type, RParticle* particle, float x, float y);
// Sets the particle's colour from its type: drawn at creation, faded by age for the two- and three-colour
// modes afterwards.
void Compute_Color(RParticle* particle);
