/*
 * Keeps the table of particle types with the setters that fill a type's fields, and turns a type
 * into a particle. CreateParticle draws the particle's starting values from the type's ranges
 * through ParticleRandomBetween, and Compute_Color picks the colour at birth and fades it by age
 * afterwards. A destroyed type's slot is reused by the next create; the table grows by one when
 * full and is freed only by DestroyAll. Every setter, Clear and Destroy ignore an index that holds
 * no type.
 */
#include "particle/particle_type.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <new>

#include "code/random.h"
#include "core/color.h"
#include "core/memory_manager.h"

// Indexed by type id; a null entry is a free slot that ParticleType_Create reuses.
RParticleType** parttypes = nullptr;
int32_t ptcount = 0;
bool types_created = false;

int32_t Particle_TruncToInt(float v) {
  if (!(v == v)) return 0;
  if (v >= 2147483648.0f) return INT32_MAX;
  // -2147483648.0f equals INT32_MIN exactly, so <= also catches it; any value strictly inside the
  // range truncates toward zero, e.g. -3.9 gives -3.
  if (v <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(v);
}

RParticleType* ParticleType_Get(int index) {
  if (index < 0 || index >= ptcount) return nullptr;
  return parttypes[index];
}

int ParticleType_Create() {
  // The type is made first: a refused block (reported by the manager), for the type or for a grown table,
  // makes no type and leaves the table as it was.
  void* block = MemoryManager::Alloc(sizeof(RParticleType), MX_TAG, true);
  if (block == nullptr) return -1;
  // Takes the first null slot, so a destroyed type's index can come back from a later create.
  int index = 0;
  while (index < ptcount && parttypes[index] != nullptr) ++index;
  if (index == ptcount) {
    void* grown = MemoryManager::ReAlloc(
        parttypes, sizeof(RParticleType*) * (static_cast<size_t>(ptcount) + 1), MX_TAG, true);
    if (grown == nullptr) {
      MemoryManager::Free(block);
      return -1;
    }
    parttypes = static_cast<RParticleType**>(grown);
    // ptcount grows only once the reallocation has succeeded; the new slot is written by the
    // placement new below.
    ++ptcount;
  }
  // Placement new runs RParticleType's member defaults on the block.
  parttypes[index] = new (block) RParticleType();
  return index;
}

bool ParticleType_Exists(int index) { return ParticleType_Get(index) != nullptr; }

// Resets every field to its default except the blend mode and colour parameters 3 to 5, which
// survive a clear; colmode still returns to 0 and colpar 0 to 2 to white.
void ParticleType_Clear(int index) {
  RParticleType* t = ParticleType_Get(index);
  if (t == nullptr) return;
  const bool additive = t->additiveblend;
  const int32_t kept[3] = {t->colpar[3], t->colpar[4], t->colpar[5]};
  *t = RParticleType();
  t->additiveblend = additive;
  t->colpar[3] = kept[0];
  t->colpar[4] = kept[1];
  t->colpar[5] = kept[2];
}

void ParticleType_Destroy(int index) {
  RParticleType* t = ParticleType_Get(index);
  if (t == nullptr) return;
  ParticleType_Clear(index);
  MemoryManager::Free(t);
  parttypes[index] = nullptr;
}

// Unlike ParticleType_Destroy, no Clear runs on each type; each block is freed directly, then the
// table, leaving ptcount 0.
void ParticleType_DestroyAll() {
  for (int32_t i = 0; i < ptcount; ++i) MemoryManager::Free(parttypes[i]);
  MemoryManager::Free(parttypes);
  parttypes = nullptr;
  ptcount = 0;
  types_created = false;
}

void ParticleType_Shape(int index, int shape) {
  if (RParticleType* t = ParticleType_Get(index)) {
    t->shape = shape;
    // Choosing a shape drops any sprite, so the shape is what gets drawn.
    t->sprite = -1;
  }
}

// The shape is left as it was; only ParticleType_Shape sets the sprite back to -1.
void ParticleType_Sprite(int index, int sprite, bool animate, bool stretch, bool random) {
  if (RParticleType* t = ParticleType_Get(index)) {
    t->sprite = sprite;
    t->spriteanim = animate;
    t->spritestretch = stretch;
    t->spriterandom = random;
  }
}

void ParticleType_Size(int index, float min, float max, float increment, float wiggle) {
  if (RParticleType* t = ParticleType_Get(index)) {
    t->sizemin = min;
    t->sizemax = max;
    t->sizeincr = increment;
    t->sizerand = wiggle;
  }
}

void ParticleType_Scale(int index, float xscale, float yscale) {
  if (RParticleType* t = ParticleType_Get(index)) {
    t->xscale = xscale;
    t->yscale = yscale;
  }
}

// Stored as given; CreateParticle draws a lifetime between them and truncates it, and a max at or
// below min always gives min.
void ParticleType_Life(int index, int min, int max) {
  if (RParticleType* t = ParticleType_Get(index)) {
    t->lifemin = min;
    t->lifemax = max;
  }
}

// In the step code a count of -n makes one particle with a chance of 1 in n each step, and a step
// type equal to the particle's own type is refused with an error.
void ParticleType_Step(int index, int count, int type) {
  if (RParticleType* t = ParticleType_Get(index)) {
    t->stepnumber = count;
    t->steptype = type;
  }
}

// The count follows the same rule as the step spawn; unlike the step spawn, a death type equal to
// the type itself is not refused.
void ParticleType_Death(int index, int count, int type) {
  if (RParticleType* t = ParticleType_Get(index)) {
    t->deathnumber = count;
    t->deathtype = type;
  }
}

// The increment is added each step with the speed floored at 0; the wiggle scales a triangle wave
// added to the speed only when moving.
void ParticleType_Speed(int index, float min, float max, float increment, float wiggle) {
  if (RParticleType* t = ParticleType_Get(index)) {
    t->spmin = min;
    t->spmax = max;
    t->spincr = increment;
    t->sprand = wiggle;
  }
}

// Degrees: the step code moves by cos(dir) in x and by -sin(dir) in y, so 90 moves toward smaller
// y.
void ParticleType_Direction(int index, float min, float max, float increment, float wiggle) {
  if (RParticleType* t = ParticleType_Get(index)) {
    t->dirmin = min;
    t->dirmax = max;
    t->dirincr = increment;
    t->dirrand = wiggle;
  }
}

void ParticleType_Orientation(int index, bool relative, float min, float max, float increment, float wiggle) {
  if (RParticleType* t = ParticleType_Get(index)) {
    t->angdir = relative;
    t->angmin = min;
    t->angmax = max;
    t->angincr = increment;
    t->angrand = wiggle;
  }
}

// Added each step as a vector to the motion; the direction is in degrees like the motion
// direction, and the default 270 points toward larger y.
void ParticleType_Gravity(int index, float amount, float direction) {
  if (RParticleType* t = ParticleType_Get(index)) {
    t->grav = amount;
    t->gravdir = direction;
  }
}

namespace {

// Sets the mode and writes the given colours from colpar[0] on; parameters past the given count
// keep their old values.
void SetColours(int index, int mode, std::initializer_list<int> colours) {
  RParticleType* t = ParticleType_Get(index);
  if (t == nullptr) return;
  t->colmode = mode;
  int i = 0;
  for (int c : colours) t->colpar[i++] = c;
}

}  // namespace

void ParticleType_Color1(int index, int colour) { SetColours(index, 0, {colour}); }
void ParticleType_Color2(int index, int colour1, int colour2) { SetColours(index, 1, {colour1, colour2}); }
void ParticleType_Color3(int index, int colour1, int colour2, int colour3) {
  SetColours(index, 2, {colour1, colour2, colour3});
}
void ParticleType_Color_RGB(int index, int rmin, int rmax, int gmin, int gmax, int bmin, int bmax) {
  SetColours(index, 3, {rmin, rmax, gmin, gmax, bmin, bmax});
}
void ParticleType_Color_HSV(int index, int hmin, int hmax, int smin, int smax, int vmin, int vmax) {
  SetColours(index, 4, {hmin, hmax, smin, smax, vmin, vmax});
}
void ParticleType_Color_Mix(int index, int colour1, int colour2) { SetColours(index, 5, {colour1, colour2}); }

// A single alpha is stored as start, middle and end alike.
void ParticleType_Alpha1(int index, float alpha) { ParticleType_Alpha3(index, alpha, alpha, alpha); }
void ParticleType_Alpha2(int index, float alpha1, float alpha2) {
  // The middle is the mean, e.g. 1 and 0 give 0.5, so the fade through the middle point stays
  // linear.
  ParticleType_Alpha3(index, alpha1, (alpha1 + alpha2) * 0.5f, alpha2);
}
void ParticleType_Alpha3(int index, float alpha1, float alpha2, float alpha3) {
  if (RParticleType* t = ParticleType_Get(index)) {
    t->alphastart = alpha1;
    t->alphamiddle = alpha2;
    t->alphaend = alpha3;
  }
}

void ParticleType_Blend(int index, bool additive) {
  if (RParticleType* t = ParticleType_Get(index)) t->additiveblend = additive;
}

// The difference is taken in double, so it cannot overflow even for large a and b of opposite
// sign; e.g. a 2, b 6 and r 0.25 give 3.
float ParticleRandomBetween(float a, float b) {
  const double range = static_cast<double>(b) - static_cast<double>(a);
  if (range <= 0.0) return a;
  return static_cast<float>(static_cast<double>(a) + range * fQJRandom(1.0));
}

void CreateParticle(int type, RParticle* particle, float x, float y) {
  const RParticleType* t = ParticleType_Get(type);
  if (t == nullptr || particle == nullptr) return;
  particle->alive = true;
  particle->parttype = type;
  particle->x = particle->xprev = x;
  particle->y = particle->yprev = y;
  particle->speed = ParticleRandomBetween(t->spmin, t->spmax);
  particle->dir = ParticleRandomBetween(t->dirmin, t->dirmax);
  particle->ang = ParticleRandomBetween(t->angmin, t->angmax);
  // The life range is drawn as a float and truncated, e.g. 10 to 20 with r 0.55 gives 15.5 and so
  // 15 steps.
  particle->lifetime =
      Particle_TruncToInt(ParticleRandomBetween(static_cast<float>(t->lifemin), static_cast<float>(t->lifemax)));
  particle->age = 0;
  // The age is 0 at this point, so Compute_Color takes its birth branch and draws or picks the
  // colour.
  Compute_Color(particle);
  // Alpha starts at alphastart; HandleShape moves it toward the middle and end values as the
  // particle ages.
  particle->alpha = t->alphastart;
  particle->size = ParticleRandomBetween(t->sizemin, t->sizemax);
  particle->spritestart = t->spriterandom ? static_cast<int32_t>(QJRandom(10000)) : 0;
  particle->ran = static_cast<int32_t>(QJRandom(100000));
}

namespace {

// A channel drawn between two colour parameters, truncated to an integer.
int32_t Channel(const RParticleType* t, int first) {
  // Draws between colpar[first] and colpar[first + 1]; a max at or below the min gives the min.
  return Particle_TruncToInt(ParticleRandomBetween(static_cast<float>(t->colpar[first]),
                                          static_cast<float>(t->colpar[first + 1])));
}

}  // namespace

void Compute_Color(RParticle* particle) {
  const RParticleType* t = ParticleType_Get(particle->parttype);
  if (t == nullptr) return;
  const auto p = [t](int i) { return static_cast<uint32_t>(t->colpar[i]); };
  // A particle aged 0, or one without a lifetime, takes this birth branch; later calls change the
  // colour only in modes 1 and 2, so the one-colour, RGB, HSV and mix colours stay as born.
  if (particle->age <= 0 || particle->lifetime <= 0) {
    switch (t->colmode) {
      case 3: {
        const int32_t r = Channel(t, 0), g = Channel(t, 2), b = Channel(t, 4);
        // Each channel keeps its low byte.
        TRGB rgb{static_cast<uint8_t>(b), static_cast<uint8_t>(g), static_cast<uint8_t>(r)};
        particle->color = Color_RGBToColor(rgb);
        return;
      }
      case 4: {
        const int32_t h = Channel(t, 0), s = Channel(t, 2), v = Channel(t, 4);
        THSV hsv = Color_HSV(static_cast<float>(h), static_cast<float>(s), static_cast<float>(v));
        particle->color = Color_HSVToColor(hsv);
        return;
      }
      case 5:
        // Mix picks one random blend of the two colours at birth, kept for the whole life.
        particle->color = Color_Merge(p(0), p(1), static_cast<float>(fQJRandom(1.0)));
        return;
      default:
        // Modes 0, 1 and 2 start on the first colour, and so does any other mode number.
        particle->color = p(0);
        return;
    }
  }
  const float age = static_cast<float>(particle->age);
  const float life = static_cast<float>(particle->lifetime);
  if (t->colmode == 1) {
    // A linear fade from the first colour to the second over the life, held at the second once the
    // age passes the lifetime; e.g. age 25 of 100 gives a merge factor of 0.25.
    particle->color = Color_Merge(p(0), p(1), std::fmin(age / life, 1.0f));
  } else if (t->colmode == 2) {
    // d runs from 0 to 2 over the life: the first half merges colour 1 into 2, the second half 2
    // into 3; e.g. age 75 of 100 gives d 1.5, halfway from the second colour to the third.
    const float d = std::fmin(2.0f * age / life, 2.0f);
    particle->color = d >= 1.0f ? Color_Merge(p(1), p(2), d - 1.0f) : Color_Merge(p(0), p(1), d);
  }
}
