/*
 * Builds a runtime skeleton from skeleton data and keeps its update order. create makes bones in
 * data order, each linked to an already created parent, then slots, draw order and constraints,
 * and finally calls updateCache. updateCache sorts bones and constraints into the updateCache
 * list, which updateWorldTransform walks in order. It also fills updateCacheReset, the bones whose
 * applied values are reset from their local values at the start of each walk. The other functions
 * look things up by name, restore setup values and switch skins and attachments.
 */
#include "skeleton/skeleton.h"

#include <cstring>
#include <vector>

#include "skeleton/extension.h"
#include "skeleton/ik_constraint.h"
#include "skeleton/path_constraint.h"
#include "skeleton/simple_attachments.h"
#include "skeleton/transform_constraint.h"

spSkeleton* spSkeleton_create(spSkeletonData* data) {
  spSkeleton* self = SP_NEW(spSkeleton);
  self->data = data;

  self->bonesCount = data->bonesCount;
  self->bones = SP_CALLOC(spBone*, data->bonesCount);
  // Children are counted first so each children array is allocated at its exact size before the
  // third pass fills it. A parent must precede its children in data order, since its entry is read
  // while bones are still being created.
  int* childCounts = SP_CALLOC(int, data->bonesCount);
  for (int i = 0; i < data->bonesCount; ++i) {
    spBoneData* boneData = data->bones[i];
    spBone* parent = nullptr;
    if (boneData->parent) {
      parent = self->bones[boneData->parent->index];
      ++childCounts[boneData->parent->index];
    }
    self->bones[i] = spBone_create(boneData, self, parent);
  }
  for (int i = 0; i < data->bonesCount; ++i) {
    self->bones[i]->children = SP_CALLOC(spBone*, childCounts[i]);
  }
  for (int i = 0; i < data->bonesCount; ++i) {
    spBone* bone = self->bones[i];
    if (bone->parent) bone->parent->children[bone->parent->childrenCount++] = bone;
  }
  SP_FREE(childCounts);
  // Bone 0 is taken as the root. A skeleton with no bones has a null root.
  self->root = self->bonesCount > 0 ? self->bones[0] : nullptr;

  self->slotsCount = data->slotsCount;
  self->slots = SP_CALLOC(spSlot*, data->slotsCount);
  for (int i = 0; i < data->slotsCount; ++i) {
    spSlotData* slotData = data->slots[i];
    self->slots[i] = spSlot_create(slotData, self->bones[slotData->boneData->index]);
  }
  self->drawOrder = SP_CALLOC(spSlot*, data->slotsCount);
  // The draw order starts as slot order. The guard skips memcpy when there are no slots.
  if (self->slotsCount > 0) memcpy(self->drawOrder, self->slots, sizeof(spSlot*) * self->slotsCount);

  self->ikConstraintsCount = data->ikConstraintsCount;
  self->ikConstraints = SP_CALLOC(spIkConstraint*, data->ikConstraintsCount);
  for (int i = 0; i < data->ikConstraintsCount; ++i)
    self->ikConstraints[i] = spIkConstraint_create(data->ikConstraints[i], self);
  self->transformConstraintsCount = data->transformConstraintsCount;
  self->transformConstraints = SP_CALLOC(spTransformConstraint*, data->transformConstraintsCount);
  for (int i = 0; i < data->transformConstraintsCount; ++i)
    self->transformConstraints[i] = spTransformConstraint_create(data->transformConstraints[i], self);
  self->pathConstraintsCount = data->pathConstraintsCount;
  self->pathConstraints = SP_CALLOC(spPathConstraint*, data->pathConstraintsCount);
  for (int i = 0; i < data->pathConstraintsCount; ++i)
    self->pathConstraints[i] = spPathConstraint_create(data->pathConstraints[i], self);

  spColor_setFromFloats(&self->color, 1, 1, 1, 1);
  self->scaleX = 1;
  self->scaleY = 1;
  // Runs last, since sorting walks every constraint created above.
  spSkeleton_updateCache(self);
  return self;
}

// The skeleton data is not freed here.
void spSkeleton_dispose(spSkeleton* self) {
  SP_FREE(self->updateCache);
  SP_FREE(self->updateCacheReset);
  for (int i = 0; i < self->bonesCount; ++i) spBone_dispose(self->bones[i]);
  SP_FREE(self->bones);
  for (int i = 0; i < self->slotsCount; ++i) spSlot_dispose(self->slots[i]);
  SP_FREE(self->slots);
  for (int i = 0; i < self->ikConstraintsCount; ++i) spIkConstraint_dispose(self->ikConstraints[i]);
  SP_FREE(self->ikConstraints);
  for (int i = 0; i < self->transformConstraintsCount; ++i) spTransformConstraint_dispose(self->transformConstraints[i]);
  SP_FREE(self->transformConstraints);
  for (int i = 0; i < self->pathConstraintsCount; ++i) spPathConstraint_dispose(self->pathConstraints[i]);
  SP_FREE(self->pathConstraints);
  SP_FREE(self->drawOrder);
  SP_FREE(self);
}

namespace {

// Sorting can add a bone again after SortReset clears its flag, so the list may grow past the
// capacity reserved in updateCache. Capacity then doubles, starting from 1 when it is 0.
void AddToCache(spSkeleton* self, spUpdateType type, void* object) {
  if (self->updateCacheCount == self->updateCacheCapacity) {
    self->updateCacheCapacity = self->updateCacheCapacity > 0 ? self->updateCacheCapacity * 2 : 1;
    self->updateCache = SP_REALLOC(self->updateCache, spUpdate, self->updateCacheCapacity);
  }
  self->updateCache[self->updateCacheCount].type = type;
  self->updateCache[self->updateCacheCount].object = object;
  ++self->updateCacheCount;
}

void AddToResetList(spSkeleton* self, spBone* bone) {
  if (self->updateCacheResetCount == self->updateCacheResetCapacity) {
    self->updateCacheResetCapacity = self->updateCacheResetCapacity > 0 ? self->updateCacheResetCapacity * 2 : 1;
    self->updateCacheReset = SP_REALLOC(self->updateCacheReset, spBone*, self->updateCacheResetCapacity);
  }
  self->updateCacheReset[self->updateCacheResetCount++] = bone;
}

// A linear scan over the entries added so far.
bool CacheHolds(const spSkeleton* self, const void* object) {
  for (int i = 0; i < self->updateCacheCount; ++i)
    if (self->updateCache[i].object == object) return true;
  return false;
}

// Sorts a bone after its unsorted ancestors. Iterative, so a long parent chain cannot exhaust the stack.
void SortBone(spSkeleton* self, spBone* bone) {
  // Collects the bone and its unsorted ancestors, then adds them root first so each parent is
  // updated before its child. Example: if only the root is sorted, sorting C under B adds B, then
  // C.
  if (bone->sorted) return;
  std::vector<spBone*> chain;
  for (spBone* b = bone; b && !b->sorted; b = b->parent) chain.push_back(b);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    (*it)->sorted = 1;
    AddToCache(self, SP_UPDATE_BONE, *it);
  }
}

// Clears the sorted flag of these bones and of every sorted bone below a sorted one.
void SortReset(spBone** bones, int bonesCount) {
  // Children are pushed only while their parent was sorted, so the walk stops at an unsorted
  // subtree.
  std::vector<spBone*> pending(bones, bones + bonesCount);
  while (!pending.empty()) {
    spBone* bone = pending.back();
    pending.pop_back();
    if (bone->sorted) pending.insert(pending.end(), bone->children, bone->children + bone->childrenCount);
    bone->sorted = 0;
  }
}

// Order of steps: target, first bone, the constraint, then the first bone's children are unsorted
// so they are added again after it. The last constrained bone is marked sorted so the final pass
// does not add it again.
void SortIkConstraint(spSkeleton* self, spIkConstraint* constraint) {
  SortBone(self, constraint->target);
  if (constraint->bonesCount == 0) {
    AddToCache(self, SP_UPDATE_IK_CONSTRAINT, constraint);
    return;
  }
  spBone* parent = constraint->bones[0];
  SortBone(self, parent);
  if (constraint->bonesCount > 1) {
    spBone* child = constraint->bones[constraint->bonesCount - 1];
    // A child not yet in the cache goes on the reset list, so its applied values start from its
    // local values on each update.
    if (!CacheHolds(self, child)) AddToResetList(self, child);
  }
  AddToCache(self, SP_UPDATE_IK_CONSTRAINT, constraint);
  SortReset(parent->children, parent->childrenCount);
  constraint->bones[constraint->bonesCount - 1]->sorted = 1;
}

void SortPathAttachmentBones(spSkeleton* self, spAttachment* attachment, spBone* slotBone) {
  spPathAttachment* path = reinterpret_cast<spPathAttachment*>(attachment);
  const int* pathBones = path->super.bones;
  int pathBonesCount = path->super.bonesCount;
  // With no bone weights, the path moves with the slot's bone.
  if (!pathBones) {
    SortBone(self, slotBone);
    return;
  }
  // super.bones is a run-length list: a count followed by that many bone indices, repeated for
  // each vertex. Example: {2, 4, 7, 1, 4} names bones 4 and 7, then 4.
  for (int i = 0; i < pathBonesCount;) {
    int n = pathBones[i++];
    n += i;
    // Indices outside the skeleton are skipped rather than trusted.
    for (; i < n && i < pathBonesCount; ++i) {
      int index = pathBones[i];
      if (index >= 0 && index < self->bonesCount) SortBone(self, self->bones[index]);
    }
  }
}

// Skin entries form a linked list. Only path entries for this slot affect the order.
void SortPathAttachmentsOfSkin(spSkeleton* self, const spSkin* skin, int slotIndex, spBone* slotBone) {
  for (const spSkinEntry* entry = skin->entries; entry; entry = entry->next) {
    if (entry->slotIndex == slotIndex && entry->attachment->type == SP_ATTACHMENT_PATH)
      SortPathAttachmentBones(self, entry->attachment, slotBone);
  }
}

// Every skin's path attachments for the target slot are sorted, as well as the slot's current
// attachment, so the bones of any path the slot might show come before the constraint. Sorting the
// same skin twice adds nothing, since SortBone skips sorted bones.
void SortPathConstraint(spSkeleton* self, spPathConstraint* constraint) {
  spSlot* slot = constraint->target;
  int slotIndex = slot->data->index;
  spBone* slotBone = slot->bone;
  const spSkeletonData* data = self->data;
  if (self->skin) SortPathAttachmentsOfSkin(self, self->skin, slotIndex, slotBone);
  if (data->defaultSkin && data->defaultSkin != self->skin)
    SortPathAttachmentsOfSkin(self, data->defaultSkin, slotIndex, slotBone);
  for (int i = 0; i < data->skinsCount; ++i) SortPathAttachmentsOfSkin(self, data->skins[i], slotIndex, slotBone);
  if (slot->attachment && slot->attachment->type == SP_ATTACHMENT_PATH)
    SortPathAttachmentBones(self, slot->attachment, slotBone);

  for (int i = 0; i < constraint->bonesCount; ++i) SortBone(self, constraint->bones[i]);
  AddToCache(self, SP_UPDATE_PATH_CONSTRAINT, constraint);
  // The constrained bones' children are unsorted so they are added again after the constraint. The
  // constrained bones stay marked so the final pass does not add them again.
  for (int i = 0; i < constraint->bonesCount; ++i)
    SortReset(constraint->bones[i]->children, constraint->bones[i]->childrenCount);
  for (int i = 0; i < constraint->bonesCount; ++i) constraint->bones[i]->sorted = 1;
}

void SortTransformConstraint(spSkeleton* self, spTransformConstraint* constraint) {
  SortBone(self, constraint->target);
  // In local mode, each constrained bone not already in the cache also goes on the reset list.
  if (constraint->data->local) {
    for (int i = 0; i < constraint->bonesCount; ++i) {
      spBone* bone = constraint->bones[i];
      SortBone(self, bone);
      if (!CacheHolds(self, bone)) AddToResetList(self, bone);
    }
  } else {
    for (int i = 0; i < constraint->bonesCount; ++i) SortBone(self, constraint->bones[i]);
  }
  AddToCache(self, SP_UPDATE_TRANSFORM_CONSTRAINT, constraint);
  for (int i = 0; i < constraint->bonesCount; ++i)
    SortReset(constraint->bones[i]->children, constraint->bones[i]->childrenCount);
  for (int i = 0; i < constraint->bonesCount; ++i) constraint->bones[i]->sorted = 1;
}

}  // namespace

// Capacities start at bones plus constraints and at bones; the add functions grow them if needed.
// Every sorted flag is cleared so each bone is added again.
void spSkeleton_updateCache(spSkeleton* self) {
  SP_FREE(self->updateCache);
  SP_FREE(self->updateCacheReset);
  int constraintsCount = self->ikConstraintsCount + self->transformConstraintsCount + self->pathConstraintsCount;
  self->updateCacheCount = 0;
  self->updateCacheCapacity = self->bonesCount + constraintsCount;
  self->updateCache = SP_MALLOC(spUpdate, self->updateCacheCapacity);
  self->updateCacheResetCount = 0;
  self->updateCacheResetCapacity = self->bonesCount;
  self->updateCacheReset = SP_MALLOC(spBone*, self->updateCacheResetCapacity);

  for (int i = 0; i < self->bonesCount; ++i) self->bones[i]->sorted = 0;

  // For each order value from 0 to the constraint count minus 1, only the first constraint found
  // with that value is sorted, checking IK, then transform, then path. Constraints whose order is
  // outside that range are not sorted.
  for (int order = 0; order < constraintsCount; ++order) {
    bool found = false;
    for (int i = 0; i < self->ikConstraintsCount && !found; ++i) {
      if (self->ikConstraints[i]->data->order == order) {
        SortIkConstraint(self, self->ikConstraints[i]);
        found = true;
      }
    }
    for (int i = 0; i < self->transformConstraintsCount && !found; ++i) {
      if (self->transformConstraints[i]->data->order == order) {
        SortTransformConstraint(self, self->transformConstraints[i]);
        found = true;
      }
    }
    for (int i = 0; i < self->pathConstraintsCount && !found; ++i) {
      if (self->pathConstraints[i]->data->order == order) {
        SortPathConstraint(self, self->pathConstraints[i]);
        found = true;
      }
    }
  }
  // Any bones still unsorted go last, each after its ancestors.
  for (int i = 0; i < self->bonesCount; ++i) SortBone(self, self->bones[i]);
}

void spSkeleton_updateWorldTransform(const spSkeleton* self) {
  // Reset-list bones get their applied values copied from their local values before any cached
  // update runs.
  for (int i = 0; i < self->updateCacheResetCount; ++i) {
    spBone* bone = self->updateCacheReset[i];
    bone->ax = bone->x;
    bone->ay = bone->y;
    bone->arotation = bone->rotation;
    bone->ascaleX = bone->scaleX;
    bone->ascaleY = bone->scaleY;
    bone->ashearX = bone->shearX;
    bone->ashearY = bone->shearY;
    bone->appliedValid = 1;
  }
  // Bones and constraints run in the sorted order, so each one sees its inputs already updated.
  for (int i = 0; i < self->updateCacheCount; ++i) {
    const spUpdate& update = self->updateCache[i];
    switch (update.type) {
      case SP_UPDATE_BONE:
        spBone_updateWorldTransform(static_cast<spBone*>(update.object));
        break;
      case SP_UPDATE_IK_CONSTRAINT:
        spIkConstraint_apply(static_cast<spIkConstraint*>(update.object));
        break;
      case SP_UPDATE_PATH_CONSTRAINT:
        spPathConstraint_apply(static_cast<spPathConstraint*>(update.object));
        break;
      case SP_UPDATE_TRANSFORM_CONSTRAINT:
        spTransformConstraint_apply(static_cast<spTransformConstraint*>(update.object));
        break;
    }
  }
}

// Bones and constraint values first, then slots.
void spSkeleton_setToSetupPose(const spSkeleton* self) {
  spSkeleton_setBonesToSetupPose(self);
  spSkeleton_setSlotsToSetupPose(self);
}

void spSkeleton_setBonesToSetupPose(const spSkeleton* self) {
  for (int i = 0; i < self->bonesCount; ++i) spBone_setToSetupPose(self->bones[i]);
  for (int i = 0; i < self->ikConstraintsCount; ++i) {
    spIkConstraint* constraint = self->ikConstraints[i];
    constraint->bendDirection = constraint->data->bendDirection;
    constraint->compress = constraint->data->compress;
    constraint->stretch = constraint->data->stretch;
    constraint->mix = constraint->data->mix;
  }
  for (int i = 0; i < self->transformConstraintsCount; ++i) {
    spTransformConstraint* constraint = self->transformConstraints[i];
    const spTransformConstraintData* data = constraint->data;
    constraint->rotateMix = data->rotateMix;
    constraint->translateMix = data->translateMix;
    constraint->scaleMix = data->scaleMix;
    constraint->shearMix = data->shearMix;
  }
  for (int i = 0; i < self->pathConstraintsCount; ++i) {
    spPathConstraint* constraint = self->pathConstraints[i];
    const spPathConstraintData* data = constraint->data;
    constraint->position = data->position;
    constraint->spacing = data->spacing;
    constraint->rotateMix = data->rotateMix;
    constraint->translateMix = data->translateMix;
  }
}

void spSkeleton_setSlotsToSetupPose(const spSkeleton* self) {
  // Restores the draw order to slot order before resetting each slot.
  if (self->slotsCount > 0) memcpy(self->drawOrder, self->slots, sizeof(spSlot*) * self->slotsCount);
  for (int i = 0; i < self->slotsCount; ++i) spSlot_setToSetupPose(self->slots[i]);
}

spBone* spSkeleton_findBone(const spSkeleton* self, const char* boneName) {
  int i = spSkeletonData_findBoneIndex(self->data, boneName);
  // A negative index means the name was not found.
  return i < 0 ? nullptr : self->bones[i];
}

int spSkeleton_findBoneIndex(const spSkeleton* self, const char* boneName) {
  return spSkeletonData_findBoneIndex(self->data, boneName);
}

spSlot* spSkeleton_findSlot(const spSkeleton* self, const char* slotName) {
  int i = spSkeletonData_findSlotIndex(self->data, slotName);
  return i < 0 ? nullptr : self->slots[i];
}

int spSkeleton_findSlotIndex(const spSkeleton* self, const char* slotName) {
  return spSkeletonData_findSlotIndex(self->data, slotName);
}

namespace {

// A linear scan by name that returns the first match, or null when none matches.
template <typename Constraint>
Constraint* FindConstraint(Constraint* const* constraints, int count, const char* name) {
  for (int i = 0; i < count; ++i)
    if (strcmp(constraints[i]->data->name, name) == 0) return constraints[i];
  return nullptr;
}

}  // namespace

spIkConstraint* spSkeleton_findIkConstraint(const spSkeleton* self, const char* name) {
  return FindConstraint(self->ikConstraints, self->ikConstraintsCount, name);
}

spTransformConstraint* spSkeleton_findTransformConstraint(const spSkeleton* self, const char* name) {
  return FindConstraint(self->transformConstraints, self->transformConstraintsCount, name);
}

spPathConstraint* spSkeleton_findPathConstraint(const spSkeleton* self, const char* name) {
  return FindConstraint(self->pathConstraints, self->pathConstraintsCount, name);
}

// With a previous skin, spSkin_attachAll gets both skins. Without one, each slot with a setup
// attachment name takes newSkin's attachment of that name when it exists. A null skin leaves the
// slots as they are and only clears skin.
void spSkeleton_setSkin(spSkeleton* self, spSkin* newSkin) {
  if (newSkin) {
    if (self->skin) {
      spSkin_attachAll(newSkin, self, self->skin);
    } else {
      for (int i = 0; i < self->slotsCount; ++i) {
        spSlot* slot = self->slots[i];
        if (!slot->data->attachmentName) continue;
        spAttachment* attachment = spSkin_getAttachment(newSkin, i, slot->data->attachmentName);
        if (attachment) spSlot_setAttachment(slot, attachment);
      }
    }
  }
  self->skin = newSkin;
}

// Returns 1 when the skin is cleared by a null name or found and set. Returns 0 when the name is
// not found, and then the skin is left unchanged.
int spSkeleton_setSkinByName(spSkeleton* self, const char* skinName) {
  if (!skinName) {
    spSkeleton_setSkin(self, nullptr);
    return 1;
  }
  spSkin* skin = spSkeletonData_findSkin(self->data, skinName);
  if (!skin) return 0;
  spSkeleton_setSkin(self, skin);
  return 1;
}

spAttachment* spSkeleton_getAttachmentForSlotName(const spSkeleton* self, const char* slotName,
                                                  const char* attachmentName) {
  int slotIndex = spSkeletonData_findSlotIndex(self->data, slotName);
  return spSkeleton_getAttachmentForSlotIndex(self, slotIndex, attachmentName);
}

// The current skin is checked first, then the default skin. -1 is the not-found index from
// findSlotIndex.
spAttachment* spSkeleton_getAttachmentForSlotIndex(const spSkeleton* self, int slotIndex, const char* attachmentName) {
  if (slotIndex == -1) return nullptr;
  if (self->skin) {
    spAttachment* attachment = spSkin_getAttachment(self->skin, slotIndex, attachmentName);
    if (attachment) return attachment;
  }
  if (self->data->defaultSkin) return spSkin_getAttachment(self->data->defaultSkin, slotIndex, attachmentName);
  return nullptr;
}

// Only the first slot with that name is used. A null attachment name clears it. The result is 0
// when no slot matches or no attachment is found, and the slot is then left unchanged.
int spSkeleton_setAttachment(spSkeleton* self, const char* slotName, const char* attachmentName) {
  for (int i = 0; i < self->slotsCount; ++i) {
    spSlot* slot = self->slots[i];
    if (strcmp(slot->data->name, slotName) != 0) continue;
    if (!attachmentName) {
      spSlot_setAttachment(slot, nullptr);
      return 1;
    }
    spAttachment* attachment = spSkeleton_getAttachmentForSlotIndex(self, i, attachmentName);
    if (!attachment) return 0;
    spSlot_setAttachment(slot, attachment);
    return 1;
  }
  return 0;
}

// Only accumulates time; bones and constraints are not touched.
void spSkeleton_update(spSkeleton* self, float deltaTime) { self->time += deltaTime; }

// Names not found give null entries. The caller owns the returned array, which
// spPathConstraint_dispose frees for path constraints.
spBone** _spSkeleton_findBones(const spSkeleton* self, spBoneData* const* bones, int bonesCount) {
  spBone** found = SP_CALLOC(spBone*, bonesCount);
  for (int i = 0; i < bonesCount; ++i) found[i] = spSkeleton_findBone(self, bones[i]->name);
  return found;
}
