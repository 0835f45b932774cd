#pragma once
// Locating a time among a timeline's frames, shared by the timeline kinds.
#include "skeleton/timelines.h"

struct spFrameSample {
  int prev;       // frame at or before the time (the last frame when the time is at or after it)
  bool between;   // the time lies between prev and prev + 1
  float percent;  // curve-mapped progress from prev to prev + 1
};

// False when the time is before the first frame (or there are no frames).
bool _spSampleFrames(const spCurveTimeline* curves, const float* frames, int framesLength, int entries, float time,
                     spFrameSample* sample);

// Entry k of the sample: the previous frame's value, or interpolated towards the next frame.
inline float _spSampleValue(const float* frames, int entries, const spFrameSample& sample, int k) {
  float prev = frames[sample.prev * entries + k];
  if (!sample.between) return prev;
  return prev + (frames[(sample.prev + 1) * entries + k] - prev) * sample.percent;
}
