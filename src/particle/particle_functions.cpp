/*
 * Binds the script's particle functions to the particle operations. Each handler reads its
 * arguments by position with the local converters and passes them on, reordered where the
 * operation's parameter order differs. Where the script expects a value, the handler returns it as
 * a real through Result_SetReal. The handlers are listed in g_ParticleFunctionRows, each row
 * naming the script function, its handler, its argument count and the condition for its
 * registration. InitParticlesFunctions hands that whole table to Function_AddRows. Alternative
 * spellings and alias names share one handler.
 */
#include "particle/particle_functions.h"

#include "code/builtin_result.h"
#include "code/function_table.h"
#include "core/argument_getters.h"
#include "particle/particle_draw.h"
#include "particle/particle_effects.h"
#include "particle/particle_emitter.h"
#include "particle/particle_lifecycle.h"
#include "particle/particle_system.h"
#include "particle/particle_type.h"
#include "room/layer.h"
#include "room/layer_function_args.h"

namespace {

// Every integer-like argument, including type, system and emitter handles, passes through this
// reader as a 32-bit int.
int Int(RValue* args, int i) { return QJGetInt32(args, i); }
float Real(RValue* args, int i) { return QJGetFloat(args, i); }
bool Flag(RValue* args, int i) { return QJGetBool(args, i); }
// The colour is read as a signed 32-bit integer and reinterpreted as unsigned with the same bits,
// so -1 becomes 0xFFFFFFFF.
uint32_t Colour(RValue* args, int i) { return static_cast<uint32_t>(QJGetInt32(args, i)); }

}  // namespace

// Types.
MX_BUILTIN(F_PartTypeCreate) { Result_SetReal(result, ParticleType_Create()); }
// Handlers whose script function returns nothing leave result untouched.
MX_BUILTIN(F_PartTypeDestroy) { ParticleType_Destroy(Int(args, 0)); }
// Existence is reported as the reals 1.0 and 0.0, not as a boolean value.
MX_BUILTIN(F_PartTypeExists) { Result_SetReal(result, ParticleType_Exists(Int(args, 0)) ? 1.0 : 0.0); }
MX_BUILTIN(F_PartTypeClear) { ParticleType_Clear(Int(args, 0)); }
MX_BUILTIN(F_PartTypeShape) { ParticleType_Shape(Int(args, 0), Int(args, 1)); }
MX_BUILTIN(F_PartTypeSprite) {
  ParticleType_Sprite(Int(args, 0), Int(args, 1), Flag(args, 2), Flag(args, 3), Flag(args, 4));
}
// Sizes and the other continuous values are read as 32-bit floats, so script doubles lose
// precision at this point.
MX_BUILTIN(F_PartTypeSize) { ParticleType_Size(Int(args, 0), Real(args, 1), Real(args, 2), Real(args, 3), Real(args, 4)); }
MX_BUILTIN(F_PartTypeScale) { ParticleType_Scale(Int(args, 0), Real(args, 1), Real(args, 2)); }
// Life, step and death values are read as integers, so a fractional script value is converted by
// QJGetInt32 before the operation sees it.
MX_BUILTIN(F_PartTypeLife) { ParticleType_Life(Int(args, 0), Int(args, 1), Int(args, 2)); }
MX_BUILTIN(F_PartTypeStep) { ParticleType_Step(Int(args, 0), Int(args, 1), Int(args, 2)); }
MX_BUILTIN(F_PartTypeDeath) { ParticleType_Death(Int(args, 0), Int(args, 1), Int(args, 2)); }
MX_BUILTIN(F_PartTypeSpeed) {
  ParticleType_Speed(Int(args, 0), Real(args, 1), Real(args, 2), Real(args, 3), Real(args, 4));
}
MX_BUILTIN(F_PartTypeDirection) {
  ParticleType_Direction(Int(args, 0), Real(args, 1), Real(args, 2), Real(args, 3), Real(args, 4));
}
// The script passes the relative flag last; the operation takes it first.
MX_BUILTIN(F_PartTypeOrientation) {
  // Arguments 1 to 4 keep their order and only the flag at index 5 moves to second place. That is
  // why the row declares 6 arguments.
  ParticleType_Orientation(Int(args, 0), Flag(args, 5), Real(args, 1), Real(args, 2), Real(args, 3), Real(args, 4));
}
MX_BUILTIN(F_PartTypeGravity) { ParticleType_Gravity(Int(args, 0), Real(args, 1), Real(args, 2)); }
MX_BUILTIN(F_PartTypeColorMix) { ParticleType_Color_Mix(Int(args, 0), Int(args, 1), Int(args, 2)); }
MX_BUILTIN(F_PartTypeColorRGB) {
  // The type is followed by six integer values, passed in the script's order unchanged.
  ParticleType_Color_RGB(Int(args, 0), Int(args, 1), Int(args, 2), Int(args, 3), Int(args, 4), Int(args, 5),
                         Int(args, 6));
}
MX_BUILTIN(F_PartTypeColorHSV) {
  ParticleType_Color_HSV(Int(args, 0), Int(args, 1), Int(args, 2), Int(args, 3), Int(args, 4), Int(args, 5),
                         Int(args, 6));
}
// Colours for Color1 to Color3 go through Int rather than Colour, so they reach the operation as
// signed ints.
MX_BUILTIN(F_PartTypeColor1) { ParticleType_Color1(Int(args, 0), Int(args, 1)); }
MX_BUILTIN(F_PartTypeColor2) { ParticleType_Color2(Int(args, 0), Int(args, 1), Int(args, 2)); }
MX_BUILTIN(F_PartTypeColor3) { ParticleType_Color3(Int(args, 0), Int(args, 1), Int(args, 2), Int(args, 3)); }
// Alpha values are read as floats, unlike the colours.
MX_BUILTIN(F_PartTypeAlpha1) { ParticleType_Alpha1(Int(args, 0), Real(args, 1)); }
MX_BUILTIN(F_PartTypeAlpha2) { ParticleType_Alpha2(Int(args, 0), Real(args, 1), Real(args, 2)); }
MX_BUILTIN(F_PartTypeAlpha3) { ParticleType_Alpha3(Int(args, 0), Real(args, 1), Real(args, 2), Real(args, 3)); }
MX_BUILTIN(F_PartTypeBlend) { ParticleType_Blend(Int(args, 0), Flag(args, 1)); }

// Systems.
MX_BUILTIN(F_PartSystemCreate) { Result_SetReal(result, ParticleSystem_Create(-1, true)); }
// The create handler above passes layer -1 and persistent true. Destroy, exists and clear take
// only the system handle.
MX_BUILTIN(F_PartSystemDestroy) { ParticleSystem_Destroy(Int(args, 0)); }
MX_BUILTIN(F_PartSystemExists) { Result_SetReal(result, ParticleSystem_Exists(Int(args, 0)) ? 1.0 : 0.0); }
MX_BUILTIN(F_PartSystemClear) { ParticleSystem_Clear(Int(args, 0)); }
MX_BUILTIN(F_PartSystemDrawOrder) { ParticleSystem_DrawOrder(Int(args, 0), Flag(args, 1)); }
// Depth is read as a float. Where the layer code adds a system's element at its depth, it
// truncates this value to an integer.
MX_BUILTIN(F_PartSystemDepth) { ParticleSystem_Depth(Int(args, 0), Real(args, 1)); }
MX_BUILTIN(F_PartSystemPosition) { ParticleSystem_Position(Int(args, 0), Real(args, 1), Real(args, 2)); }
MX_BUILTIN(F_PartSystemAutomaticUpdate) { ParticleSystem_AutomaticUpdate(Int(args, 0), Flag(args, 1)); }
MX_BUILTIN(F_PartSystemAutomaticDraw) { ParticleSystem_AutomaticDraw(Int(args, 0), Flag(args, 1)); }
MX_BUILTIN(F_PartSystemUpdate) { ParticleSystem_Update(Int(args, 0)); }
MX_BUILTIN(F_PartSystemDrawit) { ParticleSystem_Draw(Int(args, 0)); }
// The layer is looked up in the room the layer functions act on; none found creates nothing.
MX_BUILTIN(F_PartSystemCreateLayer) {
  // Argument 0 is the layer, resolved by LayerArgument in the room returned by
  // LayerFunctionRoom().
  CLayer* layer = LayerArgument(LayerFunctionRoom(), args, 0);
  // The persistence flag is optional: when argc is 1 the system is created as not persistent.
  const bool persistent = argc > 1 && Flag(args, 1);
  // With no such layer the script gets -1 and no system is made. Otherwise the layer's numeric id
  // is passed on, not the argument as given.
  Result_SetReal(result, layer != nullptr ? ParticleSystem_Create(layer->m_id, persistent) : -1);
}
// The layer id comes back as a real.
MX_BUILTIN(F_PartSystemGetLayer) { Result_SetReal(result, ParticleSystem_GetLayer(Int(args, 0))); }
// Answers -1 whether or not the system moved.
MX_BUILTIN(F_PartSystemLayer) {
  // Here the layer is argument 1, after the system. An unknown layer leaves the system where it
  // is.
  if (CLayer* layer = LayerArgument(LayerFunctionRoom(), args, 1)) ParticleSystem_Layer(Int(args, 0), layer->m_id);
  Result_SetReal(result, -1.0);
}

// Particles: the script passes the position before the type and count.
MX_BUILTIN(F_PartParticlesCreate) {
  // Script order is system, x, y, type, count, while the operation takes system, type, count, x,
  // y.
  ParticleSystem_Particles_Create(Int(args, 0), Int(args, 3), Int(args, 4), Real(args, 1), Real(args, 2));
}
MX_BUILTIN(F_PartParticlesCreateColor) {
  // Script order is system, x, y, type, colour, count. The colour goes through Colour, so its bits
  // reach the operation unchanged as an unsigned value.
  ParticleSystem_Particles_Create_Color(Int(args, 0), Int(args, 3), Colour(args, 4), Int(args, 5), Real(args, 1),
                                        Real(args, 2));
}
MX_BUILTIN(F_PartParticlesClear) { ParticleSystem_Particles_Clear(Int(args, 0)); }
// The particle count is returned as a real.
MX_BUILTIN(F_PartParticlesCount) { Result_SetReal(result, ParticleSystem_Particles_Count(Int(args, 0))); }

// Emitters.
MX_BUILTIN(F_PartEmitterCreate) { Result_SetReal(result, ParticleSystem_Emitter_Create(Int(args, 0))); }
MX_BUILTIN(F_PartEmitterDestroy) { ParticleSystem_Emitter_Destroy(Int(args, 0), Int(args, 1)); }
MX_BUILTIN(F_PartEmitterDestroyAll) { ParticleSystem_Emitter_DestroyAll(Int(args, 0)); }
MX_BUILTIN(F_PartEmitterExists) {
  Result_SetReal(result, ParticleSystem_Emitter_Exists(Int(args, 0), Int(args, 1)) ? 1.0 : 0.0);
}
MX_BUILTIN(F_PartEmitterClear) { ParticleSystem_Emitter_Clear(Int(args, 0), Int(args, 1)); }
// The script passes the region before the shape and distribution.
MX_BUILTIN(F_PartEmitterRegion) {
  // Indices 2 to 5 are xmin, xmax, ymin and ymax, and indices 6 and 7 are the shape and
  // distribution. The operation takes shape and distribution right after the emitter.
  ParticleSystem_Emitter_Region(Int(args, 0), Int(args, 1), Int(args, 6), Int(args, 7), Real(args, 2), Real(args, 3),
                                Real(args, 4), Real(args, 5));
}
MX_BUILTIN(F_PartEmitterBurst) {
  // A negative count passes straight through, and the emitter code turns -n into a 1-in-n chance
  // of one particle.
  ParticleSystem_Emitter_Burst(Int(args, 0), Int(args, 1), Int(args, 2), Int(args, 3));
}
MX_BUILTIN(F_PartEmitterStream) {
  // A count of 0 stops a running stream.
  ParticleSystem_Emitter_Stream(Int(args, 0), Int(args, 1), Int(args, 2), Int(args, 3));
}

// Effects: kind, x, y, size, colour.
MX_BUILTIN(F_EffectCreateBelow) {
  // The kind comes first and the size fourth. The operation takes the below flag, then kind, size,
  // colour and finally the position.
  Effect_Create(true, Int(args, 0), Int(args, 3), Colour(args, 4), Real(args, 1), Real(args, 2));
}
MX_BUILTIN(F_EffectCreateAbove) {
  // This matches the below handler except for the flag, which sends the effect to the system in
  // front of the instances.
  Effect_Create(false, Int(args, 0), Int(args, 3), Colour(args, 4), Real(args, 1), Real(args, 2));
}
// Clearing takes no script arguments, matching the row's count of 0.
MX_BUILTIN(F_EffectClear) { Effect_Clear(); }

// Each row's argument count is one more than the highest index its handler reads, for example 8
// for part_emitter_region, which reads index 7. part_system_create_layer is listed with 2
// arguments although its handler also copes with 1. The three layer functions carry kNewGeneration
// and all other rows carry kAlways. part_type_color and part_type_alpha are further names for the
// three-value forms.
const ConditionalRegistration g_ParticleFunctionRows[] = {
    {{"part_type_create", F_PartTypeCreate, 0, true}, kAlways},
    {{"part_type_destroy", F_PartTypeDestroy, 1, true}, kAlways},
    {{"part_type_exists", F_PartTypeExists, 1, true}, kAlways},
    {{"part_type_clear", F_PartTypeClear, 1, true}, kAlways},
    {{"part_type_shape", F_PartTypeShape, 2, true}, kAlways},
    {{"part_type_sprite", F_PartTypeSprite, 5, true}, kAlways},
    {{"part_type_size", F_PartTypeSize, 5, true}, kAlways},
    {{"part_type_scale", F_PartTypeScale, 3, true}, kAlways},
    {{"part_type_life", F_PartTypeLife, 3, true}, kAlways},
    {{"part_type_step", F_PartTypeStep, 3, true}, kAlways},
    {{"part_type_death", F_PartTypeDeath, 3, true}, kAlways},
    {{"part_type_speed", F_PartTypeSpeed, 5, true}, kAlways},
    {{"part_type_direction", F_PartTypeDirection, 5, true}, kAlways},
    {{"part_type_orientation", F_PartTypeOrientation, 6, true}, kAlways},
    {{"part_type_gravity", F_PartTypeGravity, 3, true}, kAlways},
    {{"part_type_color_mix", F_PartTypeColorMix, 3, true}, kAlways},
    {{"part_type_color_rgb", F_PartTypeColorRGB, 7, true}, kAlways},
    {{"part_type_color_hsv", F_PartTypeColorHSV, 7, true}, kAlways},
    {{"part_type_color1", F_PartTypeColor1, 2, true}, kAlways},
    {{"part_type_color2", F_PartTypeColor2, 3, true}, kAlways},
    {{"part_type_color3", F_PartTypeColor3, 4, true}, kAlways},
    {{"part_type_color", F_PartTypeColor3, 4, true}, kAlways},
    {{"part_type_colour_mix", F_PartTypeColorMix, 3, true}, kAlways},
    {{"part_type_colour_rgb", F_PartTypeColorRGB, 7, true}, kAlways},
    {{"part_type_colour_hsv", F_PartTypeColorHSV, 7, true}, kAlways},
    {{"part_type_colour1", F_PartTypeColor1, 2, true}, kAlways},
    {{"part_type_colour2", F_PartTypeColor2, 3, true}, kAlways},
    {{"part_type_colour3", F_PartTypeColor3, 4, true}, kAlways},
    {{"part_type_colour", F_PartTypeColor3, 4, true}, kAlways},
    {{"part_type_alpha1", F_PartTypeAlpha1, 2, true}, kAlways},
    {{"part_type_alpha2", F_PartTypeAlpha2, 3, true}, kAlways},
    {{"part_type_alpha3", F_PartTypeAlpha3, 4, true}, kAlways},
    {{"part_type_alpha", F_PartTypeAlpha3, 4, true}, kAlways},
    {{"part_type_blend", F_PartTypeBlend, 2, true}, kAlways},
    {{"part_system_create", F_PartSystemCreate, 0, true}, kAlways},
    {{"part_system_destroy", F_PartSystemDestroy, 1, true}, kAlways},
    {{"part_system_exists", F_PartSystemExists, 1, true}, kAlways},
    {{"part_system_clear", F_PartSystemClear, 1, true}, kAlways},
    {{"part_system_draw_order", F_PartSystemDrawOrder, 2, true}, kAlways},
    {{"part_system_depth", F_PartSystemDepth, 2, true}, kAlways},
    {{"part_system_position", F_PartSystemPosition, 3, true}, kAlways},
    {{"part_system_automatic_update", F_PartSystemAutomaticUpdate, 2, true}, kAlways},
    {{"part_system_automatic_draw", F_PartSystemAutomaticDraw, 2, true}, kAlways},
    {{"part_system_update", F_PartSystemUpdate, 1, true}, kAlways},
    {{"part_system_drawit", F_PartSystemDrawit, 1, true}, kAlways},
    {{"part_system_create_layer", F_PartSystemCreateLayer, 2, true}, kNewGeneration},
    {{"part_system_get_layer", F_PartSystemGetLayer, 1, true}, kNewGeneration},
    {{"part_system_layer", F_PartSystemLayer, 2, true}, kNewGeneration},
    {{"part_particles_create", F_PartParticlesCreate, 5, true}, kAlways},
    {{"part_particles_create_color", F_PartParticlesCreateColor, 6, true}, kAlways},
    {{"part_particles_create_colour", F_PartParticlesCreateColor, 6, true}, kAlways},
    {{"part_particles_clear", F_PartParticlesClear, 1, true}, kAlways},
    {{"part_particles_count", F_PartParticlesCount, 1, true}, kAlways},
    {{"part_emitter_create", F_PartEmitterCreate, 1, true}, kAlways},
    {{"part_emitter_destroy", F_PartEmitterDestroy, 2, true}, kAlways},
    {{"part_emitter_destroy_all", F_PartEmitterDestroyAll, 1, true}, kAlways},
    {{"part_emitter_exists", F_PartEmitterExists, 2, true}, kAlways},
    {{"part_emitter_clear", F_PartEmitterClear, 2, true}, kAlways},
    {{"part_emitter_region", F_PartEmitterRegion, 8, true}, kAlways},
    {{"part_emitter_burst", F_PartEmitterBurst, 4, true}, kAlways},
    {{"part_emitter_stream", F_PartEmitterStream, 4, true}, kAlways},
    {{"effect_create_below", F_EffectCreateBelow, 5, true}, kAlways},
    {{"effect_create_above", F_EffectCreateAbove, 5, true}, kAlways},
    {{"effect_clear", F_EffectClear, 0, true}, kAlways},
};
// The count is derived from the array size, so adding or removing a row needs no other change
// here.
const size_t PARTICLE_FUNCTION_COUNT = sizeof(g_ParticleFunctionRows) / sizeof(g_ParticleFunctionRows[0]);

// Every row goes to Function_AddRows in one call, and acting on each row's condition is left to
// that function.
void InitParticlesFunctions() { Function_AddRows(g_ParticleFunctionRows, PARTICLE_FUNCTION_COUNT); }
