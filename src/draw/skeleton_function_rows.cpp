/*
 * Registers the skeleton animation and drawing built-ins with handlers that only report themselves
 * as unavailable. Each handler writes one console line naming a built-in and sets a real result of
 * -1. The macro stamps out one such handler per name. The registration table then maps script
 * names and argument counts onto those handlers, and every row is marked kAlways. Several rows
 * share a handler: a script calling skeleton_slot_colour_set or skeleton_animation_get_ext gets
 * the message of skeleton_slot_color_set or skeleton_animation_get, not the name it called. The
 * handlers read none of their arguments.
 */
#include "draw/skeleton_function_rows.h"

#include "code/builtin_result.h"
#include "core/console.h"

namespace {

// The stand-in of a built-in whose handler is not built yet.
void NotAvailable(RValue& result, const char* name) {
  // The name is the only %s argument of dbg_csol's printf-style Output, so each call prints one
  // line, such as "draw_skeleton: not available yet".
  dbg_csol->Output("%s: not available yet\n", name);
  // Whatever the script passed, the value it gets back is the real -1.0, which is set after the
  // message has gone out.
  Result_SetReal(result, -1.0);
}

// The macro defines a built-in whose body hands its result and a fixed name string to
// NotAvailable. The printed name comes from the string, not from the routine identifier, so the
// two must be kept in step by hand. The macro is undefined right after the list, so nothing below
// can use it.
#define MX_NOT_AVAILABLE(routine, name) \
  MX_BUILTIN(routine) { NotAvailable(result, name); }

// Each line makes one handler, and its identifier must match the one the table refers to. The four
// names that share a handler are made once each: under the color spelling, or under
// skeleton_animation_get.
MX_NOT_AVAILABLE(F_SkeletonAnimationSet, "skeleton_animation_set")
MX_NOT_AVAILABLE(F_SkeletonAnimationGet, "skeleton_animation_get")
MX_NOT_AVAILABLE(F_SkeletonAnimationMix, "skeleton_animation_mix")
MX_NOT_AVAILABLE(F_SkeletonAnimationSetExt, "skeleton_animation_set_ext")
MX_NOT_AVAILABLE(F_SkeletonAnimationGetDuration, "skeleton_animation_get_duration")
MX_NOT_AVAILABLE(F_SkeletonAnimationGetFrames, "skeleton_animation_get_frames")
MX_NOT_AVAILABLE(F_SkeletonAnimationClear, "skeleton_animation_clear")
MX_NOT_AVAILABLE(F_SkeletonSkinSet, "skeleton_skin_set")
MX_NOT_AVAILABLE(F_SkeletonSkinGet, "skeleton_skin_get")
MX_NOT_AVAILABLE(F_SkeletonAttachmentSet, "skeleton_attachment_set")
MX_NOT_AVAILABLE(F_SkeletonAttachmentGet, "skeleton_attachment_get")
MX_NOT_AVAILABLE(F_SkeletonAttachmentCreate, "skeleton_attachment_create")
MX_NOT_AVAILABLE(F_SkeletonAttachmentCreateColor, "skeleton_attachment_create_color")
MX_NOT_AVAILABLE(F_SkeletonCollisionDrawSet, "skeleton_collision_draw_set")
MX_NOT_AVAILABLE(F_SkeletonBoneDataGet, "skeleton_bone_data_get")
MX_NOT_AVAILABLE(F_SkeletonBoneDataSet, "skeleton_bone_data_set")
MX_NOT_AVAILABLE(F_SkeletonBoneStateGet, "skeleton_bone_state_get")
MX_NOT_AVAILABLE(F_SkeletonBoneStateSet, "skeleton_bone_state_set")
MX_NOT_AVAILABLE(F_DrawSkeleton, "draw_skeleton")
MX_NOT_AVAILABLE(F_DrawSkeletonTime, "draw_skeleton_time")
MX_NOT_AVAILABLE(F_DrawSkeletonInstance, "draw_skeleton_instance")
MX_NOT_AVAILABLE(F_DrawSkeletonCollision, "draw_skeleton_collision")
MX_NOT_AVAILABLE(F_DrawEnableSkeletonBlendmodes, "draw_enable_skeleton_blendmodes")
MX_NOT_AVAILABLE(F_DrawGetEnableSkeletonBlendmodes, "draw_get_enable_skeleton_blendmodes")
MX_NOT_AVAILABLE(F_SkeletonAnimationList, "skeleton_animation_list")
MX_NOT_AVAILABLE(F_SkeletonSkinList, "skeleton_skin_list")
MX_NOT_AVAILABLE(F_SkeletonBoneList, "skeleton_bone_list")
MX_NOT_AVAILABLE(F_SkeletonSlotList, "skeleton_slot_list")
MX_NOT_AVAILABLE(F_SkeletonSlotData, "skeleton_slot_data")
MX_NOT_AVAILABLE(F_SkeletonSlotDataInstance, "skeleton_slot_data_instance")
MX_NOT_AVAILABLE(F_SkeletonSlotColorSet, "skeleton_slot_color_set")
MX_NOT_AVAILABLE(F_SkeletonSlotColorGet, "skeleton_slot_color_get")
MX_NOT_AVAILABLE(F_SkeletonSlotAlphaGet, "skeleton_slot_alpha_get")
MX_NOT_AVAILABLE(F_SkeletonAnimationGetFrame, "skeleton_animation_get_frame")
MX_NOT_AVAILABLE(F_SkeletonAnimationSetFrame, "skeleton_animation_set_frame")
MX_NOT_AVAILABLE(F_SkeletonGetMinmax, "skeleton_get_minmax")
MX_NOT_AVAILABLE(F_SkeletonGetNumBounds, "skeleton_get_num_bounds")
MX_NOT_AVAILABLE(F_SkeletonGetBounds, "skeleton_get_bounds")
MX_NOT_AVAILABLE(F_SkeletonFindSlot, "skeleton_find_slot")

#undef MX_NOT_AVAILABLE

}  // namespace

// One handler serves both spellings of a colour name, and skeleton_animation_get with and without its track.
const ConditionalRegistration g_SkeletonFunctionRows[SKELETON_FUNCTION_COUNT] = {
    {{"skeleton_animation_set", F_SkeletonAnimationSet, 1, true}, kAlways},
    {{"skeleton_animation_get", F_SkeletonAnimationGet, 0, true}, kAlways},
    {{"skeleton_animation_mix", F_SkeletonAnimationMix, 3, true}, kAlways},
    {{"skeleton_animation_set_ext", F_SkeletonAnimationSetExt, 2, true}, kAlways},
    {{"skeleton_animation_get_ext", F_SkeletonAnimationGet, 1, true}, kAlways},
    {{"skeleton_animation_get_duration", F_SkeletonAnimationGetDuration, 1, true}, kAlways},
    {{"skeleton_animation_get_frames", F_SkeletonAnimationGetFrames, 1, true}, kAlways},
    {{"skeleton_animation_clear", F_SkeletonAnimationClear, 1, true}, kAlways},
    {{"skeleton_skin_set", F_SkeletonSkinSet, 2, true}, kAlways},
    {{"skeleton_skin_get", F_SkeletonSkinGet, 2, true}, kAlways},
    {{"skeleton_attachment_set", F_SkeletonAttachmentSet, 2, true}, kAlways},
    {{"skeleton_attachment_get", F_SkeletonAttachmentGet, 2, true}, kAlways},
    {{"skeleton_attachment_create", F_SkeletonAttachmentCreate, 8, true}, kAlways},
    {{"skeleton_attachment_create_colour", F_SkeletonAttachmentCreateColor, 10, true}, kAlways},
    {{"skeleton_attachment_create_color", F_SkeletonAttachmentCreateColor, 10, true}, kAlways},
    {{"skeleton_collision_draw_set", F_SkeletonCollisionDrawSet, 1, true}, kAlways},
    {{"skeleton_bone_data_get", F_SkeletonBoneDataGet, 2, true}, kAlways},
    {{"skeleton_bone_data_set", F_SkeletonBoneDataSet, 2, true}, kAlways},
    {{"skeleton_bone_state_get", F_SkeletonBoneStateGet, 2, true}, kAlways},
    {{"skeleton_bone_state_set", F_SkeletonBoneStateSet, 2, true}, kAlways},
    {{"draw_skeleton", F_DrawSkeleton, 11, true}, kAlways},
    {{"draw_skeleton_time", F_DrawSkeletonTime, 11, true}, kAlways},
    {{"draw_skeleton_instance", F_DrawSkeletonInstance, 4, true}, kAlways},
    {{"draw_skeleton_collision", F_DrawSkeletonCollision, 9, true}, kAlways},
    {{"draw_enable_skeleton_blendmodes", F_DrawEnableSkeletonBlendmodes, 1, true}, kAlways},
    {{"draw_get_enable_skeleton_blendmodes", F_DrawGetEnableSkeletonBlendmodes, 0, true}, kAlways},
    {{"skeleton_animation_list", F_SkeletonAnimationList, 2, true}, kAlways},
    {{"skeleton_skin_list", F_SkeletonSkinList, 2, true}, kAlways},
    {{"skeleton_bone_list", F_SkeletonBoneList, 2, true}, kAlways},
    {{"skeleton_slot_list", F_SkeletonSlotList, 2, true}, kAlways},
    {{"skeleton_slot_data", F_SkeletonSlotData, 2, true}, kAlways},
    {{"skeleton_slot_data_instance", F_SkeletonSlotDataInstance, 1, true}, kAlways},
    {{"skeleton_slot_colour_set", F_SkeletonSlotColorSet, 3, true}, kAlways},
    {{"skeleton_slot_color_set", F_SkeletonSlotColorSet, 3, true}, kAlways},
    {{"skeleton_slot_colour_get", F_SkeletonSlotColorGet, 1, true}, kAlways},
    {{"skeleton_slot_color_get", F_SkeletonSlotColorGet, 1, true}, kAlways},
    {{"skeleton_slot_alpha_get", F_SkeletonSlotAlphaGet, 1, true}, kAlways},
    {{"skeleton_animation_get_frame", F_SkeletonAnimationGetFrame, 1, true}, kAlways},
    {{"skeleton_animation_set_frame", F_SkeletonAnimationSetFrame, 2, true}, kAlways},
    {{"skeleton_get_minmax", F_SkeletonGetMinmax, 0, true}, kAlways},
    {{"skeleton_get_num_bounds", F_SkeletonGetNumBounds, 0, true}, kAlways},
    {{"skeleton_get_bounds", F_SkeletonGetBounds, 1, true}, kAlways},
    {{"skeleton_find_slot", F_SkeletonFindSlot, 3, true}, kAlways},
};
