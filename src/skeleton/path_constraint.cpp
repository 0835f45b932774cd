/*
 * Moves a chain of bones along the path attachment shown by a target slot. apply derives one
 * spacing per point and asks computeWorldPositions for an (x, y, rotation) triple at each point
 * along the path. It then blends each bone's world position toward its point and turns the bone
 * toward the next point, scaled by the mixes. Without constant speed, points are placed using the
 * cumulative curve lengths stored on the path. With constant speed, each Bezier curve is measured
 * in world space and the current one is split into ten segments. The spaces, positions, world,
 * curves and lengths buffers stay on the constraint and are resized through Sized.
 */
#include "skeleton/path_constraint.h"

#include <cmath>

#include "skeleton/angle_wrap.h"
#include "skeleton/extension.h"
#include "skeleton/skeleton.h"

// Bones and the target slot are looked up by name in the given skeleton. Position, spacing and the
// mixes start from the data values.
spPathConstraint* spPathConstraint_create(spPathConstraintData* data, const spSkeleton* skeleton) {
  spPathConstraint* self = SP_NEW(spPathConstraint);
  self->data = data;
  self->bonesCount = data->bonesCount;
  self->bones = _spSkeleton_findBones(skeleton, data->bones, data->bonesCount);
  self->target = spSkeleton_findSlot(skeleton, data->target->name);
  self->position = data->position;
  self->spacing = data->spacing;
  self->rotateMix = data->rotateMix;
  self->translateMix = data->translateMix;
  return self;
}

// Frees only what the constraint allocated: the bone pointer array and its working buffers. The
// data, bones and slot are left alone.
void spPathConstraint_dispose(spPathConstraint* self) {
  SP_FREE(self->bones);
  SP_FREE(self->spaces);
  SP_FREE(self->positions);
  SP_FREE(self->world);
  SP_FREE(self->curves);
  SP_FREE(self->lengths);
  SP_FREE(self);
}

namespace {

// Resizes a working buffer only when the needed count differs from the stored one.
float* Sized(float* buffer, int* count, int needed) {
  // On a resize the old contents are dropped rather than copied. The null check makes the first
  // call allocate even when needed equals the initial count.
  if (*count == needed && buffer) return buffer;
  SP_FREE(buffer);
  *count = needed;
  return SP_MALLOC(float, needed);
}

// Whether the path has the curves its mode reads: an open path at least two points, a closed one at least
// one, and one stored length per curve.
bool PathIsUsable(const spPathAttachment* path) {
  int verticesLength = path->super.worldVerticesLength;
  // Each point takes six floats: incoming control, anchor and outgoing control. Example: 18 floats
  // give 3 points, so an open path has 2 curves and a closed one has 3.
  int points = verticesLength / 6;
  int curves = path->closed ? points : points - 1;
  return verticesLength % 6 == 0 && points >= (path->closed ? 1 : 2) && path->lengthsLength >= curves &&
         path->lengths != nullptr;
}

// p is negative here. The point lies that far back along the line from the first anchor through
// its outgoing control, and the rotation is the angle of that line.
void AddBeforePosition(float p, const float* temp, int i, float* out, int o) {
  float x1 = temp[i], y1 = temp[i + 1], dx = temp[i + 2] - x1, dy = temp[i + 3] - y1, r = atan2f(dy, dx);
  out[o] = x1 + p * cosf(r);
  out[o + 1] = y1 + p * sinf(r);
  out[o + 2] = r;
}

// Continues past the end along the line from the last incoming control through the last anchor,
// with p the overshoot beyond the path length.
void AddAfterPosition(float p, const float* temp, int i, float* out, int o) {
  float x1 = temp[i + 2], y1 = temp[i + 3], dx = x1 - temp[i], dy = y1 - temp[i + 1], r = atan2f(dy, dx);
  out[o] = x1 + p * cosf(r);
  out[o + 1] = y1 + p * sinf(r);
  out[o + 2] = r;
}

void AddCurvePosition(float p, float x1, float y1, float cx1, float cy1, float cx2, float cy2, float x2, float y2,
                      float* out, int o, int tangents) {
  // At p 0, or at NaN, the point is the curve start and the rotation is the start tangent toward
  // the first control.
  if (p == 0 || std::isnan(p)) {
    out[o] = x1;
    out[o + 1] = y1;
    out[o + 2] = atan2f(cy1 - y1, cx1 - x1);
    return;
  }
  // Cubic Bezier in Bernstein form: x = x1 u^3 + 3 cx1 u^2 t + 3 cx2 u t^2 + x2 t^3, with u = 1 -
  // t. At t 0.5 the weights are 1/8, 3/8, 3/8 and 1/8.
  float tt = p * p, ttt = tt * p, u = 1 - p, uu = u * u, uuu = uu * u;
  float ut = u * p, ut3 = ut * 3, uut3 = u * ut3, utt3 = ut3 * p;
  float x = x1 * uuu + cx1 * uut3 + cx2 * utt3 + x2 * ttt, y = y1 * uuu + cy1 * uut3 + cy2 * utt3 + y2 * ttt;
  out[o] = x;
  out[o + 1] = y;
  if (tangents) {
    // The tangent is the direction from the quadratic point of (start, control 1, control 2) to
    // the cubic point. Close to t 0 those two points nearly coincide, so the start tangent is used
    // instead.
    if (static_cast<double>(p) < 0.001)
      out[o + 2] = atan2f(cy1 - y1, cx1 - x1);
    else
      out[o + 2] = atan2f(y - (y1 * uu + cy1 * ut * 2 + cy2 * tt), x - (x1 * uu + cx1 * ut * 2 + cx2 * tt));
  }
}

// A position on a closed path of this length, wrapped into 0..length.
float WrapClosed(float p, float length) {
  // fmodf keeps the sign of p. For example, -3 with length 10 stays -3 and is shifted to 7.
  p = fmodf(p, length);
  return p < 0 ? p + length : p;
}

// Advances index from where it stopped while p is beyond ends[index] (the points are assumed to advance;
// index never passes last, so NaN or rounding excess stays in bounds) and returns p as a fraction of that
// span.
float FractionInSpan(const float* ends, int last, int* index, float p) {
  while (p > ends[*index] && *index < last) ++*index;
  int i = *index;
  // Example: ends {4, 10} and p 7 move index to 1 and return (7 - 4) / (10 - 4) = 0.5. The first
  // span starts at 0.
  if (i == 0) return p / ends[0];
  return (p - ends[i - 1]) / (ends[i] - ends[i - 1]);
}

}  // namespace

// out has room for spacesCount triples plus two spare floats. Each point sits at position plus the
// running sum of spaces. In the percent modes, position and spaces are first scaled by the path
// length, and spaces is scaled in place. prevCurve records which curve the world buffer currently
// holds, so world vertices are fetched again only when the curve changes.
float* spPathConstraint_computeWorldPositions(spPathConstraint* self, spPathAttachment* path, int spacesCount,
                                              int tangents, int percentPosition, int percentSpacing) {
  spSlot* target = self->target;
  float position = self->position;
  float* spaces = self->spaces;
  self->positions = Sized(self->positions, &self->positionsCount, spacesCount * 3 + 2);
  float* out = self->positions;
  int closed = path->closed;
  int verticesLength = path->super.worldVerticesLength, curveCount = verticesLength / 6;
  // These negative markers never equal a curve index. BEFORE and AFTER mean that world holds the
  // start or end line.
  const int NONE = -1, BEFORE = -2, AFTER = -3;
  int prevCurve = NONE;

  if (!path->constantSpeed) {
    const float* lengths = path->lengths;
    // curveCount becomes the index of the total in lengths. Example: 18 floats on an open path
    // give 3 - 2 = 1, so lengths[1] is the end of the second and last curve.
    curveCount -= closed ? 1 : 2;
    float pathLength = lengths[curveCount];
    if (percentPosition) position *= pathLength;
    if (percentSpacing)
      for (int i = 0; i < spacesCount; ++i) spaces[i] *= pathLength;
    // Eight floats hold one curve: start anchor, two controls and end anchor.
    self->world = Sized(self->world, &self->worldCount, 8);
    float* world = self->world;
    for (int i = 0, o = 0, curve = 0; i < spacesCount; ++i, o += 3) {
      float space = spaces[i];
      position += space;
      float p = position;
      if (closed) {
        // A closed path wraps, so a point can fall before the previous one. curve restarts at 0
        // because FractionInSpan only moves forward.
        p = WrapClosed(p, pathLength);
        curve = 0;
      } else if (p < 0) {
        if (prevCurve != BEFORE) {
          prevCurve = BEFORE;
          // Fetches the first anchor and its outgoing control, which define the line before the
          // start.
          spVertexAttachment_computeWorldVertices(&path->super, target, 2, 4, world, 0, 2);
        }
        AddBeforePosition(p, world, 0, out, o);
        continue;
      } else if (p > pathLength) {
        if (prevCurve != AFTER) {
          prevCurve = AFTER;
          // Fetches the last incoming control and the last anchor, which define the line past the
          // end.
          spVertexAttachment_computeWorldVertices(&path->super, target, verticesLength - 6, 4, world, 0, 2);
        }
        AddAfterPosition(p - pathLength, world, 0, out, o);
        continue;
      }
      p = FractionInSpan(lengths, curveCount, &curve, p);
      if (curve != prevCurve) {
        prevCurve = curve;
        // The closing curve of a closed path runs from the last anchor and its outgoing control to
        // the first point's incoming control and anchor, which sit at the start of the vertex
        // array.
        if (closed && curve == curveCount) {
          spVertexAttachment_computeWorldVertices(&path->super, target, verticesLength - 4, 4, world, 0, 2);
          spVertexAttachment_computeWorldVertices(&path->super, target, 0, 4, world, 4, 2);
        } else {
          // Offset curve * 6 + 2 begins at the anchor of point curve. Eight floats reach the next
          // point's anchor.
          spVertexAttachment_computeWorldVertices(&path->super, target, curve * 6 + 2, 8, world, 0, 2);
        }
      }
      // A zero space after the first point also gets a tangent, because apply reads this rotation
      // when two points coincide.
      AddCurvePosition(p, world[0], world[1], world[2], world[3], world[4], world[5], world[6], world[7], out, o,
                       tangents || (i > 0 && space == 0));
    }
    return out;
  }

  float* world;
  if (closed) {
    // For a closed path, world gets every point from the first anchor on, then the first incoming
    // control, then a copy of the first anchor. This forms the closing curve.
    verticesLength += 2;
    self->world = Sized(self->world, &self->worldCount, verticesLength);
    world = self->world;
    spVertexAttachment_computeWorldVertices(&path->super, target, 2, verticesLength - 4, world, 0, 2);
    spVertexAttachment_computeWorldVertices(&path->super, target, 0, 2, world, verticesLength - 4, 2);
    world[verticesLength - 2] = world[0];
    world[verticesLength - 1] = world[1];
  } else {
    --curveCount;
    // For an open path, the first incoming control and the last outgoing control are dropped,
    // leaving anchor-to-anchor curves.
    verticesLength -= 4;
    self->world = Sized(self->world, &self->worldCount, verticesLength);
    world = self->world;
    spVertexAttachment_computeWorldVertices(&path->super, target, 2, verticesLength, world, 0, 2);
  }

  self->curves = Sized(self->curves, &self->curvesCount, curveCount);
  float* curves = self->curves;
  float pathLength = 0;
  float x1 = world[0], y1 = world[1];
  // Forward differencing approximates each curve by four chords at t = 0.25, 0.5, 0.75 and 1. The
  // constants are 3/16 = 3 * 0.25^2 and 6/64 = 6 * 0.25^3, and curves[i] holds the cumulative
  // length.
  for (int i = 0, w = 2; i < curveCount; ++i, w += 6) {
    float cx1 = world[w], cy1 = world[w + 1], cx2 = world[w + 2], cy2 = world[w + 3], x2 = world[w + 4],
          y2 = world[w + 5];
    float tmpx = (x1 - cx1 * 2 + cx2) * 0.1875f, tmpy = (y1 - cy1 * 2 + cy2) * 0.1875f;
    float dddfx = ((cx1 - cx2) * 3 - x1 + x2) * 0.09375f, dddfy = ((cy1 - cy2) * 3 - y1 + y2) * 0.09375f;
    float ddfx = tmpx * 2 + dddfx, ddfy = tmpy * 2 + dddfy;
    float dfx = (cx1 - x1) * 0.75f + tmpx + dddfx / 6, dfy = (cy1 - y1) * 0.75f + tmpy + dddfy / 6;
    pathLength += sqrtf(dfx * dfx + dfy * dfy);
    dfx += ddfx;
    dfy += ddfy;
    ddfx += dddfx;
    ddfy += dddfy;
    pathLength += sqrtf(dfx * dfx + dfy * dfy);
    dfx += ddfx;
    dfy += ddfy;
    pathLength += sqrtf(dfx * dfx + dfy * dfy);
    dfx += ddfx + dddfx;
    dfy += ddfy + dddfy;
    pathLength += sqrtf(dfx * dfx + dfy * dfy);
    curves[i] = pathLength;
    x1 = x2;
    y1 = y2;
  }
  // A fixed position is given in stored-length units, so it is rescaled to the measured length by
  // pathLength / lengths[curveCount - 1].
  if (percentPosition)
    position *= pathLength;
  else
    position *= pathLength / path->lengths[curveCount - 1];
  if (percentSpacing)
    for (int i = 0; i < spacesCount; ++i) spaces[i] *= pathLength;

  // Ten cumulative lengths inside the current curve are kept in the constraint's fixed array and
  // rebuilt only when the curve changes.
  float* segments = self->segments;
  float curveLength = 0;
  float cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0, x2 = 0, y2 = 0;
  x1 = y1 = 0;
  for (int i = 0, o = 0, curve = 0, segment = 0; i < spacesCount; ++i, o += 3) {
    float space = spaces[i];
    position += space;
    float p = position;
    if (closed) {
      p = WrapClosed(p, pathLength);
      curve = 0;
    } else if (p < 0) {
      AddBeforePosition(p, world, 0, out, o);
      continue;
    } else if (p > pathLength) {
      // In the open-path layout, verticesLength - 4 holds the last incoming control and the last
      // anchor.
      AddAfterPosition(p - pathLength, world, verticesLength - 4, out, o);
      continue;
    }
    p = FractionInSpan(curves, curveCount - 1, &curve, p);
    if (curve != prevCurve) {
      prevCurve = curve;
      int ii = curve * 6;
      x1 = world[ii];
      y1 = world[ii + 1];
      cx1 = world[ii + 2];
      cy1 = world[ii + 3];
      cx2 = world[ii + 4];
      cy2 = world[ii + 5];
      x2 = world[ii + 6];
      y2 = world[ii + 7];
      // The same differencing at step 1/10: 0.3 = 3/10, 0.03 = 3/100 and 0.006 = 6/1000.
      // segments[k] is the length up to t = (k + 1) / 10.
      float tmpx = (x1 - cx1 * 2 + cx2) * 0.03f, tmpy = (y1 - cy1 * 2 + cy2) * 0.03f;
      float dddfx = ((cx1 - cx2) * 3 - x1 + x2) * 0.006f, dddfy = ((cy1 - cy2) * 3 - y1 + y2) * 0.006f;
      float ddfx = tmpx * 2 + dddfx, ddfy = tmpy * 2 + dddfy;
      float dfx = (cx1 - x1) * 0.3f + tmpx + dddfx / 6, dfy = (cy1 - y1) * 0.3f + tmpy + dddfy / 6;
      curveLength = sqrtf(dfx * dfx + dfy * dfy);
      segments[0] = curveLength;
      for (int k = 1; k < 10; ++k) {
        dfx += ddfx;
        dfy += ddfy;
        ddfx += dddfx;
        ddfy += dddfy;
        curveLength += sqrtf(dfx * dfx + dfy * dfy);
        segments[k] = curveLength;
      }
      segment = 0;
    }
    // p becomes a distance into the curve, then a fraction within one tenth. Example: halfway
    // through segment 3 gives (0.5 + 3) * 0.1 = t 0.35.
    p *= curveLength;
    p = FractionInSpan(segments, 9, &segment, p);
    if (segment > 0) p += segment;
    AddCurvePosition(p * 0.1f, x1, y1, cx1, cy1, cx2, cy2, x2, y2, out, o, tangents || (i > 0 && space == 0));
  }
  return out;
}

void spPathConstraint_apply(spPathConstraint* self) {
  spAttachment* attachment = self->target->attachment;
  float rotateMix = self->rotateMix, translateMix = self->translateMix;
  if (!attachment || (rotateMix <= 0 && translateMix <= 0) || attachment->type != SP_ATTACHMENT_PATH) return;
  spPathAttachment* path = reinterpret_cast<spPathAttachment*>(attachment);
  // The usability check keeps the stored-length and vertex reads within the path's arrays.
  if (!PathIsUsable(path) || self->bonesCount == 0) return;

  const spPathConstraintData* data = self->data;
  int tangents = data->rotateMode == SP_ROTATE_MODE_TANGENT;
  int chainScale = data->rotateMode == SP_ROTATE_MODE_CHAIN_SCALE;
  int boneCount = self->bonesCount;
  // Tangent mode takes each bone's rotation at its own point. The other modes also need the point
  // after the last bone to aim it.
  int spacesCount = tangents ? boneCount : boneCount + 1;
  spBone** bones = self->bones;
  self->spaces = Sized(self->spaces, &self->spacesCount, spacesCount);
  float* spaces = self->spaces;
  float* lengths = nullptr;
  float spacing = self->spacing;
  // The first space is zero, so the first point sits at position itself.
  spaces[0] = 0;
  if (chainScale) {
    self->lengths = Sized(self->lengths, &self->lengthsCount, boneCount);
    lengths = self->lengths;
  }
  if (data->spacingMode == SP_SPACING_MODE_PERCENT && !chainScale) {
    for (int i = 1; i < spacesCount; ++i) spaces[i] = spacing;
  } else {
    for (int i = 0, n = spacesCount - 1; i < n; ++i) {
      spBone* bone = bones[i];
      float setupLength = bone->data->length;
      // A bone of near-zero setup length gets a zero space, so it shares the previous point and
      // later takes the path's rotation. In chain scale mode it also gets no scaling.
      if (setupLength < 0.00001f) {
        if (chainScale) lengths[i] = 0;
        spaces[i + 1] = 0;
        continue;
      }
      // length is the bone's world length, taken from its matrix's x axis (a, c). Example: setup
      // 10, world 20 and spacing 2 in length mode give (10 + 2) * 20 / 10 = 24.
      float x = setupLength * bone->a, y = setupLength * bone->c;
      float length = sqrtf(x * x + y * y);
      if (chainScale) lengths[i] = length;
      if (data->spacingMode == SP_SPACING_MODE_PERCENT)
        spaces[i + 1] = spacing;
      else
        spaces[i + 1] =
            (data->spacingMode == SP_SPACING_MODE_LENGTH ? setupLength + spacing : spacing) * length / setupLength;
    }
  }

  float* positions = spPathConstraint_computeWorldPositions(self, path, spacesCount, tangents,
                                                            data->positionMode == SP_POSITION_MODE_PERCENT,
                                                            data->spacingMode == SP_SPACING_MODE_PERCENT);
  float boneX = positions[0], boneY = positions[1], offsetRotation = data->offsetRotation;
  int tip;
  // With no offset, chain mode moves the next bone's start toward this bone's rotated tip. A
  // nonzero offset is converted from degrees and flips sign when the target bone's matrix has a
  // negative determinant.
  if (offsetRotation == 0) {
    tip = data->rotateMode == SP_ROTATE_MODE_CHAIN;
  } else {
    tip = 0;
    const spBone* p = self->target->bone;
    offsetRotation *= p->a * p->d - p->b * p->c > 0 ? SP_DEG_RAD : -SP_DEG_RAD;
  }
  for (int i = 0, p = 3; i < boneCount; ++i, p += 3) {
    spBone* bone = bones[i];
    // The bone's start moves toward the current point by translateMix. Example: mix 0.5 goes
    // halfway.
    bone->worldX += (boneX - bone->worldX) * translateMix;
    bone->worldY += (boneY - bone->worldY) * translateMix;
    float x = positions[p], y = positions[p + 1], dx = x - boneX, dy = y - boneY;
    if (chainScale) {
      float length = lengths[i];
      if (length != 0) {
        // Example: distance 30 to the next point, setup-based length 20 and rotateMix 1 give s =
        // 1.5, stretching the bone's x axis.
        float s = (sqrtf(dx * dx + dy * dy) / length - 1) * rotateMix + 1;
        bone->a *= s;
        bone->c *= s;
      }
    }
    boneX = x;
    boneY = y;
    if (rotateMix > 0) {
      float a = bone->a, c = bone->c, r;
      // The rotation comes from the path tangent in tangent mode or for a zero space. Otherwise it
      // is the direction to the next point.
      if (tangents)
        r = positions[p - 1];
      else if (spaces[i + 1] == 0)
        r = positions[p + 2];
      else
        r = atan2f(dy, dx);
      // Subtracting the current world angle turns r into the change still needed.
      r -= atan2f(c, a);
      if (tip) {
        float cosine = cosf(r), sine = sinf(r);
        float length = bone->data->length;
        // In tip mode, the next bone's start is shifted toward where this bone's tip lands after
        // the turn, scaled by rotateMix.
        boneX += (length * (cosine * a - sine * c) - dx) * rotateMix;
        boneY += (length * (sine * a + cosine * c) - dy) * rotateMix;
      } else {
        r += offsetRotation;
      }
      r = spWrapRadians(r) * rotateMix;
      _spBone_rotateMatrix(bone, cosf(r), sinf(r));
    }
    // The world matrix was changed directly, so the applied local values are marked stale.
    bone->appliedValid = 0;
  }
}
