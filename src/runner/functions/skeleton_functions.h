#pragma once
// The skeleton built-ins: most act on the calling instance's own skeleton state; the drawing functions and
// the sprite lists take a sprite index. Their rows stand in the drawing family (draw/skeleton_function_rows).
#include "code/function_table.h"

MX_BUILTIN(F_SkeletonSetAnimation);
MX_BUILTIN(F_SkeletonGetAnimation);
MX_BUILTIN(F_SkeletonAnimationMix);
MX_BUILTIN(F_SkeletonSetAnimationExt);
MX_BUILTIN(F_SkeletonGetDuration);
MX_BUILTIN(F_SkeletonGetFrames);
MX_BUILTIN(F_SkeletonClearAnimation);
MX_BUILTIN(F_SkeletonAnimationGetFrame);
MX_BUILTIN(F_SkeletonAnimationSetFrame);
MX_BUILTIN(F_SkeletonSetSkin);
MX_BUILTIN(F_SkeletonGetSkin);
MX_BUILTIN(F_SkeletonSetAttachment);
MX_BUILTIN(F_SkeletonGetAttachment);
MX_BUILTIN(F_SkeletonCreateAttachment);
MX_BUILTIN(F_SkeletonCreateAttachmentCol);
MX_BUILTIN(F_SkeletonSetDrawCollision);
MX_BUILTIN(F_SkeletonGetBoneData);
MX_BUILTIN(F_SkeletonSetBoneData);
MX_BUILTIN(F_SkeletonGetBoneState);
MX_BUILTIN(F_SkeletonSetBoneState);
MX_BUILTIN(F_SkeletonSlotColourSet);
MX_BUILTIN(F_SkeletonSlotColourGet);
MX_BUILTIN(F_SkeletonSlotAlphaGet);
MX_BUILTIN(F_SkeletonSlotDataInstance);
MX_BUILTIN(F_SkeletonGetMinmax);
MX_BUILTIN(F_SkeletonGetNumBounds);
MX_BUILTIN(F_SkeletonGetBounds);
MX_BUILTIN(F_SkeletonFindSlot);
MX_BUILTIN(F_SkeletonDraw);
MX_BUILTIN(F_SkeletonDrawTime);
MX_BUILTIN(F_SkeletonDrawInstance);
MX_BUILTIN(F_SkeletonDrawCollision);
MX_BUILTIN(F_DrawEnableSkeletonBlendmodes);
MX_BUILTIN(F_DrawGetEnableSkeletonBlendmodes);
MX_BUILTIN(F_SkeletonAnimationList);
MX_BUILTIN(F_SkeletonSkinList);
MX_BUILTIN(F_SkeletonBoneList);
MX_BUILTIN(F_SkeletonSlotList);
MX_BUILTIN(F_SkeletonSlotData);
