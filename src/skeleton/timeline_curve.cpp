/*
 * Stores per-frame interpolation curves and finds where a time falls among a timeline's frames.
 * Each curve timeline keeps SP_CURVE_BLOCK floats for each gap between consecutive frames. The
 * first float marks the curve type, and Bézier curves follow it with sampled points. setCurve
 * fills those points by forward differencing, and getCurvePercent reads them back as a
 * piecewise-linear map of progress. _spSampleFrames pairs the binary search over frame times with
 * that map, and _spBaseTimeline_create and _spBaseTimeline_dispose own the frames and curves
 * together for timelines with a fixed number of entries per frame.
 */
#include "skeleton/extension.h"
#include "skeleton/timeline_sampling.h"
#include "skeleton/timelines.h"

void _spCurveTimeline_init(spCurveTimeline* self, spTimelineType type, int framesCount,
                           const spTimelineVtable* vtable) {
  _spTimeline_init(&self->super, type, vtable);
  // One curve block per gap between consecutive frames; a single frame or none needs no curve.
  int blocks = framesCount > 1 ? framesCount - 1 : 0;
  self->curves = SP_CALLOC(float, blocks * SP_CURVE_BLOCK);
}

void _spCurveTimeline_deinit(spCurveTimeline* self) { SP_FREE(self->curves); }

void spCurveTimeline_setLinear(spCurveTimeline* self, int frameIndex) {
  // frameIndex names the gap starting at that frame, from 0 to framesCount - 2; only the block's
  // type marker is written.
  self->curves[frameIndex * SP_CURVE_BLOCK] = SP_CURVE_LINEAR;
}

void spCurveTimeline_setStepped(spCurveTimeline* self, int frameIndex) {
  self->curves[frameIndex * SP_CURVE_BLOCK] = SP_CURVE_STEPPED;
}

void spCurveTimeline_setCurve(spCurveTimeline* self, int frameIndex, float cx1, float cy1, float cx2, float cy2) {
  // Steps a cubic Bézier from (0,0) towards (1,1) with the given control points by forward
  // differencing: each pass adds the first difference to the point, the second to the first and
  // the third to the second, storing points as x,y pairs after the type marker.
  float tmpx = (-cx1 * 2 + cx2) * 0.03f, tmpy = (-cy1 * 2 + cy2) * 0.03f;
  float dddfx = ((cx1 - cx2) * 3 + 1) * 0.006f, dddfy = ((cy1 - cy2) * 3 + 1) * 0.006f;
  float ddfx = tmpx * 2 + dddfx, ddfy = tmpy * 2 + dddfy;
  float dfx = cx1 * 0.3f + tmpx + dddfx / 6, dfy = cy1 * 0.3f + tmpy + dddfy / 6;
  float x = dfx, y = dfy;
  float* block = self->curves + frameIndex * SP_CURVE_BLOCK;
  block[0] = SP_CURVE_BEZIER;
  for (int i = 1; i < SP_CURVE_BLOCK; i += 2) {
    block[i] = x;
    block[i + 1] = y;
    dfx += ddfx;
    dfy += ddfy;
    ddfx += dddfx;
    ddfy += dddfy;
    x += dfx;
    y += dfy;
  }
}

float spCurveTimeline_getCurvePercent(const spCurveTimeline* self, int frameIndex, float percent) {
  percent = percent < 0 ? 0 : (percent > 1 ? 1 : percent);
  const float* block = self->curves + frameIndex * SP_CURVE_BLOCK;
  float type = block[0];
  if (type == SP_CURVE_LINEAR) return percent;
  // Stepped yields 0, so the value holds the earlier frame's until the next frame is reached.
  if (type == SP_CURVE_STEPPED) return 0;
  float px = 0, py = 0;
  // Finds the first stored point with x at or past percent and interpolates linearly from the
  // point before it, starting at (0,0); with a first point (0.1, 0.05) a percent of 0.05 maps to
  // 0.025.
  for (int i = 1; i < SP_CURVE_BLOCK; i += 2) {
    float x = block[i], y = block[i + 1];
    if (x >= percent) return py + (y - py) * (percent - px) / (x - px);
    px = x;
    py = y;
  }
  // Past the last stored point the curve runs straight to (1,1).
  return py + (1 - py) * (percent - px) / (1 - px);
}

int _spCurveTimeline_binarySearch(const float* values, int valuesLength, float target, int step) {
  // Works in frame units and returns the first frame whose time exceeds target: times 0, 1, 2, 3
  // with target 1.5 give 2.
  int low = 0, high = valuesLength / step - 2;
  // With two frames or fewer the only possible next frame is 1.
  if (high <= 0) return 1;
  int current = high >> 1;
  while (true) {
    if (values[(current + 1) * step] <= target)
      low = current + 1;
    else
      high = current;
    if (low == high) return low + 1;
    current = (low + high) >> 1;
  }
}

bool _spSampleFrames(const spCurveTimeline* curves, const float* frames, int framesLength, int entries, float time,
                     spFrameSample* sample) {
  int framesCount = framesLength / entries;
  // No frames, or a time before the first frame, gives no sample.
  if (framesCount <= 0 || time < frames[0]) return false;
  int last = framesCount - 1;
  // At or past the last frame its values hold unchanged.
  if (time >= frames[last * entries]) {
    sample->prev = last;
    sample->between = false;
    sample->percent = 0;
    return true;
  }
  int next = _spCurveTimeline_binarySearch(frames, framesLength, time, entries);
  float prevTime = frames[(next - 1) * entries], nextTime = frames[next * entries];
  sample->prev = next - 1;
  sample->between = true;
  // The linear progress equals (time - prevTime) / (nextTime - prevTime): prev 1, next 3 and time
  // 1.5 give 0.25 before the curve maps it.
  sample->percent = spCurveTimeline_getCurvePercent(curves, next - 1, 1 - (time - nextTime) / (prevTime - nextTime));
  return true;
}

spBaseTimeline* _spBaseTimeline_create(int framesCount, spTimelineType type, int entries,
                                       const spTimelineVtable* vtable) {
  spBaseTimeline* self = SP_NEW(spBaseTimeline);
  _spCurveTimeline_init(&self->super, type, framesCount, vtable);
  // framesCount counts floats, not frames: 3 IK frames of 5 entries give 15.
  self->framesCount = framesCount * entries;
  self->frames = SP_CALLOC(float, self->framesCount);
  return self;
}

void _spBaseTimeline_dispose(spTimeline* timeline) {
  spBaseTimeline* self = reinterpret_cast<spBaseTimeline*>(timeline);
  _spCurveTimeline_deinit(&self->super);
  SP_FREE(self->frames);
  SP_FREE(self);
}
