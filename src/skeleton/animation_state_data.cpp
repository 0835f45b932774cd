/*
 * Stores mix durations in a two-level linked list: one node per "from" animation, each holding its
 * own list of "to" nodes with a duration. setMix fills the list, getMix reads it and falls back to
 * defaultMix, and dispose frees every node.
 */
#include "skeleton/animation_state_data.h"

#include "skeleton/extension.h"

spAnimationStateData* spAnimationStateData_create(spSkeletonData* skeletonData) {
  spAnimationStateData* self = SP_NEW(spAnimationStateData);
  self->skeletonData = skeletonData;
  return self;
}

void spAnimationStateData_dispose(spAnimationStateData* self) {
  // Frees both list levels and then the state data itself; the animations and skeleton data the
  // nodes point to are not freed here.
  _FromEntry* from = self->entries;
  while (from) {
    _ToEntry* to = from->toEntries;
    while (to) {
      _ToEntry* nextTo = to->next;
      SP_FREE(to);
      to = nextTo;
    }
    _FromEntry* nextFrom = from->next;
    SP_FREE(from);
    from = nextFrom;
  }
  SP_FREE(self);
}

void spAnimationStateData_setMix(spAnimationStateData* self, spAnimation* from, spAnimation* to, float duration) {
  _FromEntry* fromEntry = self->entries;
  while (fromEntry && fromEntry->animation != from) fromEntry = fromEntry->next;
  // New nodes are prepended, so each pair keeps a single node and a repeated call only overwrites
  // its duration.
  if (!fromEntry) {
    fromEntry = SP_NEW(_FromEntry);
    fromEntry->animation = from;
    fromEntry->next = self->entries;
    self->entries = fromEntry;
  }
  _ToEntry* toEntry = fromEntry->toEntries;
  while (toEntry && toEntry->animation != to) toEntry = toEntry->next;
  if (!toEntry) {
    toEntry = SP_NEW(_ToEntry);
    toEntry->animation = to;
    toEntry->next = fromEntry->toEntries;
    fromEntry->toEntries = toEntry;
  }
  toEntry->duration = duration;
}

void spAnimationStateData_setMixByName(spAnimationStateData* self, const char* fromName, const char* toName,
                                       float duration) {
  spAnimation* from = spSkeletonData_findAnimation(self->skeletonData, fromName);
  spAnimation* to = spSkeletonData_findAnimation(self->skeletonData, toName);
  // Both names must resolve before anything is stored.
  if (!from || !to) return;
  spAnimationStateData_setMix(self, from, to, duration);
}

float spAnimationStateData_getMix(const spAnimationStateData* self, const spAnimation* from, const spAnimation* to) {
  for (const _FromEntry* fromEntry = self->entries; fromEntry; fromEntry = fromEntry->next) {
    if (fromEntry->animation != from) continue;
    for (const _ToEntry* toEntry = fromEntry->toEntries; toEntry; toEntry = toEntry->next)
      if (toEntry->animation == to) return toEntry->duration;
  }
  // Reached when no node matches the pair, including when no mix was ever set.
  return self->defaultMix;
}
