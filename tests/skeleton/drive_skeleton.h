/*
 * Builds one skeleton, one bounds and one clipper from the caller's data, then poses and animates
 * it for each skin. It walks the slots in order, so a clip attachment opens a clip that cuts the
 * meshes in later slots. clipEnd2 is called after each skin, so no open clip carries into the next
 * skin's slot walk. The animation state then runs on the skeleton as the last skin left it.
 * Everything made here is disposed at the end, and the data stays with the caller.
 */
#pragma once
// Drives setup data through every stage that consumes it: each skin posed, each animation applied at several
// times with every blend, every attachment's world vertices computed, clipping of meshes by clip attachments,
// bounds, and an animation state crossfading on two tracks. The hostile-input tests and the skeleton fuzz
// target run what a reader accepted through it.
#include <vector>

#include "skeleton/animation_state.h"
#include "skeleton/extension.h"
#include "skeleton/mesh_attachment.h"
#include "skeleton/region_attachment.h"
#include "skeleton/simple_attachments.h"
#include "skeleton/skeleton.h"
#include "skeleton/skeleton_bounds.h"
#include "skeleton/skeleton_clipping.h"

inline void DriveSkeleton(spSkeletonData* data) {
  spSkeleton* skeleton = spSkeleton_create(data);
  std::vector<float> world;
  spSkeletonBounds* bounds = spSkeletonBounds_create();
  spSkeletonClipping* clipping = spSkeletonClipping_create();
  // Starting s at -1 runs one extra pass with a null skin, before each real skin in turn.
  for (int s = -1; s < data->skinsCount; ++s) {
    spSkeleton_setSkin(skeleton, s < 0 ? nullptr : data->skins[s]);
    spSkeleton_setToSetupPose(skeleton);
    for (int a = 0; a < data->animationsCount; ++a) {
      // blend runs 0 to 3 and sets the mix blend, the loop flag and the mix direction; the last
      // two are both blend % 2. Alpha is 1 only for blend 0.
      for (int blend = 0; blend < 4; ++blend) {
        // lastTime is always time - 0.5, so time 0.0 applies the window from -0.5 to 0.0, and -1.0
        // applies one wholly before zero.
        for (float time : {-1.0f, 0.0f, 0.3f, 1.0f, 5.0f}) {
          // Each apply gets a fresh 1024-entry event buffer; count starts at 0 and is written
          // through the pointer.
          std::vector<spEvent*> events(1024);
          int count = 0;
          spAnimation_apply(data->animations[a], skeleton, time - 0.5f, time, blend % 2, events.data(), &count,
                            blend == 0 ? 1.0f : 0.5f, static_cast<spMixBlend>(blend),
                            static_cast<spMixDirection>(blend % 2));
        }
      }
    }
    spSkeleton_updateWorldTransform(skeleton);
    for (int i = 0; i < skeleton->slotsCount; ++i) {
      spSlot* slot = skeleton->slots[i];
      spAttachment* attachment = slot->attachment;
      if (!attachment) continue;
      if (attachment->type == SP_ATTACHMENT_REGION) {
        // A region has four corners, so 8 floats; offset 0 and stride 2 pack x,y pairs.
        world.assign(8, 0);
        spRegionAttachment_computeWorldVertices(reinterpret_cast<spRegionAttachment*>(attachment), slot->bone,
                                                world.data(), 0, 2);
        continue;
      }
      // Every attachment that is not a region is handled as a vertex attachment from here on.
      spVertexAttachment* vertices = reinterpret_cast<spVertexAttachment*>(attachment);
      // Two floats beyond worldVerticesLength are allocated and zeroed.
      world.assign(vertices->worldVerticesLength + 2, 0);
      spVertexAttachment_computeWorldVertices(vertices, slot, 0, vertices->worldVerticesLength, world.data(), 0, 2);
      // Meshes in later slots are cut using the world vertices computed just above.
      if (attachment->type == SP_ATTACHMENT_CLIPPING) {
        spSkeletonClipping_clipStart(clipping, slot, reinterpret_cast<spClippingAttachment*>(attachment));
      } else if (attachment->type == SP_ATTACHMENT_MESH && spSkeletonClipping_isClipping(clipping)) {
        spMeshAttachment* mesh = reinterpret_cast<spMeshAttachment*>(attachment);
        spSkeletonClipping_clipTriangles(clipping, world.data(), vertices->worldVerticesLength, mesh->triangles,
                                         mesh->trianglesCount, mesh->uvs, 2);
      }
      // clipEnd runs for every slot that has an attachment, so a clip can close at its own end
      // slot.
      spSkeletonClipping_clipEnd(clipping, slot);
    }
    spSkeletonClipping_clipEnd2(clipping);
    spSkeletonBounds_update(bounds, skeleton, 1);
  }

  // Two tracks crossfading.
  spAnimationStateData* stateData = spAnimationStateData_create(data);
  stateData->defaultMix = 0.2f;
  spAnimationState* state = spAnimationState_create(stateData);
  // Checking animationsCount in the loop condition keeps step % 0 from ever being evaluated.
  for (int step = 0; step < 8 && data->animationsCount > 0; ++step) {
    spAnimation* animation = data->animations[step % data->animationsCount];
    // step % 2 picks track 0 or 1 and is also the loop flag. Steps 0, 3 and 6 replace the track's
    // entry; the others queue behind it with delay 0, so mixes of 0.2 overlap.
    if (step % 3 == 0) spAnimationState_setAnimation(state, step % 2, animation, step % 2);
    else spAnimationState_addAnimation(state, step % 2, animation, 1, 0);
    // At 0.13 per update, a 0.2 mix spans two updates, so crossfades are still running when the
    // state is applied.
    spAnimationState_update(state, 0.13f);
    spAnimationState_apply(state, skeleton);
    spSkeleton_updateWorldTransform(skeleton);
  }
  // The state goes before its state data, and the skeleton is disposed last.
  spAnimationState_dispose(state);
  spAnimationStateData_dispose(stateData);
  spSkeletonClipping_dispose(clipping);
  spSkeletonBounds_dispose(bounds);
  spSkeleton_dispose(skeleton);
}
