#pragma once
// A posable skeleton made from setup data: bones, slots, constraints, the current skin, draw order, colour,
// position, scale, clock and the cached evaluation order of bones and constraints.
#include "skeleton/bone.h"
#include "skeleton/color.h"
#include "skeleton/skeleton_data.h"
#include "skeleton/slot.h"

struct spIkConstraint;
struct spTransformConstraint;
struct spPathConstraint;

enum spUpdateType {
  SP_UPDATE_BONE = 0,
  SP_UPDATE_IK_CONSTRAINT = 1,
  SP_UPDATE_PATH_CONSTRAINT = 2,
  SP_UPDATE_TRANSFORM_CONSTRAINT = 3,
};

struct spUpdate {
  spUpdateType type;
  void* object;
};

struct spSkeleton {
  spSkeletonData* data;
  int bonesCount;
  spBone** bones;
  spBone* root;
  int slotsCount;
  spSlot** slots;
  spSlot** drawOrder;
  int ikConstraintsCount;
  spIkConstraint** ikConstraints;
  int transformConstraintsCount;
  spTransformConstraint** transformConstraints;
  int pathConstraintsCount;
  spPathConstraint** pathConstraints;
  spSkin* skin;
  spColor color;
  float time;
  float scaleX, scaleY;
  float x, y;
  int updateCacheCount;
  int updateCacheCapacity;
  spUpdate* updateCache;
  int updateCacheResetCount;
  int updateCacheResetCapacity;
  spBone** updateCacheReset;
};

spSkeleton* spSkeleton_create(spSkeletonData* data);
void spSkeleton_dispose(spSkeleton* self);
void spSkeleton_updateCache(spSkeleton* self);
void spSkeleton_updateWorldTransform(const spSkeleton* self);
void spSkeleton_setToSetupPose(const spSkeleton* self);
void spSkeleton_setBonesToSetupPose(const spSkeleton* self);
void spSkeleton_setSlotsToSetupPose(const spSkeleton* self);
spBone* spSkeleton_findBone(const spSkeleton* self, const char* boneName);
int spSkeleton_findBoneIndex(const spSkeleton* self, const char* boneName);
spSlot* spSkeleton_findSlot(const spSkeleton* self, const char* slotName);
int spSkeleton_findSlotIndex(const spSkeleton* self, const char* slotName);
spIkConstraint* spSkeleton_findIkConstraint(const spSkeleton* self, const char* constraintName);
spTransformConstraint* spSkeleton_findTransformConstraint(const spSkeleton* self, const char* constraintName);
spPathConstraint* spSkeleton_findPathConstraint(const spSkeleton* self, const char* constraintName);
void spSkeleton_setSkin(spSkeleton* self, spSkin* skin);
// Returns 1 when set (none as name sets no skin), 0 for an unknown name (nothing changes).
int spSkeleton_setSkinByName(spSkeleton* self, const char* skinName);
spAttachment* spSkeleton_getAttachmentForSlotName(const spSkeleton* self, const char* slotName,
                                                  const char* attachmentName);
spAttachment* spSkeleton_getAttachmentForSlotIndex(const spSkeleton* self, int slotIndex, const char* attachmentName);
// Returns 1 when the slot was set (or cleared without a name), 0 for an unknown slot or attachment.
int spSkeleton_setAttachment(spSkeleton* self, const char* slotName, const char* attachmentName);
void spSkeleton_update(spSkeleton* self, float deltaTime);
// A new array of the skeleton's bones named by these bone data (used by the constraints).
spBone** _spSkeleton_findBones(const spSkeleton* self, spBoneData* const* bones, int bonesCount);
