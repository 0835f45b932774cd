#pragma once
// Helpers shared by the parts of the skeleton JSON reader. Each reading step returns false after leaving its
// message in the reader.
#include "skeleton/animation.h"
#include "skeleton/json.h"
#include "skeleton/skeleton_json.h"
#include "skeleton/timelines.h"

namespace skeleton_json {

inline const char* Text(const char* s) { return s ? s : ""; }

// Sets the reader's error and returns false.
bool Fail(spSkeletonJson* self, const char* message, const char* value);

// A member that must be present and a string.
bool RequireString(spSkeletonJson* self, Json* object, const char* key, const char** out);
// A member that must be present and an array.
bool RequireArray(spSkeletonJson* self, Json* object, const char* key, Json** out);
// A member that may be absent (giving the default) but must be a string when present.
bool OptionalString(spSkeletonJson* self, Json* object, const char* key, const char* defaultValue, const char** out);

// Component index (0 red .. 3 alpha) of a colour text: two hex digits each, -1 when missing or not hex.
float ToColor(const char* value, int index);
// Reads a colour text into the four floats (only the components present in count).
void ReadColor(const char* value, float* out, int count);

// Reads the "curve" member of a frame that has a following frame.
bool ReadCurve(spSkeletonJson* self, Json* frame, spCurveTimeline* timeline, int frameIndex, int framesCount);

// Reads "vertices" for verticesLength world floats, unweighted or weighted; bone indices are checked
// against the skeleton's bone count.
bool ReadVertices(spSkeletonJson* self, Json* attachmentMap, spVertexAttachment* attachment, int verticesLength,
                  int bonesCount);

// Reads one animation into the skeleton data.
bool ReadAnimation(spSkeletonJson* self, Json* root, spSkeletonData* data);

}  // namespace skeleton_json
