#pragma once
// Mix durations between pairs of animations, with a default for pairs without their own.
#include "skeleton/animation.h"
#include "skeleton/skeleton_data.h"

struct _ToEntry {
  spAnimation* animation;
  float duration;
  _ToEntry* next;
};

struct _FromEntry {
  spAnimation* animation;
  _ToEntry* toEntries;
  _FromEntry* next;
};

struct spAnimationStateData {
  spSkeletonData* skeletonData;
  float defaultMix;
  _FromEntry* entries;
};

spAnimationStateData* spAnimationStateData_create(spSkeletonData* skeletonData);
void spAnimationStateData_dispose(spAnimationStateData* self);
void spAnimationStateData_setMix(spAnimationStateData* self, spAnimation* from, spAnimation* to, float duration);
// Does nothing when either name is not an animation of the skeleton data.
void spAnimationStateData_setMixByName(spAnimationStateData* self, const char* fromName, const char* toName,
                                       float duration);
float spAnimationStateData_getMix(const spAnimationStateData* self, const spAnimation* from, const spAnimation* to);
