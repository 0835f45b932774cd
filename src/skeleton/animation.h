#pragma once
// Animations: a named list of timelines with a duration. Each timeline keys one property and writes it into
// a skeleton when applied, mixed with the current value by alpha and blend.
#include "skeleton/event_data.h"

struct spSkeleton;

enum spMixBlend { SP_MIX_BLEND_SETUP = 0, SP_MIX_BLEND_FIRST, SP_MIX_BLEND_REPLACE, SP_MIX_BLEND_ADD };
enum spMixDirection { SP_MIX_DIRECTION_IN = 0, SP_MIX_DIRECTION_OUT };

enum spTimelineType {
  SP_TIMELINE_ROTATE = 0, SP_TIMELINE_TRANSLATE, SP_TIMELINE_SCALE, SP_TIMELINE_SHEAR, SP_TIMELINE_ATTACHMENT,
  SP_TIMELINE_COLOR, SP_TIMELINE_DEFORM, SP_TIMELINE_EVENT, SP_TIMELINE_DRAWORDER, SP_TIMELINE_IKCONSTRAINT,
  SP_TIMELINE_TRANSFORMCONSTRAINT, SP_TIMELINE_PATHCONSTRAINTPOSITION, SP_TIMELINE_PATHCONSTRAINTSPACING,
  SP_TIMELINE_PATHCONSTRAINTMIX, SP_TIMELINE_TWOCOLOR,
};

struct spTimeline;

using spTimelineApplyFunc = void (*)(const spTimeline* self, spSkeleton* skeleton, float lastTime, float time,
                                     spEvent** firedEvents, int* eventsCount, float alpha, spMixBlend blend,
                                     spMixDirection direction);

struct spTimelineVtable {
  spTimelineApplyFunc apply;
  int (*getPropertyId)(const spTimeline* self);
  void (*dispose)(spTimeline* self);
};

struct spTimeline {
  spTimelineType type;
  const spTimelineVtable* vtable;
};

struct spAnimation {
  char* name;
  float duration;
  int timelinesCount;
  spTimeline** timelines;
};

spAnimation* spAnimation_create(const char* name, int timelinesCount);
void spAnimation_dispose(spAnimation* self);
// Applies every timeline; fired events are appended to events (which may be none) and counted.
void spAnimation_apply(const spAnimation* self, spSkeleton* skeleton, float lastTime, float time, int loop,
                       spEvent** events, int* eventsCount, float alpha, spMixBlend blend, spMixDirection direction);

void spTimeline_apply(const spTimeline* self, spSkeleton* skeleton, float lastTime, float time, spEvent** firedEvents,
                      int* eventsCount, float alpha, spMixBlend blend, spMixDirection direction);
int spTimeline_getPropertyId(const spTimeline* self);
void spTimeline_dispose(spTimeline* self);
void _spTimeline_init(spTimeline* self, spTimelineType type, const spTimelineVtable* vtable);
