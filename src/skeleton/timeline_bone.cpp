// Rotate, translate, scale and shear timelines: they key a bone's local transform.
#include <cmath>

#include "skeleton/angle_wrap.h"
#include "skeleton/skeleton.h"
#include "skeleton/timeline_sampling.h"

namespace {

// Every timeline in this file is made by _spBaseTimeline_create, so the vtable functions below
// receive base timelines behind the generic pointer.
const spBaseTimeline* Base(const spTimeline* timeline) { return reinterpret_cast<const spBaseTimeline*>(timeline); }

void ApplyRotate(const spTimeline* timeline, spSkeleton* skeleton, float, float time, spEvent**, int*, float alpha,
                 spMixBlend blend, spMixDirection) {
  const spBaseTimeline* self = Base(timeline);
  spBone* bone = skeleton->bones[self->boneIndex];
  const float setup = bone->data->rotation;
  spFrameSample sample;
  // When no frame is sampled, SETUP snaps to the setup angle and FIRST moves alpha of the way
  // toward it. REPLACE and ADD leave the bone as it is.
  if (!_spSampleFrames(&self->super, self->frames, self->framesCount, SP_ROTATE_ENTRIES, time, &sample)) {
    if (blend == SP_MIX_BLEND_SETUP) bone->rotation = setup;
    else if (blend == SP_MIX_BLEND_FIRST) bone->rotation += spWrapDegrees(setup - bone->rotation) * alpha;
    return;
  }
  const float* frames = self->frames;
  float r = frames[sample.prev * SP_ROTATE_ENTRIES + 1];
  // Between two frames the change to the next frame's angle is wrapped before it is scaled by
  // percent.
  if (sample.between) r += spWrapDegrees(frames[(sample.prev + 1) * SP_ROTATE_ENTRIES + 1] - r) * sample.percent;
  // Between frames the keyed angle is wrapped before it is mixed or added; the last frame's is used as is.
  float keyed = sample.between ? spWrapDegrees(r) : r;
  switch (blend) {
    case SP_MIX_BLEND_SETUP:
      // The keyed angle is an offset from setup. Example: setup 30, keyed 20 and alpha 0.5 give
      // 40.
      bone->rotation = setup + keyed * alpha;
      break;
    case SP_MIX_BLEND_FIRST:
    case SP_MIX_BLEND_REPLACE:
      // The bone moves alpha of the way toward setup + r along the wrapped difference from its
      // current angle.
      bone->rotation += spWrapDegrees(r + setup - bone->rotation) * alpha;
      break;
    case SP_MIX_BLEND_ADD:
      // ADD stacks the keyed offset on whatever earlier timelines left.
      bone->rotation += keyed * alpha;
      break;
  }
}

// Translate and shear share their rules: the keyed values are offsets from the setup values.
void ApplyOffsetPair(const spBaseTimeline* self, float time, float alpha, spMixBlend blend, float setupX,
                     float setupY, float* x, float* y) {
  spFrameSample sample;
  // When no frame is sampled, SETUP resets both values and FIRST moves them toward setup; REPLACE
  // and ADD leave them.
  if (!_spSampleFrames(&self->super, self->frames, self->framesCount, SP_TRANSLATE_ENTRIES, time, &sample)) {
    if (blend == SP_MIX_BLEND_SETUP) {
      *x = setupX;
      *y = setupY;
    } else if (blend == SP_MIX_BLEND_FIRST) {
      *x += (setupX - *x) * alpha;
      *y += (setupY - *y) * alpha;
    }
    return;
  }
  float kx = _spSampleValue(self->frames, SP_TRANSLATE_ENTRIES, sample, 1);
  float ky = _spSampleValue(self->frames, SP_TRANSLATE_ENTRIES, sample, 2);
  // Example with setupX 5, kx 10, alpha 0.5: SETUP gives 10, FIRST or REPLACE from a current 0
  // gives 7.5, and ADD adds 5 to the current value.
  switch (blend) {
    case SP_MIX_BLEND_SETUP:
      *x = setupX + kx * alpha;
      *y = setupY + ky * alpha;
      break;
    case SP_MIX_BLEND_FIRST:
    case SP_MIX_BLEND_REPLACE:
      *x += (setupX + kx - *x) * alpha;
      *y += (setupY + ky - *y) * alpha;
      break;
    case SP_MIX_BLEND_ADD:
      *x += kx * alpha;
      *y += ky * alpha;
      break;
  }
}

void ApplyTranslate(const spTimeline* timeline, spSkeleton* skeleton, float, float time, spEvent**, int*, float alpha,
                    spMixBlend blend, spMixDirection) {
  const spBaseTimeline* self = Base(timeline);
  spBone* bone = skeleton->bones[self->boneIndex];
  ApplyOffsetPair(self, time, alpha, blend, bone->data->x, bone->data->y, &bone->x, &bone->y);
}

void ApplyShear(const spTimeline* timeline, spSkeleton* skeleton, float, float time, spEvent**, int*, float alpha,
                spMixBlend blend, spMixDirection) {
  const spBaseTimeline* self = Base(timeline);
  spBone* bone = skeleton->bones[self->boneIndex];
  ApplyOffsetPair(self, time, alpha, blend, bone->data->shearX, bone->data->shearY, &bone->shearX, &bone->shearY);
}

// Zero gives 0, so a keyed scale of 0 makes the base b in MixScale 0.
float Sign(float v) { return v < 0 ? -1.0f : (v > 0 ? 1.0f : 0.0f); }

// One scale axis: keyed is already multiplied by the setup scale.
float MixScale(float current, float setup, float keyed, float alpha, spMixBlend blend, spMixDirection direction) {
  // At full alpha the keyed value is taken as is, except that ADD adds its difference from setup.
  // Example: current 1.5, setup 1 and keyed 2 give 2.5 under ADD.
  if (alpha == 1) return blend == SP_MIX_BLEND_ADD ? current + keyed - setup : keyed;
  // Mixing out takes the keyed magnitude with the sign of the setup or current value, so the
  // result keeps that sign. Example: SETUP with setup -1, keyed 2 and alpha 0.5 gives -1.5.
  if (direction == SP_MIX_DIRECTION_OUT) {
    switch (blend) {
      case SP_MIX_BLEND_SETUP:
        return setup + (std::fabs(keyed) * Sign(setup) - setup) * alpha;
      case SP_MIX_BLEND_FIRST:
      case SP_MIX_BLEND_REPLACE:
        return current + (std::fabs(keyed) * Sign(current) - current) * alpha;
      case SP_MIX_BLEND_ADD:
        return current + (std::fabs(keyed) * Sign(current) - setup) * alpha;
    }
  }
  // Mixing in gives the base the keyed value's sign, so the value moves in magnitude toward keyed
  // without crossing zero. Example: FIRST with current -1, keyed 2 and alpha 0.5 gives b = 1, then
  // 1.5.
  float b;
  switch (blend) {
    case SP_MIX_BLEND_SETUP:
      b = std::fabs(setup) * Sign(keyed);
      return b + (keyed - b) * alpha;
    case SP_MIX_BLEND_FIRST:
    case SP_MIX_BLEND_REPLACE:
      b = std::fabs(current) * Sign(keyed);
      return b + (keyed - b) * alpha;
    case SP_MIX_BLEND_ADD:
      return std::fabs(current) * Sign(keyed) + (keyed - std::fabs(setup) * Sign(keyed)) * alpha;
  }
  // This is reached only for a blend value outside the four handled.
  return current;
}

void ApplyScale(const spTimeline* timeline, spSkeleton* skeleton, float, float time, spEvent**, int*, float alpha,
                spMixBlend blend, spMixDirection direction) {
  const spBaseTimeline* self = Base(timeline);
  spBone* bone = skeleton->bones[self->boneIndex];
  const float setupX = bone->data->scaleX, setupY = bone->data->scaleY;
  spFrameSample sample;
  // Scale frames hold time, x and y like translate frames, so they share that frame width.
  if (!_spSampleFrames(&self->super, self->frames, self->framesCount, SP_TRANSLATE_ENTRIES, time, &sample)) {
    if (blend == SP_MIX_BLEND_SETUP) {
      bone->scaleX = setupX;
      bone->scaleY = setupY;
    } else if (blend == SP_MIX_BLEND_FIRST) {
      bone->scaleX += (setupX - bone->scaleX) * alpha;
      bone->scaleY += (setupY - bone->scaleY) * alpha;
    }
    return;
  }
  // The keyed values are factors of the setup scale. Example: keyed 2 on a setup scale of 1.5
  // gives 3.
  float x = _spSampleValue(self->frames, SP_TRANSLATE_ENTRIES, sample, 1) * setupX;
  float y = _spSampleValue(self->frames, SP_TRANSLATE_ENTRIES, sample, 2) * setupY;
  bone->scaleX = MixScale(bone->scaleX, setupX, x, alpha, blend, direction);
  bone->scaleY = MixScale(bone->scaleY, setupY, y, alpha, blend, direction);
}

// Each id puts the timeline kind in the top byte and the bone index below it, while rotate uses
// the bare bone index. Two timelines of one kind on one bone therefore share an id.
int RotateId(const spTimeline* t) { return Base(t)->boneIndex; }
int TranslateId(const spTimeline* t) { return (SP_TIMELINE_TRANSLATE << 24) + Base(t)->boneIndex; }
int ScaleId(const spTimeline* t) { return (SP_TIMELINE_SCALE << 24) + Base(t)->boneIndex; }
int ShearId(const spTimeline* t) { return (SP_TIMELINE_SHEAR << 24) + Base(t)->boneIndex; }

const spTimelineVtable kRotate = {ApplyRotate, RotateId, _spBaseTimeline_dispose};
const spTimelineVtable kTranslate = {ApplyTranslate, TranslateId, _spBaseTimeline_dispose};
const spTimelineVtable kScale = {ApplyScale, ScaleId, _spBaseTimeline_dispose};
const spTimelineVtable kShear = {ApplyShear, ShearId, _spBaseTimeline_dispose};

// Writes time, x and y to the first three floats of the frame's block. Frame 2 starts at 2 ×
// SP_TRANSLATE_ENTRIES.
void SetPair(spBaseTimeline* self, int frameIndex, float time, float x, float y) {
  float* frame = self->frames + frameIndex * SP_TRANSLATE_ENTRIES;
  frame[0] = time;
  frame[1] = x;
  frame[2] = y;
}

}  // namespace

spRotateTimeline* spRotateTimeline_create(int framesCount) {
  return _spBaseTimeline_create(framesCount, SP_TIMELINE_ROTATE, SP_ROTATE_ENTRIES, &kRotate);
}

void spRotateTimeline_setFrame(spRotateTimeline* self, int frameIndex, float time, float degrees) {
  // Rotate frames are time followed by degrees, in blocks of SP_ROTATE_ENTRIES floats.
  self->frames[frameIndex * SP_ROTATE_ENTRIES] = time;
  self->frames[frameIndex * SP_ROTATE_ENTRIES + 1] = degrees;
}

spTranslateTimeline* spTranslateTimeline_create(int framesCount) {
  return _spBaseTimeline_create(framesCount, SP_TIMELINE_TRANSLATE, SP_TRANSLATE_ENTRIES, &kTranslate);
}

void spTranslateTimeline_setFrame(spTranslateTimeline* self, int frameIndex, float time, float x, float y) {
  SetPair(self, frameIndex, time, x, y);
}

spScaleTimeline* spScaleTimeline_create(int framesCount) {
  return _spBaseTimeline_create(framesCount, SP_TIMELINE_SCALE, SP_TRANSLATE_ENTRIES, &kScale);
}

void spScaleTimeline_setFrame(spScaleTimeline* self, int frameIndex, float time, float x, float y) {
  SetPair(self, frameIndex, time, x, y);
}

spShearTimeline* spShearTimeline_create(int framesCount) {
  return _spBaseTimeline_create(framesCount, SP_TIMELINE_SHEAR, SP_TRANSLATE_ENTRIES, &kShear);
}

void spShearTimeline_setFrame(spShearTimeline* self, int frameIndex, float time, float x, float y) {
  SetPair(self, frameIndex, time, x, y);
}
