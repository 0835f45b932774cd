// IK, transform and path constraint timelines: they key a constraint's mixes and path position/spacing.
#include "core/float_to_int.h"
#include "skeleton/ik_constraint.h"
#include "skeleton/path_constraint.h"
#include "skeleton/skeleton.h"
#include "skeleton/timeline_sampling.h"
#include "skeleton/transform_constraint.h"

namespace {

// Every timeline reaching this cast was made by _spBaseTimeline_create with one of the vtables
// below, so the object is an spBaseTimeline.
const spBaseTimeline* Base(const spTimeline* timeline) { return reinterpret_cast<const spBaseTimeline*>(timeline); }

// The common rule of mix-like values: before the first frame setup restores and first moves towards the
// setup value; afterwards setup mixes from the setup value and the other blends from the current one.
void MixValues(const spBaseTimeline* self, int entries, float time, float alpha, spMixBlend blend, float* const* values,
               const float* setups, int count) {
  // values and setups are parallel arrays of count entries; value k sits at frame entry k + 1
  // because entry 0 holds the frame's time.
  spFrameSample sample;
  if (!_spSampleFrames(&self->super, self->frames, self->framesCount, entries, time, &sample)) {
    // Replace and add blends leave the values untouched before the first frame.
    for (int k = 0; k < count; ++k) {
      if (blend == SP_MIX_BLEND_SETUP) *values[k] = setups[k];
      else if (blend == SP_MIX_BLEND_FIRST) *values[k] += (setups[k] - *values[k]) * alpha;
    }
    return;
  }
  for (int k = 0; k < count; ++k) {
    // Interpolated towards the next frame by the curve percent, or the last frame's value once
    // time reaches it.
    float keyed = _spSampleValue(self->frames, entries, sample, k + 1);
    // With setup 0.5, keyed 1 and alpha 0.5 the setup blend gives 0.75, while a current value of
    // 0.2 under another blend becomes 0.6.
    if (blend == SP_MIX_BLEND_SETUP)
      *values[k] = setups[k] + (keyed - setups[k]) * alpha;
    else
      *values[k] += (keyed - *values[k]) * alpha;
  }
}

void ApplyIk(const spTimeline* timeline, spSkeleton* skeleton, float, float time, spEvent**, int*, float alpha,
             spMixBlend blend, spMixDirection direction) {
  const spBaseTimeline* self = Base(timeline);
  // A timeline whose name matched no constraint keeps index 0; a skeleton without IK constraints has none.
  if (self->ikConstraintIndex < 0 || self->ikConstraintIndex >= skeleton->ikConstraintsCount) return;
  spIkConstraint* constraint = skeleton->ikConstraints[self->ikConstraintIndex];
  const spIkConstraintData* data = constraint->data;
  spFrameSample sample;
  if (!_spSampleFrames(&self->super, self->frames, self->framesCount, SP_IKCONSTRAINT_ENTRIES, time, &sample)) {
    // Before the first frame both setup and first blends restore the flags at once; only the mix
    // moves by alpha under first.
    if (blend == SP_MIX_BLEND_SETUP || blend == SP_MIX_BLEND_FIRST) {
      constraint->mix = blend == SP_MIX_BLEND_SETUP ? data->mix : constraint->mix + (data->mix - constraint->mix) * alpha;
      constraint->bendDirection = data->bendDirection;
      constraint->compress = data->compress;
      constraint->stretch = data->stretch;
    }
    return;
  }
  // Frames hold time, mix, bend direction, compress and stretch, in the order
  // spIkConstraintTimeline_setFrame writes them.
  float mix = _spSampleValue(self->frames, SP_IKCONSTRAINT_ENTRIES, sample, 1);
  // The flags are stepped, never interpolated: they come from the frame at or before time even
  // when the sample lies between frames.
  const float* frame = self->frames + sample.prev * SP_IKCONSTRAINT_ENTRIES;
  // Flags follow the keys only while mixing in; mixing out keeps them, except that the setup blend
  // restores their setup values.
  bool keyedFlags = direction == SP_MIX_DIRECTION_IN;
  if (blend == SP_MIX_BLEND_SETUP) {
    constraint->mix = data->mix + (mix - data->mix) * alpha;
    if (!keyedFlags) {
      constraint->bendDirection = data->bendDirection;
      constraint->compress = data->compress;
      constraint->stretch = data->stretch;
    }
  } else {
    constraint->mix += (mix - constraint->mix) * alpha;
  }
  if (keyedFlags) {
    // bendDirection was stored as a float by setFrame and is turned back into an int here.
    constraint->bendDirection = DoubleToInt32(frame[2]);
    constraint->compress = frame[3] != 0;
    constraint->stretch = frame[4] != 0;
  }
}

void ApplyTransform(const spTimeline* timeline, spSkeleton* skeleton, float, float time, spEvent**, int*, float alpha,
                    spMixBlend blend, spMixDirection) {
  const spBaseTimeline* self = Base(timeline);
  if (self->transformConstraintIndex < 0 || self->transformConstraintIndex >= skeleton->transformConstraintsCount)
    return;
  spTransformConstraint* constraint = skeleton->transformConstraints[self->transformConstraintIndex];
  const spTransformConstraintData* data = constraint->data;
  // Order matches frame entries 1 to 4 as spTransformConstraintTimeline_setFrame writes them.
  float* values[4] = {&constraint->rotateMix, &constraint->translateMix, &constraint->scaleMix, &constraint->shearMix};
  const float setups[4] = {data->rotateMix, data->translateMix, data->scaleMix, data->shearMix};
  MixValues(self, SP_TRANSFORMCONSTRAINT_ENTRIES, time, alpha, blend, values, setups, 4);
}

void ApplyPathPosition(const spTimeline* timeline, spSkeleton* skeleton, float, float time, spEvent**, int*,
                       float alpha, spMixBlend blend, spMixDirection) {
  const spBaseTimeline* self = Base(timeline);
  spPathConstraint* constraint = skeleton->pathConstraints[self->pathConstraintIndex];
  float* values[1] = {&constraint->position};
  // The setup position field serves as a one-element setups array.
  MixValues(self, SP_PATHCONSTRAINTPOSITION_ENTRIES, time, alpha, blend, values, &constraint->data->position, 1);
}

void ApplyPathSpacing(const spTimeline* timeline, spSkeleton* skeleton, float, float time, spEvent**, int*,
                      float alpha, spMixBlend blend, spMixDirection) {
  const spBaseTimeline* self = Base(timeline);
  spPathConstraint* constraint = skeleton->pathConstraints[self->pathConstraintIndex];
  float* values[1] = {&constraint->spacing};
  // Same pattern as the position timeline, applied to the spacing field.
  MixValues(self, SP_PATHCONSTRAINTPOSITION_ENTRIES, time, alpha, blend, values, &constraint->data->spacing, 1);
}

void ApplyPathMix(const spTimeline* timeline, spSkeleton* skeleton, float, float time, spEvent**, int*, float alpha,
                  spMixBlend blend, spMixDirection) {
  const spBaseTimeline* self = Base(timeline);
  spPathConstraint* constraint = skeleton->pathConstraints[self->pathConstraintIndex];
  // Frame entries 1 and 2 hold the rotate and translate mixes.
  float* values[2] = {&constraint->rotateMix, &constraint->translateMix};
  const float setups[2] = {constraint->data->rotateMix, constraint->data->translateMix};
  MixValues(self, SP_PATHCONSTRAINTMIX_ENTRIES, time, alpha, blend, values, setups, 2);
}

// Ids put the timeline type in the bits from 24 up and the constraint index below, so index 3
// gives (type << 24) + 3; timelines of one type on one constraint share an id.
int IkId(const spTimeline* t) { return (SP_TIMELINE_IKCONSTRAINT << 24) + Base(t)->ikConstraintIndex; }
int TransformId(const spTimeline* t) {
  return (SP_TIMELINE_TRANSFORMCONSTRAINT << 24) + Base(t)->transformConstraintIndex;
}
int PositionId(const spTimeline* t) {
  return (SP_TIMELINE_PATHCONSTRAINTPOSITION << 24) + Base(t)->pathConstraintIndex;
}
int SpacingId(const spTimeline* t) { return (SP_TIMELINE_PATHCONSTRAINTSPACING << 24) + Base(t)->pathConstraintIndex; }
int PathMixId(const spTimeline* t) { return (SP_TIMELINE_PATHCONSTRAINTMIX << 24) + Base(t)->pathConstraintIndex; }

// All five kinds keep only frames and curves, so they share the base dispose.
const spTimelineVtable kIk = {ApplyIk, IkId, _spBaseTimeline_dispose};
const spTimelineVtable kTransform = {ApplyTransform, TransformId, _spBaseTimeline_dispose};
const spTimelineVtable kPosition = {ApplyPathPosition, PositionId, _spBaseTimeline_dispose};
const spTimelineVtable kSpacing = {ApplyPathSpacing, SpacingId, _spBaseTimeline_dispose};
const spTimelineVtable kPathMix = {ApplyPathMix, PathMixId, _spBaseTimeline_dispose};

// Writes entries floats starting at frameIndex * entries, values[0] being the frame time; IK frame
// 2 fills frames[10] to frames[14].
void SetFrame(spBaseTimeline* self, int frameIndex, int entries, const float* values) {
  float* frame = self->frames + frameIndex * entries;
  for (int k = 0; k < entries; ++k) frame[k] = values[k];
}

}  // namespace

spIkConstraintTimeline* spIkConstraintTimeline_create(int framesCount) {
  // Allocates framesCount frames of SP_IKCONSTRAINT_ENTRIES floats plus one curve per gap between
  // frames.
  return _spBaseTimeline_create(framesCount, SP_TIMELINE_IKCONSTRAINT, SP_IKCONSTRAINT_ENTRIES, &kIk);
}

void spIkConstraintTimeline_setFrame(spIkConstraintTimeline* self, int frameIndex, float time, float mix,
                                     int bendDirection, int compress, int stretch) {
  // Booleans are kept as 1 or 0 and read back with != 0; the bend direction is stored as a float.
  const float values[] = {time, mix, static_cast<float>(bendDirection), compress ? 1.0f : 0.0f, stretch ? 1.0f : 0.0f};
  SetFrame(self, frameIndex, SP_IKCONSTRAINT_ENTRIES, values);
}

spTransformConstraintTimeline* spTransformConstraintTimeline_create(int framesCount) {
  // Each frame is the time followed by the four mixes.
  return _spBaseTimeline_create(framesCount, SP_TIMELINE_TRANSFORMCONSTRAINT, SP_TRANSFORMCONSTRAINT_ENTRIES,
                                &kTransform);
}

void spTransformConstraintTimeline_setFrame(spTransformConstraintTimeline* self, int frameIndex, float time,
                                            float rotateMix, float translateMix, float scaleMix, float shearMix) {
  const float values[] = {time, rotateMix, translateMix, scaleMix, shearMix};
  SetFrame(self, frameIndex, SP_TRANSFORMCONSTRAINT_ENTRIES, values);
}

spPathConstraintPositionTimeline* spPathConstraintPositionTimeline_create(int framesCount) {
  // Position and spacing frames are both a time and one value.
  return _spBaseTimeline_create(framesCount, SP_TIMELINE_PATHCONSTRAINTPOSITION, SP_PATHCONSTRAINTPOSITION_ENTRIES,
                                &kPosition);
}

void spPathConstraintPositionTimeline_setFrame(spPathConstraintPositionTimeline* self, int frameIndex, float time,
                                               float value) {
  const float values[] = {time, value};
  SetFrame(self, frameIndex, SP_PATHCONSTRAINTPOSITION_ENTRIES, values);
}

spPathConstraintSpacingTimeline* spPathConstraintSpacingTimeline_create(int framesCount) {
  return _spBaseTimeline_create(framesCount, SP_TIMELINE_PATHCONSTRAINTSPACING, SP_PATHCONSTRAINTPOSITION_ENTRIES,
                                &kSpacing);
}

void spPathConstraintSpacingTimeline_setFrame(spPathConstraintSpacingTimeline* self, int frameIndex, float time,
                                              float value) {
  const float values[] = {time, value};
  SetFrame(self, frameIndex, SP_PATHCONSTRAINTPOSITION_ENTRIES, values);
}

spPathConstraintMixTimeline* spPathConstraintMixTimeline_create(int framesCount) {
  // Path mix frames hold the time, rotate mix and translate mix.
  return _spBaseTimeline_create(framesCount, SP_TIMELINE_PATHCONSTRAINTMIX, SP_PATHCONSTRAINTMIX_ENTRIES, &kPathMix);
}

void spPathConstraintMixTimeline_setFrame(spPathConstraintMixTimeline* self, int frameIndex, float time,
                                          float rotateMix, float translateMix) {
  const float values[] = {time, rotateMix, translateMix};
  SetFrame(self, frameIndex, SP_PATHCONSTRAINTMIX_ENTRIES, values);
}
