/*
 * Creates, applies and disposes animations and dispatches the per-timeline calls through each
 * timeline's vtable. spAnimation_apply wraps looping times into the duration and then applies
 * every timeline in order; the spTimeline functions are thin forwards to the vtable set by
 * _spTimeline_init.
 */
#include "skeleton/animation.h"

#include <cmath>

#include "skeleton/extension.h"

spAnimation* spAnimation_create(const char* name, int timelinesCount) {
  spAnimation* self = SP_NEW(spAnimation);
  self->name = _spStrDup(name);
  self->timelinesCount = timelinesCount;
  // A negative count allocates no slots; the loops over timelinesCount then do nothing.
  self->timelines = SP_CALLOC(spTimeline*, timelinesCount > 0 ? timelinesCount : 0);
  return self;
}

void spAnimation_dispose(spAnimation* self) {
  for (int i = 0; i < self->timelinesCount; ++i)
    if (self->timelines[i]) spTimeline_dispose(self->timelines[i]);
  SP_FREE(self->timelines);
  SP_FREE(self->name);
  SP_FREE(self);
}

void spAnimation_apply(const spAnimation* self, spSkeleton* skeleton, float lastTime, float time, int loop,
                       spEvent** events, int* eventsCount, float alpha, spMixBlend blend, spMixDirection direction) {
  if (loop && self->duration != 0) {
    // Looping times are wrapped, e.g. duration 2 and time 5 gives 1.
    time = fmodf(time, self->duration);
    // A lastTime at or below 0 is left as it is, so the -1 that marks a never-applied entry
    // survives the wrap.
    if (lastTime > 0) lastTime = fmodf(lastTime, self->duration);
  }
  for (int i = 0; i < self->timelinesCount; ++i)
    spTimeline_apply(self->timelines[i], skeleton, lastTime, time, events, eventsCount, alpha, blend, direction);
}

void _spTimeline_init(spTimeline* self, spTimelineType type, const spTimelineVtable* vtable) {
  self->type = type;
  self->vtable = vtable;
}

void spTimeline_apply(const spTimeline* self, spSkeleton* skeleton, float lastTime, float time, spEvent** firedEvents,
                      int* eventsCount, float alpha, spMixBlend blend, spMixDirection direction) {
  // Every timeline kind does its own work through the vtable; the type field alone is never used
  // to choose it.
  self->vtable->apply(self, skeleton, lastTime, time, firedEvents, eventsCount, alpha, blend, direction);
}

int spTimeline_getPropertyId(const spTimeline* self) { return self->vtable->getPropertyId(self); }

void spTimeline_dispose(spTimeline* self) { self->vtable->dispose(self); }
