/*
 * Creates, frees and searches the setup data. Every find function shares one linear scan that
 * compares names with strcmp, so a lookup's cost grows with the array and duplicate names resolve
 * to the earliest entry. The pointer finders wrap the index search and give null where it gives
 * -1. Disposal hands each array to one helper that frees the non-null items with their own dispose
 * function before the array itself. It then releases the hash and version strings and the struct.
 */
#include "skeleton/skeleton_data.h"

#include <cstring>

#include "skeleton/animation.h"
#include "skeleton/extension.h"

spSkeletonData* spSkeletonData_create() { return SP_NEW(spSkeletonData); }

namespace {

template <typename Item>
void DisposeAll(Item** items, int count, void (*dispose)(Item*)) {
  // A null array is skipped, so data whose arrays were never allocated can still be disposed.
  if (!items) return;
  for (int i = 0; i < count; ++i)
    if (items[i]) dispose(items[i]);
  SP_FREE(items);
}

// Index of the first item whose name equals name; -1 when none.
template <typename Item>
int IndexByName(Item* const* items, int count, const char* name) {
  // Null entries are passed over. name itself goes to strcmp, so it must not be null.
  for (int i = 0; i < count; ++i)
    if (items[i] && strcmp(items[i]->name, name) == 0) return i;
  return -1;
}

template <typename Item>
Item* FindByName(Item* const* items, int count, const char* name) {
  int i = IndexByName(items, count, name);
  return i < 0 ? nullptr : items[i];
}

}  // namespace

// Everything reached through the arrays is freed here, so any pointer a finder returned dangles
// afterwards.
void spSkeletonData_dispose(spSkeletonData* self) {
  DisposeAll(self->bones, self->bonesCount, spBoneData_dispose);
  DisposeAll(self->slots, self->slotsCount, spSlotData_dispose);
  DisposeAll(self->skins, self->skinsCount, spSkin_dispose);
  DisposeAll(self->events, self->eventsCount, spEventData_dispose);
  DisposeAll(self->animations, self->animationsCount, spAnimation_dispose);
  DisposeAll(self->ikConstraints, self->ikConstraintsCount, spIkConstraintData_dispose);
  DisposeAll(self->transformConstraints, self->transformConstraintsCount, spTransformConstraintData_dispose);
  DisposeAll(self->pathConstraints, self->pathConstraintsCount, spPathConstraintData_dispose);
  SP_FREE(self->hash);
  SP_FREE(self->version);
  SP_FREE(self);
}

spBoneData* spSkeletonData_findBone(const spSkeletonData* self, const char* name) {
  return FindByName(self->bones, self->bonesCount, name);
}
int spSkeletonData_findBoneIndex(const spSkeletonData* self, const char* name) {
  return IndexByName(self->bones, self->bonesCount, name);
}
spSlotData* spSkeletonData_findSlot(const spSkeletonData* self, const char* name) {
  return FindByName(self->slots, self->slotsCount, name);
}
int spSkeletonData_findSlotIndex(const spSkeletonData* self, const char* name) {
  return IndexByName(self->slots, self->slotsCount, name);
}
spSkin* spSkeletonData_findSkin(const spSkeletonData* self, const char* name) {
  return FindByName(self->skins, self->skinsCount, name);
}
spEventData* spSkeletonData_findEvent(const spSkeletonData* self, const char* name) {
  return FindByName(self->events, self->eventsCount, name);
}
spAnimation* spSkeletonData_findAnimation(const spSkeletonData* self, const char* name) {
  return FindByName(self->animations, self->animationsCount, name);
}
spIkConstraintData* spSkeletonData_findIkConstraint(const spSkeletonData* self, const char* name) {
  return FindByName(self->ikConstraints, self->ikConstraintsCount, name);
}
spTransformConstraintData* spSkeletonData_findTransformConstraint(const spSkeletonData* self, const char* name) {
  return FindByName(self->transformConstraints, self->transformConstraintsCount, name);
}
spPathConstraintData* spSkeletonData_findPathConstraint(const spSkeletonData* self, const char* name) {
  return FindByName(self->pathConstraints, self->pathConstraintsCount, name);
}
