/*
 * Mixes animations per track onto a skeleton. Each track holds a current entry, a queue of entries
 * waiting behind it through next, and a chain of entries it is crossfading from through
 * mixingFrom. Update advances times, starts waiting entries and ends finished mixes; apply writes
 * the chain from its oldest entry to the current one, after recomputing each timeline's mode
 * whenever a start or end has been queued. Notifications collect in a queue that Drain passes to
 * the listeners at the end of every public call, while drainDisabled lets batch calls and listener
 * callbacks defer it.
 */
#include "skeleton/animation_state.h"

#include <cmath>
#include <cstring>

#include "skeleton/angle_wrap.h"
#include "skeleton/extension.h"
#include "skeleton/timeline_sampling.h"
#include "skeleton/timelines.h"

namespace {

// Shared by every state: made by the first spAnimationState_create and used by the empty-animation
// calls until spAnimationState_disposeStatics frees it.
spAnimation* g_emptyAnimation = nullptr;

// The float 2^31, the default track end; update ends an entry only once trackLast reaches its
// trackEnd, which this value puts out of reach in practice.
constexpr float kTrackEndNever = 2147483648.0f;

}  // namespace

// One slot of the notification queue: a notification takes two (type, entry), an event three.
struct _spEventQueueItem {
  // A slot holds one member only, so the reader must know it by position: type at i, entry at i +
  // 1 and, for an event, the event at i + 2.
  union {
    int type;
    spTrackEntry* entry;
    spEvent* event;
  };
};

namespace {

// Notification queue.

void QueueReserve(_spEventQueue* self, int more) {
  // Capacity doubles from 16 until everything fits, e.g. count 15 with 3 more grows 16 to 32; the
  // reallocation may move the array.
  if (self->objectsCount + more <= self->objectsCapacity) return;
  int capacity = self->objectsCapacity;
  while (capacity < self->objectsCount + more) capacity = capacity > 0 ? capacity * 2 : 16;
  self->objects = SP_REALLOC(self->objects, _spEventQueueItem, capacity);
  self->objectsCapacity = capacity;
}

void QueuePush(_spEventQueue* self, spEventType type, spTrackEntry* entry, spEvent* event = nullptr) {
  QueueReserve(self, event ? 3 : 2);
  self->objects[self->objectsCount++].type = type;
  self->objects[self->objectsCount++].entry = entry;
  if (event) self->objects[self->objectsCount++].event = event;
  // A start or an end changes which entries claim which properties, so the next apply recomputes
  // the timeline modes.
  if (type == SP_ANIMATION_START || type == SP_ANIMATION_END) self->state->animationsChanged = 1;
}

// Frees only the entry's own arrays and the entry itself, never its animation.
void DisposeEntry(spTrackEntry* entry) {
  spIntArray_dispose(entry->timelineMode);
  spTrackEntryArray_dispose(entry->timelineHoldMix);
  SP_FREE(entry->timelinesRotation);
  SP_FREE(entry);
}

void Notify(spAnimationState* state, spEventType type, spTrackEntry* entry, spEvent* event) {
  // The entry's listener hears each notification before the state's listener.
  if (entry->listener) entry->listener(state, type, entry, event);
  if (state->listener) state->listener(state, type, entry, event);
}

void Drain(_spEventQueue* self) {
  // A listener that calls back into the state cannot start a second drain; whatever it queues is
  // reached by this loop, which reads objectsCount afresh on each pass.
  if (self->drainDisabled) return;
  self->drainDisabled = 1;
  spAnimationState* state = self->state;
  // Listeners may queue more notifications (the array may move): index afresh each time.
  for (int i = 0; i < self->objectsCount; i += 2) {
    spEventType type = static_cast<spEventType>(self->objects[i].type);
    spTrackEntry* entry = self->objects[i + 1].entry;
    switch (type) {
      case SP_ANIMATION_START:
      case SP_ANIMATION_INTERRUPT:
      case SP_ANIMATION_COMPLETE:
        Notify(state, type, entry, nullptr);
        break;
      case SP_ANIMATION_END:
        Notify(state, type, entry, nullptr);
        Notify(state, SP_ANIMATION_DISPOSE, entry, nullptr);
        // End is followed by dispose and then the entry is freed, so no listener may keep the
        // entry beyond its dispose call.
        DisposeEntry(entry);
        break;
      case SP_ANIMATION_DISPOSE:
        Notify(state, type, entry, nullptr);
        DisposeEntry(entry);
        break;
      case SP_ANIMATION_EVENT: {
        spEvent* event = self->objects[i + 2].event;
        Notify(state, type, entry, event);
        ++i;
        break;
      }
    }
  }
  // The queue is emptied only after every item, including those queued during the drain, has been
  // heard.
  self->objectsCount = 0;
  self->drainDisabled = 0;
}

// Tracks.

spTrackEntry* ExpandToIndex(spAnimationState* self, int index) {
  // Returns the entry already on the track (null when the slot is empty); otherwise grows the
  // track array, fills the new slots with null and returns null.
  if (index < self->tracksCount) return self->tracks[index];
  self->tracks = SP_REALLOC(self->tracks, spTrackEntry*, index + 1);
  for (int i = self->tracksCount; i <= index; ++i) self->tracks[i] = nullptr;
  self->tracksCount = index + 1;
  return nullptr;
}

spTrackEntry* NewEntry(spAnimationState* self, int trackIndex, spAnimation* animation, int loop, spTrackEntry* last) {
  spTrackEntry* entry = SP_NEW(spTrackEntry);
  entry->trackIndex = trackIndex;
  entry->animation = animation;
  entry->loop = loop;
  entry->animationEnd = animation->duration;
  // The -1 marks an entry that has never been applied; setAnimation tests nextTrackLast for it.
  entry->animationLast = -1;
  entry->nextAnimationLast = -1;
  entry->trackLast = -1;
  entry->nextTrackLast = -1;
  entry->trackEnd = kTrackEndNever;
  entry->timeScale = 1;
  entry->alpha = 1;
  entry->interruptAlpha = 1;
  entry->mixBlend = SP_MIX_BLEND_REPLACE;
  // The mix time comes from the data for the previous animation to this one, and is 0 when there
  // is none.
  entry->mixDuration = last ? spAnimationStateData_getMix(self->data, last->animation, animation) : 0;
  entry->timelineMode = spIntArray_create(16);
  entry->timelineHoldMix = spTrackEntryArray_create(16);
  return entry;
}

// Queues dispose for every entry queued after this one and forgets them.
void DisposeNext(spAnimationState* self, spTrackEntry* entry) {
  // The waiting entries are only queued here; Drain frees them.
  for (spTrackEntry* next = entry->next; next; next = next->next) QueuePush(self->queue, SP_ANIMATION_DISPOSE, next);
  entry->next = nullptr;
}

void SetCurrent(spAnimationState* self, int index, spTrackEntry* current, bool interrupt) {
  spTrackEntry* from = ExpandToIndex(self, index);
  self->tracks[index] = current;
  if (from) {
    if (interrupt) QueuePush(self->queue, SP_ANIMATION_INTERRUPT, from);
    // The old current becomes the head of the crossfade chain, with links in both directions.
    current->mixingFrom = from;
    from->mixingTo = current;
    current->mixTime = 0;
    if (from->mixingFrom && from->mixDuration > 0) {
      // When the outgoing entry was itself mid-mix its progress scales the new entry: mixTime 0.1
      // of 0.4 multiplies interruptAlpha by 0.25.
      float ratio = from->mixTime / from->mixDuration;
      current->interruptAlpha *= ratio < 1 ? ratio : 1;
    }
    // Clearing the count makes PrepareRotations start the outgoing entry's rotation totals afresh
    // on its next apply.
    from->timelinesRotationCount = 0;
  }
  QueuePush(self->queue, SP_ANIMATION_START, current);
}

// Answers true only when the whole chain below to has finished; the deepest entry is handled first
// so its link changes are seen by the levels above.
bool UpdateMixingFrom(spAnimationState* self, spTrackEntry* to, float delta) {
  spTrackEntry* from = to->mixingFrom;
  if (!from) return true;
  bool finished = UpdateMixingFrom(self, from, delta);
  from->animationLast = from->nextAnimationLast;
  from->trackLast = from->nextTrackLast;
  if (to->mixTime > 0 && to->mixTime >= to->mixDuration) {
    // A finished mix whose outgoing entry no longer contributed (or had no mix time) is cut out of
    // the chain, its own from taking its place, and its end is queued.
    if (from->totalAlpha == 0 || to->mixDuration == 0) {
      to->mixingFrom = from->mixingFrom;
      if (from->mixingFrom) from->mixingFrom->mixingTo = to;
      to->interruptAlpha = from->interruptAlpha;
      QueuePush(self->queue, SP_ANIMATION_END, from);
    }
    // Cutting this level out does not clear the deeper result, so the caller removes the rest of
    // the chain only when everything below had finished.
    return finished;
  }
  from->trackTime += delta * from->timeScale;
  // A zero delta still adds 0.001, so mixTime becomes positive and a zero-length mix can finish on
  // the next update.
  to->mixTime += delta == 0 ? 0.001f : delta;
  return false;
}

// Timeline data.

bool HasTimeline(const spTrackEntry* entry, int id) {
  // A linear search of the entry's timelines by property id.
  const spAnimation* animation = entry->animation;
  for (int i = 0; i < animation->timelinesCount; ++i)
    if (spTimeline_getPropertyId(animation->timelines[i]) == id) return true;
  return false;
}

// Claims a property id; false when it was already claimed.
bool AddPropertyID(spAnimationState* self, int id) {
  for (int i = 0; i < self->propertyIDsCount; ++i)
    if (self->propertyIDs[i] == id) return false;
  if (self->propertyIDsCount == self->propertyIDsCapacity) {
    // Grows to twice the count plus two, e.g. a full 128 becomes 258.
    int capacity = self->propertyIDsCount * 2 + 2;
    self->propertyIDs = SP_REALLOC(self->propertyIDs, int, capacity);
    self->propertyIDsCapacity = capacity;
  }
  self->propertyIDs[self->propertyIDsCount++] = id;
  return true;
}

// Decides how each timeline of an entry mixes: subsequent when an earlier entry already claimed
// the property, first when the next entry does not key it, hold when it does, and hold-mix when
// some later entry in the mixingTo chain lacks it and mixes over a nonzero duration.
void SetTimelineData(spTrackEntry* entry, spAnimationState* state) {
  const spTrackEntry* to = entry->mixingTo;
  spTimeline** timelines = entry->animation->timelines;
  const int count = entry->animation->timelinesCount;
  int* mode = spIntArray_setSize(entry->timelineMode, count)->items;
  spTrackEntry** holdMix = spTrackEntryArray_setSize(entry->timelineHoldMix, count)->items;
  // With holdPrevious on the next entry every property is claimed and held at full weight.
  if (to && to->holdPrevious) {
    for (int i = 0; i < count; ++i) {
      AddPropertyID(state, spTimeline_getPropertyId(timelines[i]));
      mode[i] = SP_HOLD;
    }
    return;
  }
  for (int i = 0; i < count; ++i) {
    int id = spTimeline_getPropertyId(timelines[i]);
    holdMix[i] = nullptr;
    if (!AddPropertyID(state, id)) {
      mode[i] = SP_SUBSEQUENT;
    } else if (!to || !HasTimeline(to, id)) {
      mode[i] = SP_FIRST;
    } else {
      mode[i] = SP_HOLD;
      // The walk goes past entries that also key the property and stops at the first that does
      // not; hold-mix then fades by that entry's mix.
      for (spTrackEntry* next = to->mixingTo; next; next = next->mixingTo) {
        if (HasTimeline(next, id)) continue;
        if (next->mixDuration > 0) {
          mode[i] = SP_HOLD_MIX;
          holdMix[i] = next;
        }
        break;
      }
    }
  }
}

void AnimationsChanged(spAnimationState* self) {
  self->animationsChanged = 0;
  // Claims start over on each recompute, so track order and chain order decide who is first.
  self->propertyIDsCount = 0;
  for (int i = 0; i < self->tracksCount; ++i) {
    spTrackEntry* entry = self->tracks[i];
    if (!entry) continue;
    while (entry->mixingFrom) entry = entry->mixingFrom;
    do {
      // An entry mixing into another with add blend keeps its previous modes; ModeOf covers a list
      // that was never sized.
      if (!entry->mixingTo || entry->mixBlend != SP_MIX_BLEND_ADD) SetTimelineData(entry, self);
      entry = entry->mixingTo;
    } while (entry);
  }
}

// The mode of a timeline; an entry whose modes were not computed (added and mixed out) uses first.
int ModeOf(const spTrackEntry* entry, int i) {
  // Ids past the list size, as in a list that was never set, count as first.
  return i < entry->timelineMode->size ? entry->timelineMode->items[i] : SP_FIRST;
}

// Applying.

// Makes room in the events buffer for everything this animation can fire in one apply (each event frame at
// most once), so a track firing many events never writes past the buffer.
void ReserveEvents(spAnimationState* self, const spAnimation* animation) {
  // Each event frame can fire at most once per apply, so the count already buffered plus every
  // event timeline's frames bounds what this animation can add.
  int needed = self->eventsCount;
  for (int i = 0; i < animation->timelinesCount; ++i) {
    const spTimeline* timeline = animation->timelines[i];
    if (timeline->type == SP_TIMELINE_EVENT) needed += reinterpret_cast<const spEventTimeline*>(timeline)->framesCount;
  }
  if (needed <= self->eventsCapacity) return;
  // Grows to 1.75 times the need, e.g. 200 becomes 350.
  int capacity = static_cast<int>(needed * 1.75);
  self->events = SP_REALLOC(self->events, spEvent*, capacity);
  self->eventsCapacity = capacity;
}

// Starts an entry's rotation totals on its first frame (reusing the array when it is large enough).
bool PrepareRotations(spTrackEntry* entry, int timelineCount) {
  // True only on the first frame after the count was cleared; two floats per timeline, the running
  // total and the last difference, at index i << 1.
  if (entry->timelinesRotationCount != 0) return false;
  int needed = timelineCount * 2;
  if (entry->timelinesRotationCapacity < needed) {
    SP_FREE(entry->timelinesRotation);
    entry->timelinesRotation = SP_MALLOC(float, needed);
    entry->timelinesRotationCapacity = needed;
  }
  if (needed > 0) memset(entry->timelinesRotation, 0, sizeof(float) * needed);
  entry->timelinesRotationCount = needed;
  return true;
}

// Zero and NaN both give 0.
float Sign(float v) { return v < 0 ? -1.0f : (v > 0 ? 1.0f : 0.0f); }

// Applies a rotate timeline keeping a running total of the turn, so a crossfade that passes 180 degrees keeps
// turning the same way.
void ApplyRotateTimeline(spTimeline* timeline, spSkeleton* skeleton, float time, float alpha, spMixBlend blend,
                         float* timelinesRotation, int i, bool firstFrame) {
  if (firstFrame) timelinesRotation[i] = 0;
  // At full weight the timeline is applied directly and no running totals are kept.
  if (alpha == 1) {
    spTimeline_apply(timeline, skeleton, 0, time, nullptr, nullptr, 1, blend, SP_MIX_DIRECTION_IN);
    return;
  }
  const spRotateTimeline* rotate = reinterpret_cast<const spRotateTimeline*>(timeline);
  spBone* bone = skeleton->bones[rotate->boneIndex];
  const float setup = bone->data->rotation;
  spFrameSample sample;
  if (!_spSampleFrames(&rotate->super, rotate->frames, rotate->framesCount, SP_ROTATE_ENTRIES, time, &sample)) {
    // With no frame sampled only setup blend touches the bone, putting it back to its setup
    // rotation.
    if (blend == SP_MIX_BLEND_SETUP) bone->rotation = setup;
    return;
  }
  const float* frames = rotate->frames;
  float r2 = frames[sample.prev * SP_ROTATE_ENTRIES + 1];
  if (sample.between) {
    float next = frames[(sample.prev + 1) * SP_ROTATE_ENTRIES + 1];
    // Between frames the keyed angles are interpolated the short way round and then offset by the
    // setup rotation.
    r2 = spWrapDegrees(r2 + spWrapDegrees(next - r2) * sample.percent + setup);
  } else {
    r2 += setup;
  }
  float r1 = blend == SP_MIX_BLEND_SETUP ? setup : bone->rotation;
  float diff = spWrapDegrees(r2 - r1);
  float total;
  if (diff == 0) {
    total = timelinesRotation[i];
  } else {
    float lastTotal, lastDiff;
    if (firstFrame) {
      lastTotal = 0;
      lastDiff = diff;
    } else {
      lastTotal = timelinesRotation[i];
      lastDiff = timelinesRotation[i + 1];
    }
    bool current = diff > 0, dir = lastTotal >= 0;
    // A change of sign with a small last difference is a real reversal and the turn follows it; a
    // change across 180 degrees with a large last difference keeps the old direction.
    if (Sign(lastDiff) != Sign(diff) && std::fabs(lastDiff) <= 90) {
      if (std::fabs(lastTotal) > 180) lastTotal += 360 * Sign(lastTotal);
      dir = current;
    }
    total = diff + lastTotal - std::fmod(lastTotal, 360.0f);
    // Example: last total 170, last difference 170, difference now -170: the old direction holds,
    // total = -170 + 170 - 170 + 360 = 190, so the bone keeps turning the positive way.
    if (dir != current) total += 360 * Sign(lastTotal);
    timelinesRotation[i] = total;
  }
  timelinesRotation[i + 1] = diff;
  // The bone moves from its start rotation by the weighted total turn, wrapped back into
  // -180..180.
  bone->rotation = spWrapDegrees(r1 + total * alpha);
}

void QueueEvents(spAnimationState* self, spTrackEntry* entry, float animationTime) {
  const float animationStart = entry->animationStart, animationEnd = entry->animationEnd;
  const float duration = animationEnd - animationStart;
  // Events fired after a loop wrap have times below the wrapped last track time, which is where
  // the first loop stops.
  const float trackLastWrapped = std::fmod(entry->trackLast, duration);
  const int n = self->eventsCount;
  int i = 0;
  for (; i < n; ++i) {
    spEvent* event = self->events[i];
    if (event->time < trackLastWrapped) break;
    if (event->time > animationEnd) continue;
    // Events before the wrap are queued first, skipping any past the animation end.
    QueuePush(self->queue, SP_ANIMATION_EVENT, entry, event);
  }
  // A looping entry completes when its wrapped time went backwards, e.g. duration 1, trackLast 0.9
  // and trackTime 1.1 give 0.9 > 0.1; a single-play entry completes on the apply that crosses its
  // end.
  bool complete = entry->loop
                      ? (duration == 0 || trackLastWrapped > std::fmod(entry->trackTime, duration))
                      : (animationTime >= animationEnd && entry->animationLast < animationEnd);
  if (complete) QueuePush(self->queue, SP_ANIMATION_COMPLETE, entry);
  for (; i < n; ++i) {
    spEvent* event = self->events[i];
    // Events after the wrap come after the completion, skipping any before the animation start.
    if (event->time < animationStart) continue;
    QueuePush(self->queue, SP_ANIMATION_EVENT, entry, event);
  }
}

float ApplyMixingFrom(spAnimationState* self, spTrackEntry* to, spSkeleton* skeleton, spMixBlend blend) {
  spTrackEntry* from = to->mixingFrom;
  // The oldest entry is written first, so each newer one mixes over the result.
  if (from->mixingFrom) ApplyMixingFrom(self, from, skeleton, blend);
  float mix;
  if (to->mixDuration == 0) {
    mix = 1;
    // A zero mix time finishes at once and turns first blend into setup.
    if (blend == SP_MIX_BLEND_FIRST) blend = SP_MIX_BLEND_SETUP;
  } else {
    mix = to->mixTime / to->mixDuration;
    if (mix > 1) mix = 1;
    // Only the first blend of track 0 survives; otherwise the outgoing entry's own blend is used.
    if (blend != SP_MIX_BLEND_FIRST) blend = from->mixBlend;
  }
  ReserveEvents(self, from->animation);
  // Events and, for subsequent timelines, attachment and draw-order changes carry on only until
  // mix reaches the entry's thresholds.
  spEvent** events = mix < from->eventThreshold ? self->events : nullptr;
  const bool attachments = mix < from->attachmentThreshold, drawOrder = mix < from->drawOrderThreshold;
  const float animationLast = from->animationLast, animationTime = spTrackEntry_getAnimationTime(from);
  const int timelineCount = from->animation->timelinesCount;
  spTimeline** timelines = from->animation->timelines;
  // Hold keeps the full weight; mix fades with progress, e.g. alpha 1, interruptAlpha 1 and mix
  // 0.25 give 0.75.
  const float alphaHold = from->alpha * to->interruptAlpha, alphaMix = alphaHold * (1 - mix);
  if (blend == SP_MIX_BLEND_ADD) {
    for (int i = 0; i < timelineCount; ++i)
      spTimeline_apply(timelines[i], skeleton, animationLast, animationTime, events, &self->eventsCount, alphaMix,
                       blend, SP_MIX_DIRECTION_OUT);
  } else {
    bool firstFrame = PrepareRotations(from, timelineCount);
    // The weight total lets UpdateMixingFrom cut out an entry that no longer contributed.
    from->totalAlpha = 0;
    for (int i = 0; i < timelineCount; ++i) {
      spTimeline* timeline = timelines[i];
      spMixBlend timelineBlend = SP_MIX_BLEND_SETUP;
      float alpha;
      switch (ModeOf(from, i)) {
        case SP_SUBSEQUENT:
          if (!attachments && timeline->type == SP_TIMELINE_ATTACHMENT) continue;
          if (!drawOrder && timeline->type == SP_TIMELINE_DRAWORDER) continue;
          timelineBlend = blend;
          alpha = alphaMix;
          break;
        case SP_FIRST:
          alpha = alphaMix;
          break;
        case SP_HOLD:
          alpha = alphaHold;
          break;
        default: {
          const spTrackEntry* holdMix = from->timelineHoldMix->items[i];
          // Hold-mix fades with the later entry's mix, e.g. mixTime 0.3 of 0.6 leaves half the
          // hold weight.
          float fade = 1 - holdMix->mixTime / holdMix->mixDuration;
          alpha = alphaHold * (fade > 0 ? fade : 0);
          break;
        }
      }
      from->totalAlpha += alpha;
      if (timeline->type == SP_TIMELINE_ROTATE)
        ApplyRotateTimeline(timeline, skeleton, animationTime, alpha, timelineBlend, from->timelinesRotation, i << 1,
                            firstFrame);
      else
        spTimeline_apply(timeline, skeleton, animationLast, animationTime, events, &self->eventsCount, alpha,
                         timelineBlend, SP_MIX_DIRECTION_OUT);
    }
  }
  // Events are passed on only for a mix with a nonzero duration; otherwise the reset below drops
  // the buffered ones.
  if (to->mixDuration > 0) QueueEvents(self, from, animationTime);
  self->eventsCount = 0;
  // These become animationLast and trackLast at the next update.
  from->nextAnimationLast = animationTime;
  from->nextTrackLast = from->trackTime;
  return mix;
}

// Walks the next chain and each entry's mixingFrom chain, telling dispose and freeing each entry
// at once without the queue.
void DisposeTrackEntries(spAnimationState* self, spTrackEntry* entry) {
  while (entry) {
    spTrackEntry* next = entry->next;
    spTrackEntry* from = entry->mixingFrom;
    while (from) {
      spTrackEntry* nextFrom = from->mixingFrom;
      Notify(self, SP_ANIMATION_DISPOSE, from, nullptr);
      DisposeEntry(from);
      from = nextFrom;
    }
    Notify(self, SP_ANIMATION_DISPOSE, entry, nullptr);
    DisposeEntry(entry);
    entry = next;
  }
}

}  // namespace

spAnimationState* spAnimationState_create(spAnimationStateData* data) {
  // The shared empty animation is made once, by the first state created.
  if (!g_emptyAnimation) g_emptyAnimation = spAnimation_create("<empty>", 0);
  spAnimationState* self = SP_NEW(spAnimationState);
  self->data = data;
  self->timeScale = 1;
  self->queue = SP_NEW(_spEventQueue);
  self->queue->state = self;
  self->eventsCapacity = 128;
  self->events = SP_CALLOC(spEvent*, 128);
  self->propertyIDsCapacity = 128;
  self->propertyIDs = SP_CALLOC(int, 128);
  return self;
}

void spAnimationState_dispose(spAnimationState* self) {
  // All tracks are freed before the queue items are read.
  for (int i = 0; i < self->tracksCount; ++i) DisposeTrackEntries(self, self->tracks[i]);
  // Entries that left their track while draining was disabled wait in the queue for their end or dispose:
  // they are told dispose and freed here.
  _spEventQueue* queue = self->queue;
  for (int i = 0; i < queue->objectsCount; i += 2) {
    spEventType type = static_cast<spEventType>(queue->objects[i].type);
    spTrackEntry* entry = queue->objects[i + 1].entry;
    // Event items take three slots, so one more is skipped; start, interrupt and complete items
    // free nothing.
    if (type == SP_ANIMATION_EVENT) {
      ++i;
    } else if (type == SP_ANIMATION_END || type == SP_ANIMATION_DISPOSE) {
      Notify(self, SP_ANIMATION_DISPOSE, entry, nullptr);
      DisposeEntry(entry);
    }
  }
  SP_FREE(self->tracks);
  SP_FREE(self->queue->objects);
  SP_FREE(self->queue);
  SP_FREE(self->events);
  SP_FREE(self->propertyIDs);
  SP_FREE(self);
}

void spAnimationState_disposeStatics() {
  // Clearing the pointer lets the next spAnimationState_create make a new empty animation.
  if (g_emptyAnimation) spAnimation_dispose(g_emptyAnimation);
  g_emptyAnimation = nullptr;
}

void spAnimationState_update(spAnimationState* self, float delta) {
  // The state's time scale applies to every track, and the entry's own scale is applied on top of
  // it.
  delta *= self->timeScale;
  for (int i = 0; i < self->tracksCount; ++i) {
    spTrackEntry* current = self->tracks[i];
    if (!current) continue;
    current->animationLast = current->nextAnimationLast;
    current->trackLast = current->nextTrackLast;
    float currentDelta = delta * current->timeScale;
    if (current->delay > 0) {
      current->delay -= currentDelta;
      if (current->delay > 0) continue;
      // Time left after a delay runs out is used at once: delay 0.1 and a step of 0.3 leave 0.2 to
      // play.
      currentDelta = -current->delay;
      current->delay = 0;
    }
    spTrackEntry* next = current->next;
    if (next) {
      // The waiting entry starts once the current one's last time passes its delay, carrying the
      // overshoot: trackLast 1.2, delay 1.0, delta 0.016 and scales of 1 give a trackTime of
      // 0.216.
      float nextTime = current->trackLast - next->delay;
      if (nextTime >= 0) {
        next->delay = 0;
        next->trackTime = (nextTime / current->timeScale + delta) * next->timeScale;
        current->trackTime += currentDelta;
        SetCurrent(self, i, next, true);
        while (next->mixingFrom) {
          // The mix times of the new chain advance by the state-scaled delta.
          next->mixTime += delta;
          next = next->mixingFrom;
        }
        continue;
      }
    } else if (current->trackLast >= current->trackEnd && !current->mixingFrom) {
      self->tracks[i] = nullptr;
      QueuePush(self->queue, SP_ANIMATION_END, current);
      DisposeNext(self, current);
      continue;
    }
    if (current->mixingFrom && UpdateMixingFrom(self, current, delta)) {
      spTrackEntry* from = current->mixingFrom;
      current->mixingFrom = nullptr;
      // The chain may already be empty when UpdateMixingFrom has cut out its last link, hence the
      // test.
      if (from) from->mixingTo = nullptr;
      while (from) {
        // A finished mix queues an end for every entry it was mixing from.
        QueuePush(self->queue, SP_ANIMATION_END, from);
        from = from->mixingFrom;
      }
    }
    current->trackTime += currentDelta;
  }
  // Notifications from every track are heard together after all times have moved.
  Drain(self->queue);
}

int spAnimationState_apply(spAnimationState* self, spSkeleton* skeleton) {
  // The timeline modes are recomputed once, before any track is applied.
  if (self->animationsChanged) AnimationsChanged(self);
  bool applied = false;
  for (int i = 0; i < self->tracksCount; ++i) {
    spTrackEntry* current = self->tracks[i];
    // An entry whose delay has not run out is skipped entirely.
    if (!current || current->delay > 0) continue;
    applied = true;
    // Track 0 writes first blend, and the other tracks use each entry's own blend.
    spMixBlend blend = i == 0 ? SP_MIX_BLEND_FIRST : current->mixBlend;
    float mix = current->alpha;
    if (current->mixingFrom)
      mix *= ApplyMixingFrom(self, current, skeleton, blend);
    else if (current->trackTime >= current->trackEnd && !current->next)
      mix = 0;

    const float animationLast = current->animationLast, animationTime = spTrackEntry_getAnimationTime(current);
    const int timelineCount = current->animation->timelinesCount;
    spTimeline** timelines = current->animation->timelines;
    ReserveEvents(self, current->animation);
    // Only track 0 at full weight takes the direct path, with no rotation totals and the blend
    // used for every timeline.
    if (i == 0 && mix == 1) {
      for (int ii = 0; ii < timelineCount; ++ii)
        spTimeline_apply(timelines[ii], skeleton, animationLast, animationTime, self->events, &self->eventsCount, mix,
                         blend, SP_MIX_DIRECTION_IN);
    } else {
      bool firstFrame = PrepareRotations(current, timelineCount);
      for (int ii = 0; ii < timelineCount; ++ii) {
        spTimeline* timeline = timelines[ii];
        // Subsequent timelines use the track's blend; the rest mix from the setup pose.
        spMixBlend timelineBlend = ModeOf(current, ii) == SP_SUBSEQUENT ? blend : SP_MIX_BLEND_SETUP;
        if (timeline->type == SP_TIMELINE_ROTATE)
          ApplyRotateTimeline(timeline, skeleton, animationTime, mix, timelineBlend, current->timelinesRotation,
                              ii << 1, firstFrame);
        else
          spTimeline_apply(timeline, skeleton, animationLast, animationTime, self->events, &self->eventsCount, mix,
                           timelineBlend, SP_MIX_DIRECTION_IN);
      }
    }
    QueueEvents(self, current, animationTime);
    // The buffer is emptied after each entry, so ReserveEvents counts only one entry's events.
    self->eventsCount = 0;
    current->nextAnimationLast = animationTime;
    current->nextTrackLast = current->trackTime;
  }
  Drain(self->queue);
  // Answers -1 when any track was applied and 0 when none was.
  return applied ? -1 : 0;
}

void spAnimationState_clearTracks(spAnimationState* self) {
  // The flag is put back as it was found, so the clearing and any outer batch both drain only
  // once, at the end.
  int oldDrainDisabled = self->queue->drainDisabled;
  self->queue->drainDisabled = 1;
  for (int i = 0; i < self->tracksCount; ++i) spAnimationState_clearTrack(self, i);
  // The array is kept; the tracks are only counted as gone.
  self->tracksCount = 0;
  self->queue->drainDisabled = oldDrainDisabled;
  Drain(self->queue);
}

void spAnimationState_clearTrack(spAnimationState* self, int trackIndex) {
  if (trackIndex < 0 || trackIndex >= self->tracksCount) return;
  spTrackEntry* current = self->tracks[trackIndex];
  if (!current) return;
  // The current entry and each one it was mixing from are queued to end, with their links cut, and
  // the waiting ones to dispose; Drain then frees them.
  QueuePush(self->queue, SP_ANIMATION_END, current);
  DisposeNext(self, current);
  spTrackEntry* entry = current;
  while (true) {
    spTrackEntry* from = entry->mixingFrom;
    if (!from) break;
    QueuePush(self->queue, SP_ANIMATION_END, from);
    entry->mixingFrom = nullptr;
    entry->mixingTo = nullptr;
    entry = from;
  }
  self->tracks[trackIndex] = nullptr;
  Drain(self->queue);
}

spTrackEntry* spAnimationState_setAnimation(spAnimationState* self, int trackIndex, spAnimation* animation, int loop) {
  // Returns null for a negative track or a null animation.
  if (trackIndex < 0 || !animation) return nullptr;
  bool interrupt = true;
  spTrackEntry* current = ExpandToIndex(self, trackIndex);
  if (current) {
    // An entry never applied is replaced without being heard from: the new entry mixes from what
    // it was mixing from, and no second interrupt is sent.
    if (current->nextTrackLast == -1) {
      // Never applied: drop it and mix from what it was mixing from.
      self->tracks[trackIndex] = current->mixingFrom;
      QueuePush(self->queue, SP_ANIMATION_INTERRUPT, current);
      QueuePush(self->queue, SP_ANIMATION_END, current);
      DisposeNext(self, current);
      current = current->mixingFrom;
      interrupt = false;
    } else {
      // Only the waiting entries are dropped; the current one becomes the mix source.
      DisposeNext(self, current);
    }
  }
  spTrackEntry* entry = NewEntry(self, trackIndex, animation, loop, current);
  SetCurrent(self, trackIndex, entry, interrupt);
  Drain(self->queue);
  return entry;
}

spTrackEntry* spAnimationState_setAnimationByName(spAnimationState* self, int trackIndex, const char* animationName,
                                                  int loop) {
  spAnimation* animation = spSkeletonData_findAnimation(self->data->skeletonData, animationName);
  return spAnimationState_setAnimation(self, trackIndex, animation, loop);
}

spTrackEntry* spAnimationState_addAnimation(spAnimationState* self, int trackIndex, spAnimation* animation, int loop,
                                            float delay) {
  if (trackIndex < 0 || !animation) return nullptr;
  spTrackEntry* last = ExpandToIndex(self, trackIndex);
  // The new entry goes after the last one waiting on the track.
  if (last)
    while (last->next) last = last->next;
  spTrackEntry* entry = NewEntry(self, trackIndex, animation, loop, last);
  if (!last) {
    // An empty track starts the entry at once, with its delay still stored below.
    SetCurrent(self, trackIndex, entry, true);
    Drain(self->queue);
  } else {
    last->next = entry;
    if (delay <= 0) {
      float duration = last->animationEnd - last->animationStart;
      if (duration != 0) {
        if (last->loop)
          delay += duration * (1 + truncf(last->trackTime / duration));
        else
          delay += duration > last->trackTime ? duration : last->trackTime;
        // The mix time is taken off so the crossfade ends at that point.
        delay -= spAnimationStateData_getMix(self->data, last->animation, animation);
      } else {
        // With a zero duration the start is the previous entry's current track time.
        delay = last->trackTime;
      }
    }
  }
  entry->delay = delay;
  return entry;
}

spTrackEntry* spAnimationState_addAnimationByName(spAnimationState* self, int trackIndex, const char* animationName,
                                                  int loop, float delay) {
  spAnimation* animation = spSkeletonData_findAnimation(self->data->skeletonData, animationName);
  return spAnimationState_addAnimation(self, trackIndex, animation, loop, delay);
}

spTrackEntry* spAnimationState_setEmptyAnimation(spAnimationState* self, int trackIndex, float mixDuration) {
  spTrackEntry* entry = spAnimationState_setAnimation(self, trackIndex, g_emptyAnimation, 0);
  if (!entry) return nullptr;
  entry->mixDuration = mixDuration;
  // Its track end equals its mix time, so update removes the entry once the mix has run.
  entry->trackEnd = mixDuration;
  return entry;
}

spTrackEntry* spAnimationState_addEmptyAnimation(spAnimationState* self, int trackIndex, float mixDuration,
                                                 float delay) {
  // A non-positive delay is lowered by the mix time before the entry is queued.
  if (delay <= 0) delay -= mixDuration;
  spTrackEntry* entry = spAnimationState_addAnimation(self, trackIndex, g_emptyAnimation, 0, delay);
  if (!entry) return nullptr;
  entry->mixDuration = mixDuration;
  entry->trackEnd = mixDuration;
  return entry;
}

void spAnimationState_setEmptyAnimations(spAnimationState* self, float mixDuration) {
  int oldDrainDisabled = self->queue->drainDisabled;
  // Every track's notifications are drained together once all are set.
  self->queue->drainDisabled = 1;
  for (int i = 0; i < self->tracksCount; ++i)
    if (self->tracks[i]) spAnimationState_setEmptyAnimation(self, i, mixDuration);
  self->queue->drainDisabled = oldDrainDisabled;
  Drain(self->queue);
}

spTrackEntry* spAnimationState_getCurrent(spAnimationState* self, int trackIndex) {
  if (trackIndex < 0 || trackIndex >= self->tracksCount) return nullptr;
  return self->tracks[trackIndex];
}

// Drops every queued notification unheard, including the end and dispose items through which Drain
// frees entries.
void spAnimationState_clearListenerNotifications(spAnimationState* self) { self->queue->objectsCount = 0; }

void _spAnimationState_enableQueue(spAnimationState* self) { self->queue->drainDisabled = 0; }

void _spAnimationState_disableQueue(spAnimationState* self) { self->queue->drainDisabled = 1; }

void _spAnimationState_ensureCapacityPropertyIDs(spAnimationState* self, int capacity) {
  if (self->propertyIDsCapacity >= capacity) return;
  // Grows to twice the asked capacity; a large enough array is kept.
  self->propertyIDs = SP_REALLOC(self->propertyIDs, int, capacity * 2);
  self->propertyIDsCapacity = capacity * 2;
}

float spTrackEntry_getAnimationTime(const spTrackEntry* entry) {
  float duration = entry->animationEnd - entry->animationStart;
  if (entry->loop) {
    // A looping entry with zero duration stays at its start.
    if (duration == 0) return entry->animationStart;
    // Looping time wraps into the range, e.g. start 0.5, end 2.5 and trackTime 5 give 1 + 0.5 =
    // 1.5.
    return std::fmod(entry->trackTime, duration) + entry->animationStart;
  }
  float time = entry->trackTime + entry->animationStart;
  // A single-play entry stops at its animation end.
  return time < entry->animationEnd ? time : entry->animationEnd;
}
