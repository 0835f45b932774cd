/*
 * Declares the animation timeline records with their constructors and frame setters. Twelve of the
 * fifteen kinds embed spCurveTimeline, whose curves array holds per-frame interpolation data.
 * Eleven of those share the one spBaseTimeline layout, which carries nothing that tells them
 * apart: the type, entries and vtable are given to _spBaseTimeline_create instead. Attachment,
 * event and draw-order timelines embed spTimeline directly and have no curves. Each record puts
 * its parent first, so a pointer to it also works as a pointer to the parent, and
 * _spBaseTimeline_dispose accordingly takes an spTimeline*. A timeline is made by its _create call
 * and then filled one frame index at a time by its _setFrame call.
 */
#pragma once
// The fifteen timeline kinds. Curve timelines keep one block of 19 floats per frame but the last: the curve
// type (0 linear, 1 stepped, 2 Bezier) and nine (x, y) samples of the Bezier curve.
#include <cstdint>

#include "skeleton/animation.h"

struct spAttachment;

// The block size follows from the layout above: one float for the curve type plus nine (x, y)
// pairs gives 1 + 9 × 2 = 19.
inline constexpr int SP_CURVE_BLOCK = 19;
// The curve types are floats because they sit in the same float block as the sample values.
inline constexpr float SP_CURVE_LINEAR = 0, SP_CURVE_STEPPED = 1, SP_CURVE_BEZIER = 2;

struct spCurveTimeline {
  spTimeline super;
  // Holds the curve blocks described at the top of the file, one block for every frame except the
  // last.
  float* curves;
};

// Every curve timeline with a single target index: frames hold `entries` floats per frame.
struct spBaseTimeline {
  spCurveTimeline super;
  // With SP_ROTATE_ENTRIES = 2, a rotate timeline of 3 frames therefore has framesCount 6, not 3.
  int framesCount;  // number of floats in frames
  float* frames;
  // Only one member is meaningful for a given kind, but all of them name the same int, so setting
  // slotIndex and then reading boneIndex gives the same value.
  union {
    int boneIndex;
    int slotIndex;
    int ikConstraintIndex;
    int transformConstraintIndex;
    int pathConstraintIndex;
  };
};

using spRotateTimeline = spBaseTimeline;
using spTranslateTimeline = spBaseTimeline;
using spScaleTimeline = spBaseTimeline;
using spShearTimeline = spBaseTimeline;
using spColorTimeline = spBaseTimeline;
using spTwoColorTimeline = spBaseTimeline;
using spIkConstraintTimeline = spBaseTimeline;
using spTransformConstraintTimeline = spBaseTimeline;
using spPathConstraintPositionTimeline = spBaseTimeline;
using spPathConstraintSpacingTimeline = spBaseTimeline;
using spPathConstraintMixTimeline = spBaseTimeline;

// Keeps its own fields instead of sharing spBaseTimeline because, besides the frame times, it
// carries frameVertices, the frameVerticesCount given to spDeformTimeline_create, a slot index and
// an attachment pointer.
struct spDeformTimeline {
  spCurveTimeline super;
  int framesCount;
  float* frames;
  int frameVerticesCount;
  float** frameVertices;
  int slotIndex;
  spAttachment* attachment;
};

// Embeds spTimeline instead of spCurveTimeline, so its frames have no curve blocks.
struct spAttachmentTimeline {
  spTimeline super;
  int framesCount;
  float* frames;
  int slotIndex;
  char** attachmentNames;
};

// spEventTimeline_setFrame is the only setter here that takes no time argument, only the event.
struct spEventTimeline {
  spTimeline super;
  int framesCount;
  float* frames;
  spEvent** events;
};

// spDrawOrderTimeline_setFrame takes its draw order without a length, so slotsCount, fixed at
// creation, is the only count this record holds for it.
struct spDrawOrderTimeline {
  spTimeline super;
  int framesCount;
  float* frames;
  int** drawOrders;
  int slotsCount;
};

// Entries per frame of the curve-timeline kinds.
enum {
  // Each count is the frame time plus the values its setFrame takes: rotate is 1 + degrees = 2.
  SP_ROTATE_ENTRIES = 2,
  // Time, x and y; the scale and shear setters take the same three values, so they have no
  // constants of their own.
  SP_TRANSLATE_ENTRIES = 3,
  SP_COLOR_ENTRIES = 5,
  // Time, then r, g, b, a and r2, g2, b2: 1 + 4 + 3 = 8.
  SP_TWOCOLOR_ENTRIES = 8,
  // Time, mix, bendDirection, compress and stretch; the integer arguments are counted among the
  // floats of a frame.
  SP_IKCONSTRAINT_ENTRIES = 5,
  SP_TRANSFORMCONSTRAINT_ENTRIES = 5,
  // Time and value; spPathConstraintSpacingTimeline_setFrame takes the same pair.
  SP_PATHCONSTRAINTPOSITION_ENTRIES = 2,
  // Time, rotateMix and translateMix.
  SP_PATHCONSTRAINTMIX_ENTRIES = 3,
};

void _spCurveTimeline_init(spCurveTimeline* self, spTimelineType type, int framesCount,
                           const spTimelineVtable* vtable);
void _spCurveTimeline_deinit(spCurveTimeline* self);
// Each of the three setters chooses the curve type of the block for frameIndex;
// spCurveTimeline_setCurve also takes two (x, y) points.
void spCurveTimeline_setLinear(spCurveTimeline* self, int frameIndex);
void spCurveTimeline_setStepped(spCurveTimeline* self, int frameIndex);
void spCurveTimeline_setCurve(spCurveTimeline* self, int frameIndex, float cx1, float cy1, float cx2, float cy2);
float spCurveTimeline_getCurvePercent(const spCurveTimeline* self, int frameIndex, float percent);
// The frame to interpolate towards (frame index, at least 1) among framesLength / step frames whose times
// are values[frame * step].
int _spCurveTimeline_binarySearch(const float* values, int valuesLength, float target, int step);

// entries is the per-frame count from the enum above for the kind being built, and the type and
// vtable are what set the eleven spBaseTimeline aliases apart.
spBaseTimeline* _spBaseTimeline_create(int framesCount, spTimelineType type, int entries,
                                       const spTimelineVtable* vtable);
void _spBaseTimeline_dispose(spTimeline* self);

spRotateTimeline* spRotateTimeline_create(int framesCount);
void spRotateTimeline_setFrame(spRotateTimeline* self, int frameIndex, float time, float degrees);
spTranslateTimeline* spTranslateTimeline_create(int framesCount);
void spTranslateTimeline_setFrame(spTranslateTimeline* self, int frameIndex, float time, float x, float y);
spScaleTimeline* spScaleTimeline_create(int framesCount);
void spScaleTimeline_setFrame(spScaleTimeline* self, int frameIndex, float time, float x, float y);
spShearTimeline* spShearTimeline_create(int framesCount);
void spShearTimeline_setFrame(spShearTimeline* self, int frameIndex, float time, float x, float y);
spColorTimeline* spColorTimeline_create(int framesCount);
void spColorTimeline_setFrame(spColorTimeline* self, int frameIndex, float time, float r, float g, float b, float a);
spTwoColorTimeline* spTwoColorTimeline_create(int framesCount);
void spTwoColorTimeline_setFrame(spTwoColorTimeline* self, int frameIndex, float time, float r, float g, float b,
                                 float a, float r2, float g2, float b2);
spAttachmentTimeline* spAttachmentTimeline_create(int framesCount);
void spAttachmentTimeline_setFrame(spAttachmentTimeline* self, int frameIndex, float time, const char* attachmentName);
// frameVerticesCount is fixed here because spDeformTimeline_setFrame takes its vertices without a
// count.
spDeformTimeline* spDeformTimeline_create(int framesCount, int frameVerticesCount);
void spDeformTimeline_setFrame(spDeformTimeline* self, int frameIndex, float time, const float* vertices);
spEventTimeline* spEventTimeline_create(int framesCount);
void spEventTimeline_setFrame(spEventTimeline* self, int frameIndex, spEvent* event);
spDrawOrderTimeline* spDrawOrderTimeline_create(int framesCount, int slotsCount);
void spDrawOrderTimeline_setFrame(spDrawOrderTimeline* self, int frameIndex, float time, const int* drawOrder);
spIkConstraintTimeline* spIkConstraintTimeline_create(int framesCount);
void spIkConstraintTimeline_setFrame(spIkConstraintTimeline* self, int frameIndex, float time, float mix,
                                     int bendDirection, int compress, int stretch);
spTransformConstraintTimeline* spTransformConstraintTimeline_create(int framesCount);
void spTransformConstraintTimeline_setFrame(spTransformConstraintTimeline* self, int frameIndex, float time,
                                            float rotateMix, float translateMix, float scaleMix, float shearMix);
spPathConstraintPositionTimeline* spPathConstraintPositionTimeline_create(int framesCount);
void spPathConstraintPositionTimeline_setFrame(spPathConstraintPositionTimeline* self, int frameIndex, float time,
                                               float value);
spPathConstraintSpacingTimeline* spPathConstraintSpacingTimeline_create(int framesCount);
void spPathConstraintSpacingTimeline_setFrame(spPathConstraintSpacingTimeline* self, int frameIndex, float time,
                                              float value);
spPathConstraintMixTimeline* spPathConstraintMixTimeline_create(int framesCount);
void spPathConstraintMixTimeline_setFrame(spPathConstraintMixTimeline* self, int frameIndex, float time,
                                          float rotateMix, float translateMix);
