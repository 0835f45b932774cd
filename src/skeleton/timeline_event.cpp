// Event and draw order timelines.
#include <cstring>

#include "skeleton/extension.h"
#include "skeleton/skeleton.h"
#include "skeleton/timelines.h"

namespace {

// Fires the events after lastTime up to and including time (lastTime below the first frame starts there).
void FireEvents(const spEventTimeline* self, float lastTime, float time, spEvent** firedEvents, int* eventsCount) {
  // frames holds one time per event, so framesCount is both the frame and the event count.
  const float* frames = self->frames;
  const int framesCount = self->framesCount;
  // Nothing fires when lastTime is already at or past the last event, or time has not reached the
  // first.
  if (lastTime >= frames[framesCount - 1] || time < frames[0]) return;
  int frame;
  // A lastTime before the first frame starts at frame 0, so an event exactly at frames[0] fires.
  if (lastTime < frames[0]) {
    frame = 0;
  } else {
    // The search gives the first frame later than lastTime; events at exactly lastTime fired on
    // the previous call.
    frame = _spCurveTimeline_binarySearch(frames, framesCount, lastTime, 1);
    // Steps back over earlier frames with the same time so simultaneous events all fire together.
    float frameTime = frames[frame];
    while (frame > 0 && frames[frame - 1] == frameTime) --frame;
  }
  // Appends to firedEvents without a bound, so the caller's array needs room for every event of
  // the timeline.
  for (; frame < framesCount && time >= frames[frame]; ++frame) firedEvents[(*eventsCount)++] = self->events[frame];
}

void ApplyEvent(const spTimeline* timeline, spSkeleton*, float lastTime, float time, spEvent** firedEvents,
                int* eventsCount, float, spMixBlend, spMixDirection) {
  const spEventTimeline* self = reinterpret_cast<const spEventTimeline*>(timeline);
  // A null firedEvents means the caller does not collect events.
  if (!firedEvents || self->framesCount <= 0) return;
  if (lastTime > time) {
    // The animation looped: fire what lies after lastTime up to the end, then start from the beginning.
    FireEvents(self, lastTime, 2147483648.0f, firedEvents, eventsCount);
    // -1 lies below a first frame at time 0 or later, so the second call starts from frame 0.
    lastTime = -1;
  }
  FireEvents(self, lastTime, time, firedEvents, eventsCount);
}

// No index is added, so every event timeline has the same id.
int EventId(const spTimeline*) { return SP_TIMELINE_EVENT << 24; }

void DisposeEvent(spTimeline* timeline) {
  spEventTimeline* self = reinterpret_cast<spEventTimeline*>(timeline);
  for (int i = 0; i < self->framesCount; ++i)
    if (self->events[i]) spEvent_dispose(self->events[i]);
  SP_FREE(self->events);
  SP_FREE(self->frames);
  SP_FREE(self);
}

const spTimelineVtable kEvent = {ApplyEvent, EventId, DisposeEvent};

void SetupDrawOrder(spSkeleton* skeleton) {
  // The setup draw order is the slots array order; the guard skips the copy when there are no
  // slots.
  if (skeleton->slotsCount > 0) memcpy(skeleton->drawOrder, skeleton->slots, sizeof(spSlot*) * skeleton->slotsCount);
}

void ApplyDrawOrder(const spTimeline* timeline, spSkeleton* skeleton, float, float time, spEvent**, int*, float,
                    spMixBlend blend, spMixDirection direction) {
  const spDrawOrderTimeline* self = reinterpret_cast<const spDrawOrderTimeline*>(timeline);
  // Mixing out under the setup blend restores the setup order regardless of time.
  if (direction == SP_MIX_DIRECTION_OUT && blend == SP_MIX_BLEND_SETUP) {
    SetupDrawOrder(skeleton);
    return;
  }
  if (self->framesCount <= 0) return;
  const float* frames = self->frames;
  if (time < frames[0]) {
    if (blend == SP_MIX_BLEND_SETUP || blend == SP_MIX_BLEND_FIRST) SetupDrawOrder(skeleton);
    return;
  }
  // Draw order is stepped: it takes the frame at or before time, or the last frame once time
  // reaches it.
  int frame = time >= frames[self->framesCount - 1]
                  ? self->framesCount - 1
                  : _spCurveTimeline_binarySearch(frames, self->framesCount, time, 1) - 1;
  const int* order = self->drawOrders[frame];
  // A null order, stored by setFrame when given no array, means the setup order.
  if (!order) {
    SetupDrawOrder(skeleton);
    return;
  }
  // order[i] is the slot index drawn at position i; the skeleton must have at least slotsCount
  // slots.
  for (int i = 0; i < self->slotsCount; ++i) skeleton->drawOrder[i] = skeleton->slots[order[i]];
}

int DrawOrderId(const spTimeline*) { return SP_TIMELINE_DRAWORDER << 24; }

void DisposeDrawOrder(spTimeline* timeline) {
  spDrawOrderTimeline* self = reinterpret_cast<spDrawOrderTimeline*>(timeline);
  for (int i = 0; i < self->framesCount; ++i) SP_FREE(self->drawOrders[i]);
  SP_FREE(self->drawOrders);
  SP_FREE(self->frames);
  SP_FREE(self);
}

const spTimelineVtable kDrawOrder = {ApplyDrawOrder, DrawOrderId, DisposeDrawOrder};

}  // namespace

spEventTimeline* spEventTimeline_create(int framesCount) {
  spEventTimeline* self = SP_NEW(spEventTimeline);
  _spTimeline_init(&self->super, SP_TIMELINE_EVENT, &kEvent);
  self->framesCount = framesCount;
  self->frames = SP_CALLOC(float, framesCount);
  self->events = SP_CALLOC(spEvent*, framesCount);
  return self;
}

void spEventTimeline_setFrame(spEventTimeline* self, int frameIndex, spEvent* event) {
  // The frame time comes from the event; the timeline takes ownership of the event and disposes
  // whatever the frame held.
  self->frames[frameIndex] = event->time;
  if (self->events[frameIndex]) spEvent_dispose(self->events[frameIndex]);
  self->events[frameIndex] = event;
}

spDrawOrderTimeline* spDrawOrderTimeline_create(int framesCount, int slotsCount) {
  spDrawOrderTimeline* self = SP_NEW(spDrawOrderTimeline);
  _spTimeline_init(&self->super, SP_TIMELINE_DRAWORDER, &kDrawOrder);
  self->framesCount = framesCount;
  self->frames = SP_CALLOC(float, framesCount);
  self->drawOrders = SP_CALLOC(int*, framesCount);
  self->slotsCount = slotsCount;
  return self;
}

void spDrawOrderTimeline_setFrame(spDrawOrderTimeline* self, int frameIndex, float time, const int* drawOrder) {
  self->frames[frameIndex] = time;
  SP_FREE(self->drawOrders[frameIndex]);
  if (!drawOrder) {
    self->drawOrders[frameIndex] = nullptr;
    return;
  }
  // Copies slotsCount ints, so the caller keeps its own array.
  self->drawOrders[frameIndex] = SP_MALLOC(int, self->slotsCount);
  memcpy(self->drawOrders[frameIndex], drawOrder, sizeof(int) * self->slotsCount);
}
