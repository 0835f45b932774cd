// Particle types: defaults, the setters and their guards, the table's slots, particle creation from a type
// and the colour over a particle's life.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <vector>

#include "core/color.h"
#include "particle_world.h"
#include "support/memory_refusal.h"

namespace {

using ParticleTypes = ParticleWorld;

// A new type's fields as the test pins them. CountParticleTypes giving 1 shows that the create
// filled exactly one slot of the empty table the fixture starts from.
TEST_F(ParticleTypes, ANewTypeHasTheDefaults) {
  const RParticleType* t = ParticleType_Get(ParticleType_Create());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->lifemin, 100);
  EXPECT_EQ(t->lifemax, 100);
  EXPECT_EQ(t->colmode, 0);
  EXPECT_EQ(t->colpar[0], 0xFFFFFF);
  EXPECT_EQ(t->alphastart, 1.0f);
  EXPECT_EQ(t->alphamiddle, 1.0f);
  EXPECT_EQ(t->alphaend, 1.0f);
  EXPECT_EQ(t->sizemin, 1.0f);
  EXPECT_EQ(t->sizemax, 1.0f);
  EXPECT_EQ(t->shape, 0);
  EXPECT_EQ(t->sprite, -1);
  EXPECT_TRUE(t->spriteanim);
  EXPECT_EQ(t->spmin, 0.0f);
  EXPECT_EQ(t->spmax, 0.0f);
  EXPECT_EQ(t->dirmax, 0.0f);
  EXPECT_EQ(t->grav, 0.0f);
  EXPECT_EQ(t->gravdir, 270.0f);
  EXPECT_EQ(t->xscale, 1.0f);
  EXPECT_FALSE(t->additiveblend);
  EXPECT_EQ(CountParticleTypes(), 1);
}

// Setting a shape resets the sprite to -1, but setting a sprite leaves the shape as it was. The
// three flags passed to ParticleType_Sprite land in spriteanim, spritestretch and spriterandom, in
// that order.
TEST_F(ParticleTypes, ShapeClearsTheSpriteButSpriteKeepsTheShape) {
  const int t = ParticleType_Create();
  ParticleType_Sprite(t, 4, false, true, true);
  ParticleType_Shape(t, 6);
  EXPECT_EQ(parttypes[t]->sprite, -1);
  EXPECT_EQ(parttypes[t]->shape, 6);
  ParticleType_Sprite(t, 3, false, true, true);
  EXPECT_EQ(parttypes[t]->sprite, 3);
  EXPECT_EQ(parttypes[t]->shape, 6);
  EXPECT_FALSE(parttypes[t]->spriteanim);
  EXPECT_TRUE(parttypes[t]->spritestretch);
  EXPECT_TRUE(parttypes[t]->spriterandom);
}

// With two values the middle alpha is their mean, (0.6 + 0.0) / 2 = 0.3, which is why this check
// uses FLOAT_EQ. A single value fills the middle and end as well, and those compare exactly.
TEST_F(ParticleTypes, AlphaSettersFillAllThree) {
  const int t = ParticleType_Create();
  ParticleType_Alpha2(t, 0.6f, 0.0f);
  EXPECT_FLOAT_EQ(parttypes[t]->alphastart, 0.6f);
  EXPECT_FLOAT_EQ(parttypes[t]->alphamiddle, 0.3f);
  EXPECT_FLOAT_EQ(parttypes[t]->alphaend, 0.0f);
  ParticleType_Alpha1(t, 0.25f);
  EXPECT_EQ(parttypes[t]->alphamiddle, 0.25f);
  EXPECT_EQ(parttypes[t]->alphaend, 0.25f);
}

// ParticleType_Clear restores the defaults for colour mode, the first three colour parameters and
// speed. It leaves additiveblend and colpar[3] to colpar[5] as they were, so the RGB call's 4 and
// 6 survive in colpar[3] and colpar[5].
TEST_F(ParticleTypes, ClearKeepsTheAdditiveFlagAndTheLastThreeColourParameters) {
  const int t = ParticleType_Create();
  ParticleType_Blend(t, true);
  ParticleType_Color_RGB(t, 1, 2, 3, 4, 5, 6);
  ParticleType_Speed(t, 1, 2, 3, 4);
  ParticleType_Clear(t);
  const RParticleType* p = parttypes[t];
  EXPECT_TRUE(p->additiveblend);
  EXPECT_EQ(p->colmode, 0);
  EXPECT_EQ(p->colpar[0], 0xFFFFFF);
  EXPECT_EQ(p->colpar[2], 0xFFFFFF);
  EXPECT_EQ(p->colpar[3], 4);
  EXPECT_EQ(p->colpar[5], 6);
  EXPECT_EQ(p->spmax, 0.0f);
}

// Each setter is called on three bad indices: the destroyed slot, ptcount (one past the table) and
// -1. Every such call must do nothing: it must not write to the kept type, grow the table or bring
// back the destroyed slot.
TEST_F(ParticleTypes, EverySetterIgnoresAMissingOrDestroyedType) {
  const int kept = ParticleType_Create();
  const int destroyed = ParticleType_Create();
  ParticleType_Destroy(destroyed);
  const std::vector<std::function<void(int)>> setters = {
      [](int i) { ParticleType_Shape(i, 3); },
      [](int i) { ParticleType_Sprite(i, 1, false, true, true); },
      [](int i) { ParticleType_Size(i, 2, 3, 4, 5); },
      [](int i) { ParticleType_Scale(i, 2, 3); },
      [](int i) { ParticleType_Life(i, 5, 6); },
      [](int i) { ParticleType_Step(i, 1, 0); },
      [](int i) { ParticleType_Death(i, 1, 0); },
      [](int i) { ParticleType_Speed(i, 1, 2, 3, 4); },
      [](int i) { ParticleType_Direction(i, 1, 2, 3, 4); },
      [](int i) { ParticleType_Orientation(i, true, 1, 2, 3, 4); },
      [](int i) { ParticleType_Gravity(i, 1, 2); },
      [](int i) { ParticleType_Color1(i, 1); },
      [](int i) { ParticleType_Color2(i, 1, 2); },
      [](int i) { ParticleType_Color3(i, 1, 2, 3); },
      [](int i) { ParticleType_Color_RGB(i, 1, 2, 3, 4, 5, 6); },
      [](int i) { ParticleType_Color_HSV(i, 1, 2, 3, 4, 5, 6); },
      [](int i) { ParticleType_Color_Mix(i, 1, 2); },
      [](int i) { ParticleType_Alpha1(i, 0.5f); },
      [](int i) { ParticleType_Alpha2(i, 0.5f, 0.2f); },
      [](int i) { ParticleType_Alpha3(i, 0.5f, 0.2f, 0.1f); },
      [](int i) { ParticleType_Blend(i, true); },
      [](int i) { ParticleType_Clear(i); },
      [](int i) { ParticleType_Destroy(i); },
  };
  // This gives the kept type non-default values, so a stray write through a wrong index would
  // change its bytes.
  ParticleType_Life(kept, 7, 8);
  RParticleType before;
  // This is a byte copy of the kept type; the memcmp after the loops compares against it.
  std::memcpy(&before, parttypes[kept], sizeof before);
  // The list is built once, before any call, so ptcount here is the table length at that moment,
  // 2.
  for (int index : {destroyed, ptcount, -1}) {
    for (const auto& set : setters) set(index);
  }
  EXPECT_EQ(ptcount, 2);
  EXPECT_EQ(parttypes[destroyed], nullptr);
  EXPECT_EQ(std::memcmp(parttypes[kept], &before, sizeof before), 0) << "the valid type was not touched";
  EXPECT_FALSE(ParticleType_Exists(ptcount));
  EXPECT_FALSE(ParticleType_Exists(destroyed));
}

// Destroying a type frees its slot without lowering ptcount. Creates then take the lowest empty
// slot (0 before 2) and append at ptcount only when no slot is free. DestroyAll drops ptcount to
// 0.
TEST_F(ParticleTypes, TheTableReusesTheFirstEmptySlotAndNeverShrinks) {
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ParticleType_Create(), i);
  ParticleType_Destroy(2);
  ParticleType_Destroy(0);
  EXPECT_EQ(ptcount, 3);
  EXPECT_EQ(CountParticleTypes(), 1);
  EXPECT_EQ(ParticleType_Create(), 0);
  EXPECT_EQ(ParticleType_Create(), 2);
  EXPECT_EQ(ParticleType_Create(), 3);
  // The flag is set by hand so that the check below shows DestroyAll clears it, rather than it
  // being false already.
  types_created = true;
  ParticleType_DestroyAll();
  EXPECT_EQ(ptcount, 0);
  EXPECT_FALSE(types_created);
}

// Each row builds a table and then refuses allocations above a limit during one create. That
// create must give -1, leave a report and leave the slot pointers unchanged. The create after the
// refusal must give the row's expected index.
TEST_F(ParticleTypes, ARefusedCreateGivesMinusOneAndLeavesTheTableAsItWas) {
  constexpr size_t kType = sizeof(RParticleType);
  // A table of this many entries fills its block exactly, so one more entry needs a block larger than a type.
  const int fullTable = static_cast<int>(std::bit_ceil((kType + 7) / 8));
  struct Row {
    const char* name;
    int made;       // types made first
    int destroyed;  // one of them destroyed again, or -1
    // A limit of kType - 1 refuses the type's own allocation. A limit of kType lets the type
    // through but refuses any larger block, such as the grown table.
    size_t limit;   // requests above it are refused
    int next;       // the index a create gives afterwards
  } rows[] = {
      {"a refused type where the table grows", 1, -1, kType - 1, 1},
      {"a refused type for a free slot", 3, 1, kType - 1, 1},
      {"a refused table growth", fullTable, -1, kType, fullTable},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Each row starts from an empty table, so no row sees the slots of the one before.
    ParticleType_DestroyAll();
    for (int i = 0; i < r.made; ++i) ASSERT_EQ(ParticleType_Create(), i);
    if (r.destroyed >= 0) ParticleType_Destroy(r.destroyed);
    // This snapshot of the slot pointers shows whether a refused create filled the free slot or
    // changed the length.
    const std::vector<RParticleType*> before(parttypes, parttypes + ptcount);
    {
      // The refusal lasts only for this block, so the create after it allocates normally.
      MemoryRefusal refusal(r.limit);
      EXPECT_EQ(ParticleType_Create(), -1);
      EXPECT_FALSE(MemoryRefusal::Reports().empty());
    }
    EXPECT_EQ(std::vector<RParticleType*>(parttypes, parttypes + ptcount), before);
    // In the second row the free slot 1 is still taken first. In the third row the table now grows
    // at index fullTable.
    EXPECT_EQ(ParticleType_Create(), r.next);
  }
}

// A zero range gives a lifetime of 0. With the minimum above the maximum, the draw gives the
// minimum: a life of 40 and a speed of 3.
TEST_F(ParticleTypes, ALifeRangeOfZeroGivesLifeZeroAndAReversedRangeItsMinimum) {
  const int t = ParticleType_Create();
  RParticle p{};
  ParticleType_Life(t, 0, 0);
  CreateParticle(t, &p, 0, 0);
  EXPECT_EQ(p.lifetime, 0);
  ParticleType_Life(t, 40, 10);
  ParticleType_Speed(t, 3, 1, 0, 0);
  CreateParticle(t, &p, 0, 0);
  EXPECT_EQ(p.lifetime, 40);
  EXPECT_EQ(p.speed, 3.0f);
}

// The value a range draw gives from a fraction r.
float Between(float a, float b, double r) {
  // An empty or reversed range gives a. Otherwise the value is computed in double and narrowed
  // once; for example, a = 10, b = 350 and r = 0.5 give 180.
  return b - a <= 0 ? a : static_cast<float>(static_cast<double>(a) + (static_cast<double>(b) - a) * r);
}

// Both the create and the reference draws below start from seed 77, so they use the same sequence.
// The draws must come in this order: speed, direction, angle, life, colour fraction, size, a frame
// only when it is random, and then the seed.
TEST_F(ParticleTypes, CreateParticleDrawsInAFixedOrder) {
  for (const bool randomFrame : {true, false}) {
    SCOPED_TRACE(randomFrame);
    const int t = ParticleType_Create();
    ParticleType_Speed(t, 1, 5, 0, 0);
    ParticleType_Direction(t, 10, 350, 0, 0);
    ParticleType_Orientation(t, false, 0, 90, 0, 0);
    ParticleType_Life(t, 20, 80);
    ParticleType_Color_Mix(t, 0x0000FF, 0xFF0000);
    ParticleType_Alpha3(t, 0.75f, 0.5f, 0.25f);
    ParticleType_Size(t, 0.5f, 2.0f, 0, 0);
    // The random-frame flag is toggled between passes. A frame draw of 10000 happens only when it
    // is set, and it shifts which value the seed draw gets.
    ParticleType_Sprite(t, -1, true, false, randomFrame);

    InitRandom(77);
    RParticle p{};
    CreateParticle(t, &p, 12.5f, -3.0f);

    InitRandom(77);
    const float speed = Between(1, 5, fQJRandom(1));
    const float dir = Between(10, 350, fQJRandom(1));
    const float ang = Between(0, 90, fQJRandom(1));
    const int life = static_cast<int>(Between(20, 80, fQJRandom(1)));
    // Mix mode draws one fraction and merges the two colours by it.
    const unsigned colour = Color_Merge(0x0000FF, 0xFF0000, static_cast<float>(fQJRandom(1)));
    const float size = Between(0.5f, 2.0f, fQJRandom(1));
    // Without a random frame no draw is used, so the seed takes the next value.
    const int frame = randomFrame ? static_cast<int>(QJRandom(10000)) : 0;
    const int seed = static_cast<int>(QJRandom(100000));

    EXPECT_TRUE(p.alive);
    EXPECT_EQ(p.parttype, t);
    EXPECT_EQ(p.x, 12.5f);
    EXPECT_EQ(p.xprev, 12.5f);
    EXPECT_EQ(p.yprev, -3.0f);
    EXPECT_EQ(p.speed, speed);
    EXPECT_EQ(p.dir, dir);
    EXPECT_EQ(p.ang, ang);
    EXPECT_EQ(p.lifetime, life);
    EXPECT_EQ(p.age, 0);
    EXPECT_EQ(p.color, colour);
    // Alpha starts at alphastart and uses no draw.
    EXPECT_EQ(p.alpha, 0.75f);
    EXPECT_EQ(p.size, size);
    EXPECT_EQ(p.spritestart, frame);
    EXPECT_EQ(p.ran, seed);
  }
}

// RGB ranges with equal ends give fixed channels: 10 for red, 20 for green and 200 for blue. They
// pack as 0xC8140A, with 200 = 0xC8, 20 = 0x14 and 10 = 0x0A.
TEST_F(ParticleTypes, RangeColoursAreDrawnPerChannel) {
  const int t = ParticleType_Create();
  ParticleType_Color_RGB(t, 10, 10, 20, 20, 200, 200);
  RParticle p{};
  CreateParticle(t, &p, 0, 0);
  EXPECT_EQ(p.color, 0xC8140Au) << "red in the low byte";
  ParticleType_Color_HSV(t, 0, 0, 0, 0, 255, 255);
  CreateParticle(t, &p, 0, 0);
  EXPECT_EQ(p.color, 0xFFFFFFu) << "no saturation at full value is white";
}

TEST_F(ParticleTypes, FadingColourModesFollowTheAge) {
  const int t = ParticleType_Create();
  RParticle p{};
  CreateParticle(t, &p, 0, 0);
  // The lifetime is set after creation so that age / lifetime gives round fractions.
  p.lifetime = 100;

  // Two colours fade by age / lifetime capped at 1. An age of 50 gives 0.5, and an age of 150
  // stops at 1, the end colour.
  ParticleType_Color2(t, 0x000000, 0xFFFFFF);
  p.age = 50;
  Compute_Color(&p);
  EXPECT_EQ(p.color, Color_Merge(0x000000, 0xFFFFFF, 0.5f));
  p.age = 150;
  Compute_Color(&p);
  EXPECT_EQ(p.color, 0xFFFFFFu) << "the fraction stops at 1";

  // Three colours split the life in halves. An age of 75 is halfway between the second and third
  // colours, and an age of 25 is halfway between the first and second.
  ParticleType_Color3(t, 0x0000FF, 0x00FF00, 0xFF0000);
  p.age = 75;
  Compute_Color(&p);
  EXPECT_EQ(p.color, Color_Merge(0x00FF00, 0xFF0000, 0.5f));
  p.age = 25;
  Compute_Color(&p);
  EXPECT_EQ(p.color, Color_Merge(0x0000FF, 0x00FF00, 0.5f));

  // The other modes keep the colour the particle has after creation.
  for (int mode : {0, 3, 4, 5}) {
    // The mode is written straight into the type, with no setter.
    parttypes[t]->colmode = mode;
    p.color = 0x123456;
    Compute_Color(&p);
    EXPECT_EQ(p.color, 0x123456u) << mode;
  }
}

}  // namespace
