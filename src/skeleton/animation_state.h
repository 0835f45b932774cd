#pragma once
// Plays animations on numbered tracks with crossfades between the entries of a track and layering across
// tracks. Changes of state are queued and delivered to listeners at defined points; listeners may call back
// into the state (draining is never re-entered).
#include "skeleton/animation.h"
#include "skeleton/animation_state_data.h"
#include "skeleton/arrays.h"
#include "skeleton/skeleton.h"

enum spEventType {
  SP_ANIMATION_START = 0, SP_ANIMATION_INTERRUPT, SP_ANIMATION_END, SP_ANIMATION_COMPLETE, SP_ANIMATION_DISPOSE,
  SP_ANIMATION_EVENT,
};

// Timeline modes of an entry, recomputed when the playing entries change.
enum { SP_SUBSEQUENT = 0, SP_FIRST = 1, SP_HOLD = 2, SP_HOLD_MIX = 3 };

struct spAnimationState;
struct spTrackEntry;
using spAnimationStateListener = void (*)(spAnimationState* state, spEventType type, spTrackEntry* entry,
                                          spEvent* event);

struct spTrackEntry {
  spAnimation* animation;
  spTrackEntry* next;
  spTrackEntry* mixingFrom;
  spTrackEntry* mixingTo;
  spAnimationStateListener listener;
  int trackIndex;
  int loop;
  int holdPrevious;
  float eventThreshold, attachmentThreshold, drawOrderThreshold;
  float animationStart, animationEnd, animationLast, nextAnimationLast;
  float delay, trackTime, trackLast, nextTrackLast, trackEnd, timeScale;
  float alpha, mixTime, mixDuration, interruptAlpha, totalAlpha;
  spMixBlend mixBlend;
  spIntArray* timelineMode;
  spTrackEntryArray* timelineHoldMix;
  int timelinesRotationCount;
  int timelinesRotationCapacity;
  float* timelinesRotation;
  void* rendererObject;
  void* userData;
};

struct _spEventQueueItem;

struct _spEventQueue {
  spAnimationState* state;
  _spEventQueueItem* objects;
  int objectsCount;
  int objectsCapacity;
  int drainDisabled;
};

struct spAnimationState {
  spAnimationStateData* data;
  int tracksCount;
  spTrackEntry** tracks;
  spAnimationStateListener listener;
  float timeScale;
  void* owner;
  int eventsCount;
  int eventsCapacity;
  spEvent** events;
  _spEventQueue* queue;
  int* propertyIDs;
  int propertyIDsCount;
  int propertyIDsCapacity;
  int animationsChanged;
};

spAnimationState* spAnimationState_create(spAnimationStateData* data);
void spAnimationState_dispose(spAnimationState* self);
// Disposes the process-wide empty animation (made by the first state).
void spAnimationState_disposeStatics();

void spAnimationState_update(spAnimationState* self, float delta);
// -1 when at least one track was applied, else 0.
int spAnimationState_apply(spAnimationState* self, spSkeleton* skeleton);
void spAnimationState_clearTracks(spAnimationState* self);
void spAnimationState_clearTrack(spAnimationState* self, int trackIndex);

// The set and add operations return none and change nothing for a negative track or no animation.
spTrackEntry* spAnimationState_setAnimation(spAnimationState* self, int trackIndex, spAnimation* animation, int loop);
spTrackEntry* spAnimationState_setAnimationByName(spAnimationState* self, int trackIndex, const char* animationName,
                                                  int loop);
spTrackEntry* spAnimationState_addAnimation(spAnimationState* self, int trackIndex, spAnimation* animation, int loop,
                                            float delay);
spTrackEntry* spAnimationState_addAnimationByName(spAnimationState* self, int trackIndex, const char* animationName,
                                                  int loop, float delay);
spTrackEntry* spAnimationState_setEmptyAnimation(spAnimationState* self, int trackIndex, float mixDuration);
spTrackEntry* spAnimationState_addEmptyAnimation(spAnimationState* self, int trackIndex, float mixDuration,
                                                 float delay);
void spAnimationState_setEmptyAnimations(spAnimationState* self, float mixDuration);
spTrackEntry* spAnimationState_getCurrent(spAnimationState* self, int trackIndex);
void spAnimationState_clearListenerNotifications(spAnimationState* self);

void _spAnimationState_enableQueue(spAnimationState* self);
void _spAnimationState_disableQueue(spAnimationState* self);
void _spAnimationState_ensureCapacityPropertyIDs(spAnimationState* self, int capacity);

float spTrackEntry_getAnimationTime(const spTrackEntry* entry);
