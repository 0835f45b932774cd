/*
 * Declares the setup data and its create, dispose and name-lookup functions, with each array
 * pointer placed after the count of its entries that lookups and disposal walk.
 */
#pragma once
// The immutable setup data of a skeleton: bones, slots, skins, events, animations and constraint data.
#include "skeleton/bone_data.h"
#include "skeleton/constraint_data.h"
#include "skeleton/event_data.h"
#include "skeleton/skin.h"
#include "skeleton/slot_data.h"

struct spAnimation;

struct spSkeletonData {
  // Both strings are owned and freed by spSkeletonData_dispose.
  char* version;
  char* hash;
  float width, height;
  // Each count gives the number of entries in the array declared after it, and lookups read no
  // further than it.
  int bonesCount;
  spBoneData** bones;
  int slotsCount;
  spSlotData** slots;
  int skinsCount;
  spSkin** skins;
  // spSkeletonData_dispose frees the entries of the skins array but never this pointer on its own.
  spSkin* defaultSkin;
  int eventsCount;
  spEventData** events;
  int animationsCount;
  spAnimation** animations;
  int ikConstraintsCount;
  spIkConstraintData** ikConstraints;
  int transformConstraintsCount;
  spTransformConstraintData** transformConstraints;
  int pathConstraintsCount;
  spPathConstraintData** pathConstraints;
};

spSkeletonData* spSkeletonData_create();
void spSkeletonData_dispose(spSkeletonData* self);

// Finders: exact, case-sensitive names, first match in array order.
spBoneData* spSkeletonData_findBone(const spSkeletonData* self, const char* boneName);
// Index variants return -1 when no entry has the name, and the pointer variants return null.
int spSkeletonData_findBoneIndex(const spSkeletonData* self, const char* boneName);
spSlotData* spSkeletonData_findSlot(const spSkeletonData* self, const char* slotName);
int spSkeletonData_findSlotIndex(const spSkeletonData* self, const char* slotName);
spSkin* spSkeletonData_findSkin(const spSkeletonData* self, const char* skinName);
spEventData* spSkeletonData_findEvent(const spSkeletonData* self, const char* eventName);
spAnimation* spSkeletonData_findAnimation(const spSkeletonData* self, const char* animationName);
spIkConstraintData* spSkeletonData_findIkConstraint(const spSkeletonData* self, const char* constraintName);
spTransformConstraintData* spSkeletonData_findTransformConstraint(const spSkeletonData* self,
                                                                  const char* constraintName);
spPathConstraintData* spSkeletonData_findPathConstraint(const spSkeletonData* self, const char* constraintName);
