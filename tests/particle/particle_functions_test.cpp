// The particle functions as scripts call them: registration order, counts and flags, with and without the
// layer model; the argument orders that differ from the operations'; results and aliases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "code/function_table.h"
#include "particle/particle_effects.h"
#include "particle_world.h"
#include "support/builtin_call.h"
#include "support/value_cells.h"

namespace {

// SetUp and TearDown both empty the function table, so the_numb and the_functions hold only what
// InitParticlesFunctions registered for this test.
class ParticleFunctions : public ParticleWorld {
 protected:
  void SetUp() override {
    ParticleWorld::SetUp();
    FINALIZE_Code_Function();
    InitParticlesFunctions();
  }
  void TearDown() override {
    FINALIZE_Code_Function();
    ParticleWorld::TearDown();
  }
  // Calls the function with real arguments; the real result, or NaN when the result stayed undefined.
  static double Call(const char* name, std::vector<double> values) {
    std::vector<RValue> args;
    for (double v : values) args.push_back(MakeReal(v));
    RValue result = CallByName(name, args);
    const double answer = result.kind == VALUE_REAL ? result.val : std::nan("");
    FREE_RValue(&result);
    return answer;
  }
};

struct Row {
  const char* name;
  int argc;
};
// 64 rows in registration order with the argument count each one declares. Three names contain
// "layer", which leaves 61 when the layer model is off.
const Row kRows[] = {
    {"part_type_create", 0}, {"part_type_destroy", 1}, {"part_type_exists", 1}, {"part_type_clear", 1},
    {"part_type_shape", 2}, {"part_type_sprite", 5}, {"part_type_size", 5}, {"part_type_scale", 3},
    {"part_type_life", 3}, {"part_type_step", 3}, {"part_type_death", 3}, {"part_type_speed", 5},
    {"part_type_direction", 5}, {"part_type_orientation", 6}, {"part_type_gravity", 3},
    {"part_type_color_mix", 3}, {"part_type_color_rgb", 7}, {"part_type_color_hsv", 7}, {"part_type_color1", 2},
    {"part_type_color2", 3}, {"part_type_color3", 4}, {"part_type_color", 4}, {"part_type_colour_mix", 3},
    {"part_type_colour_rgb", 7}, {"part_type_colour_hsv", 7}, {"part_type_colour1", 2}, {"part_type_colour2", 3},
    {"part_type_colour3", 4}, {"part_type_colour", 4}, {"part_type_alpha1", 2}, {"part_type_alpha2", 3},
    {"part_type_alpha3", 4}, {"part_type_alpha", 4}, {"part_type_blend", 2}, {"part_system_create", 0},
    {"part_system_destroy", 1}, {"part_system_exists", 1}, {"part_system_clear", 1},
    {"part_system_draw_order", 2}, {"part_system_depth", 2}, {"part_system_position", 3},
    {"part_system_automatic_update", 2}, {"part_system_automatic_draw", 2}, {"part_system_update", 1},
    {"part_system_drawit", 1}, {"part_system_create_layer", 2}, {"part_system_get_layer", 1},
    {"part_system_layer", 2}, {"part_particles_create", 5}, {"part_particles_create_color", 6},
    {"part_particles_create_colour", 6}, {"part_particles_clear", 1}, {"part_particles_count", 1},
    {"part_emitter_create", 1}, {"part_emitter_destroy", 2}, {"part_emitter_destroy_all", 1},
    {"part_emitter_exists", 2}, {"part_emitter_clear", 2}, {"part_emitter_region", 8}, {"part_emitter_burst", 4},
    {"part_emitter_stream", 4}, {"effect_create_below", 5}, {"effect_create_above", 5}, {"effect_clear", 0},
};

// Decides by substring, so any registered name containing "layer" counts as layer-only.
bool LayerOnly(const char* name) { return std::strstr(name, "layer") != nullptr; }

// Each pass changes g_isVorn and registers again from an empty table. Layer-only rows are skipped
// without the layer model, so `at` follows the registered positions rather than the row positions.
// g_isVorn is reset at the end so later tests start without layers.
TEST_F(ParticleFunctions, TheNamesRegisterInOrderWithTheirCountsAndFlagOneTheLayerOnesOnlyWithLayers) {
  for (const bool layers : {false, true}) {
    g_isVorn = layers;
    FINALIZE_Code_Function();
    InitParticlesFunctions();
    ASSERT_EQ(the_numb, layers ? 64 : 61);
    int at = 0;
    for (const Row& row : kRows) {
      if (!layers && LayerOnly(row.name)) continue;
      EXPECT_STREQ(the_functions[at].name, row.name) << at;
      EXPECT_EQ(the_functions[at].argc, row.argc) << row.name;
      EXPECT_EQ(the_functions[at].flag, 1) << row.name;
      ++at;
    }
  }
  g_isVorn = false;
}

// The unnumbered color, the unnumbered colour and colour3 all take three colours and select mode
// 2, storing the first and last colour as given. The British and American spellings resolve to one
// routine.
TEST_F(ParticleFunctions, ColorAndAlphaWithoutANumberTakeThreeAndColourSpellingsShareTheHandlers) {
  for (const char* name : {"part_type_color", "part_type_colour", "part_type_colour3"}) {
    const int t = static_cast<int>(Call("part_type_create", {}));
    EXPECT_TRUE(std::isnan(Call(name, {static_cast<double>(t), 0x0000FF, 0x00FF00, 0xFF0000})))
        << "no result: it stays as the registry set it";
    EXPECT_EQ(parttypes[t]->colmode, 2) << name;
    EXPECT_EQ(parttypes[t]->colpar[0], 0x0000FF);
    EXPECT_EQ(parttypes[t]->colpar[2], 0xFF0000);
  }
  EXPECT_EQ(RegisteredRoutine("part_type_colour_rgb"), RegisteredRoutine("part_type_color_rgb"));
  const int t = ParticleType_Create();
  Call("part_type_alpha", {static_cast<double>(t), 0.2, 0.5, 0.9});
  EXPECT_FLOAT_EQ(parttypes[t]->alphastart, 0.2f);
  EXPECT_FLOAT_EQ(parttypes[t]->alphamiddle, 0.5f);
  EXPECT_FLOAT_EQ(parttypes[t]->alphaend, 0.9f);
}

// The script argument orders differ from the operations'. part_particles_create passes x and y
// before type and count, and part_emitter_region passes the bounds before shape and distribution.
// The checks read the stored fields to confirm each value reached the right place.
TEST_F(ParticleFunctions, ArgumentsReachTheOperationsInTheirOwnOrder) {
  const int s = static_cast<int>(Call("part_system_create", {}));
  const int t = static_cast<int>(Call("part_type_create", {}));
  EXPECT_EQ(Call("part_type_exists", {static_cast<double>(t)}), 1.0);
  EXPECT_EQ(Call("part_system_exists", {s + 1.0}), 0.0);

  // part_type_orientation(type, min, max, increment, wiggle, relative).
  Call("part_type_orientation", {static_cast<double>(t), 10, 20, 1.5, 2.5, 1});
  EXPECT_TRUE(parttypes[t]->angdir);
  EXPECT_FLOAT_EQ(parttypes[t]->angmin, 10.0f);
  EXPECT_FLOAT_EQ(parttypes[t]->angmax, 20.0f);
  EXPECT_FLOAT_EQ(parttypes[t]->angincr, 1.5f);
  EXPECT_FLOAT_EQ(parttypes[t]->angrand, 2.5f);

  // part_particles_create(system, x, y, type, count).
  Call("part_particles_create", {static_cast<double>(s), 30, 40, static_cast<double>(t), 3});
  ASSERT_EQ(Call("part_particles_count", {static_cast<double>(s)}), 3.0);
  EXPECT_EQ(Particle(s, 0).x, 30.0f);
  EXPECT_EQ(Particle(s, 0).y, 40.0f);
  // part_particles_create_colour(system, x, y, type, colour, count).
  Call("part_particles_create_colour", {static_cast<double>(s), 5, 6, static_cast<double>(t), 0x123456, 2});
  ASSERT_EQ(partsystems[s]->particlesCount, 5);
  EXPECT_EQ(Particle(s, 4).color, 0x123456u);
  EXPECT_EQ(Particle(s, 4).x, 5.0f);

  // part_emitter_region(system, emitter, x min, x max, y min, y max, shape, distribution).
  const int e = static_cast<int>(Call("part_emitter_create", {static_cast<double>(s)}));
  Call("part_emitter_region", {static_cast<double>(s), static_cast<double>(e), 1, 2, 3, 4, ps_shape_line,
                               ps_distr_gaussian});
  const RParticleEmitter& em = *partsystems[s]->emitters[e];
  EXPECT_EQ(em.xmin, 1.0f);
  EXPECT_EQ(em.xmax, 2.0f);
  EXPECT_EQ(em.ymin, 3.0f);
  EXPECT_EQ(em.ymax, 4.0f);
  EXPECT_EQ(em.shape, ps_shape_line);
  EXPECT_EQ(em.posdistr, ps_distr_gaussian);
  EXPECT_EQ(Call("part_emitter_exists", {static_cast<double>(s), static_cast<double>(e)}), 1.0);
  Call("part_emitter_destroy_all", {static_cast<double>(s)});
}

// Script effects take kind, x, y, size and colour. A size 2 star is 1.2 across, against 0.4 for
// size 0.
TEST_F(ParticleFunctions, EffectsTakeKindPositionSizeAndColour) {
  Call("effect_create_above", {ef_star, 70, 80, 2, 0x00FF00});
  ASSERT_TRUE(ParticleSystem_Exists(ps_above));
  ASSERT_EQ(partsystems[ps_above]->particlesCount, 1);
  EXPECT_EQ(Particle(ps_above, 0).x, 70.0f);
  EXPECT_EQ(Particle(ps_above, 0).color, 0x00FF00u);
  EXPECT_FLOAT_EQ(Particle(ps_above, 0).size, 1.2f);
  Call("effect_create_below", {ef_ring, 0, 0, 0, 0});
  EXPECT_EQ(partsystems[ps_below]->particlesCount, 1);
  Call("effect_clear", {});
  EXPECT_EQ(partsystems[ps_above]->particlesCount + partsystems[ps_below]->particlesCount, 0);
}

}  // namespace
