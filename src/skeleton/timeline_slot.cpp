// Colour, two-colour, attachment and deform timelines: they key a slot.
#include <cstring>

#include "skeleton/extension.h"
#include "skeleton/mesh_attachment.h"
#include "skeleton/skeleton.h"
#include "skeleton/timeline_sampling.h"

namespace {

// Every timeline reaching this cast was made by _spBaseTimeline_create with the colour vtables
// below.
const spBaseTimeline* Base(const spTimeline* timeline) { return reinterpret_cast<const spBaseTimeline*>(timeline); }

// Mixes colour towards the keyed values: alpha 1 sets them, otherwise (after a reset to setup for the setup
// blend) each channel moves by alpha. mixAlpha false leaves the alpha channel alone (dark colours).
void MixColor(spColor* color, const spColor* setup, const float keyed[4], float alpha, spMixBlend blend,
              bool mixAlpha) {
  // Full alpha writes the keyed colour whatever the blend; with mixAlpha false the alpha channel
  // becomes 1.
  if (alpha == 1) {
    spColor_setFromFloats(color, keyed[0], keyed[1], keyed[2], mixAlpha ? keyed[3] : 1);
    return;
  }
  // Resetting first makes the setup blend mix from the setup colour: setup r 0.2, keyed 1 and
  // alpha 0.5 give 0.6.
  if (blend == SP_MIX_BLEND_SETUP) spColor_setFromColor(color, setup);
  spColor_addFloats(color, (keyed[0] - color->r) * alpha, (keyed[1] - color->g) * alpha,
                    (keyed[2] - color->b) * alpha, mixAlpha ? (keyed[3] - color->a) * alpha : 0);
}

// Before the first frame: setup restores the setup colour, first moves towards it.
void ColorBeforeFirst(spColor* color, const spColor* setup, float alpha, spMixBlend blend, bool mixAlpha) {
  // Replace and add blends leave the colour as it is before the first frame.
  if (blend == SP_MIX_BLEND_SETUP) {
    spColor_setFromColor(color, setup);
  } else if (blend == SP_MIX_BLEND_FIRST) {
    spColor_addFloats(color, (setup->r - color->r) * alpha, (setup->g - color->g) * alpha,
                      (setup->b - color->b) * alpha, mixAlpha ? (setup->a - color->a) * alpha : 0);
  }
}

void ApplyColor(const spTimeline* timeline, spSkeleton* skeleton, float, float time, spEvent**, int*, float alpha,
                spMixBlend blend, spMixDirection) {
  const spBaseTimeline* self = Base(timeline);
  // Frames hold time, r, g, b and a.
  spSlot* slot = skeleton->slots[self->slotIndex];
  spFrameSample sample;
  if (!_spSampleFrames(&self->super, self->frames, self->framesCount, SP_COLOR_ENTRIES, time, &sample)) {
    ColorBeforeFirst(&slot->color, &slot->data->color, alpha, blend, true);
    return;
  }
  float keyed[4];
  // keyed takes entries 1 to 4, each interpolated by the curve percent or held at the last frame.
  for (int k = 0; k < 4; ++k) keyed[k] = _spSampleValue(self->frames, SP_COLOR_ENTRIES, sample, k + 1);
  MixColor(&slot->color, &slot->data->color, keyed, alpha, blend, true);
}

void ApplyTwoColor(const spTimeline* timeline, spSkeleton* skeleton, float, float time, spEvent**, int*, float alpha,
                   spMixBlend blend, spMixDirection) {
  const spBaseTimeline* self = Base(timeline);
  spSlot* slot = skeleton->slots[self->slotIndex];
  // A slot without a dark colour (its data has none) gets only the light colour.
  bool dark = slot->darkColor && slot->data->darkColor;
  spFrameSample sample;
  if (!_spSampleFrames(&self->super, self->frames, self->framesCount, SP_TWOCOLOR_ENTRIES, time, &sample)) {
    ColorBeforeFirst(&slot->color, &slot->data->color, alpha, blend, true);
    if (dark) ColorBeforeFirst(slot->darkColor, slot->data->darkColor, alpha, blend, false);
    return;
  }
  float keyed[8];
  // Entries 1 to 7 are r, g, b, a, r2, g2 and b2; the dark colour has no keyed alpha.
  for (int k = 0; k < 7; ++k) keyed[k] = _spSampleValue(self->frames, SP_TWOCOLOR_ENTRIES, sample, k + 1);
  // Fills the fourth float of the dark view keyed + 4; MixColor does not read it when mixAlpha is
  // false.
  keyed[7] = 1;
  MixColor(&slot->color, &slot->data->color, keyed, alpha, blend, true);
  if (dark) MixColor(slot->darkColor, slot->data->darkColor, keyed + 4, alpha, blend, false);
}

// The slot index sits below the type, which occupies bits 24 and up.
int ColorId(const spTimeline* t) { return (SP_TIMELINE_COLOR << 24) + Base(t)->slotIndex; }
int TwoColorId(const spTimeline* t) { return (SP_TIMELINE_TWOCOLOR << 24) + Base(t)->slotIndex; }

const spTimelineVtable kColor = {ApplyColor, ColorId, _spBaseTimeline_dispose};
const spTimelineVtable kTwoColor = {ApplyTwoColor, TwoColorId, _spBaseTimeline_dispose};

// Attachment timeline.

void SetAttachmentByName(spSkeleton* skeleton, spSlot* slot, const char* name) {
  // A null name clears the attachment; otherwise the attachment is looked up by name for this
  // slot's data index.
  spSlot_setAttachment(slot, name ? spSkeleton_getAttachmentForSlotIndex(skeleton, slot->data->index, name) : nullptr);
}

void ApplyAttachment(const spTimeline* timeline, spSkeleton* skeleton, float, float time, spEvent**, int*, float,
                     spMixBlend blend, spMixDirection direction) {
  const spAttachmentTimeline* self = reinterpret_cast<const spAttachmentTimeline*>(timeline);
  spSlot* slot = skeleton->slots[self->slotIndex];
  // Mixing out under the setup blend restores the setup attachment regardless of time.
  if (direction == SP_MIX_DIRECTION_OUT && blend == SP_MIX_BLEND_SETUP) {
    SetAttachmentByName(skeleton, slot, slot->data->attachmentName);
    return;
  }
  if (self->framesCount <= 0) return;
  if (time < self->frames[0]) {
    // Before the first frame only setup and first blends restore the setup attachment; replace and
    // add keep the current one.
    if (blend == SP_MIX_BLEND_SETUP || blend == SP_MIX_BLEND_FIRST)
      SetAttachmentByName(skeleton, slot, slot->data->attachmentName);
    return;
  }
  // Attachments are stepped: the frame at or before time, or the last frame once time reaches it;
  // alpha plays no part.
  int frameIndex = time >= self->frames[self->framesCount - 1]
                       ? self->framesCount - 1
                       : _spCurveTimeline_binarySearch(self->frames, self->framesCount, time, 1) - 1;
  SetAttachmentByName(skeleton, slot, self->attachmentNames[frameIndex]);
}

int AttachmentId(const spTimeline* t) {
  return (SP_TIMELINE_ATTACHMENT << 24) + reinterpret_cast<const spAttachmentTimeline*>(t)->slotIndex;
}

void DisposeAttachment(spTimeline* timeline) {
  spAttachmentTimeline* self = reinterpret_cast<spAttachmentTimeline*>(timeline);
  // Names are owned copies made by setFrame.
  for (int i = 0; i < self->framesCount; ++i) SP_FREE(self->attachmentNames[i]);
  SP_FREE(self->attachmentNames);
  SP_FREE(self->frames);
  SP_FREE(self);
}

const spTimelineVtable kAttachment = {ApplyAttachment, AttachmentId, DisposeAttachment};

// Deform timeline.

void ApplyDeform(const spTimeline* timeline, spSkeleton* skeleton, float, float time, spEvent**, int*, float alpha,
                 spMixBlend blend, spMixDirection) {
  const spDeformTimeline* self = reinterpret_cast<const spDeformTimeline*>(timeline);
  spSlot* slot = skeleton->slots[self->slotIndex];
  spAttachment* slotAttachment = slot->attachment;
  // The timeline applies when the slot shows its attachment, or a mesh that inherits deform and
  // whose parent mesh is that attachment.
  if (slotAttachment != self->attachment) {
    if (!slotAttachment || slotAttachment->type != SP_ATTACHMENT_MESH) return;
    spMeshAttachment* mesh = reinterpret_cast<spMeshAttachment*>(slotAttachment);
    if (!mesh->inheritDeform || reinterpret_cast<spAttachment*>(mesh->parentMesh) != self->attachment) return;
  }
  if (self->framesCount <= 0) return;
  // Setup vertices and weighting come from the slot's current attachment, which may be the
  // inheriting mesh.
  const spVertexAttachment* vertexAttachment = reinterpret_cast<const spVertexAttachment*>(slotAttachment);
  const float* setupVertices = vertexAttachment->vertices;
  // Weighted deform values are mixed from zero, unweighted ones from the setup vertices, as the
  // branches below show.
  const bool weighted = vertexAttachment->bones != nullptr;
  const int n = self->frameVerticesCount;

  // Reallocates only when both the used count and the capacity fall short of n; the new buffer
  // starts without the old values.
  if (slot->deformCount < n && slot->deformCapacity < n) {
    SP_FREE(slot->deform);
    slot->deform = SP_MALLOC(float, n);
    slot->deformCapacity = n;
  }
  // With no deform in use there is nothing to mix from, so the blend becomes setup.
  if (slot->deformCount == 0) blend = SP_MIX_BLEND_SETUP;
  float* deform = slot->deform;

  const float* frames = self->frames;
  if (time < frames[0]) {
    switch (blend) {
      case SP_MIX_BLEND_SETUP:
        // A count of 0 leaves the slot on its setup vertices.
        slot->deformCount = 0;
        break;
      case SP_MIX_BLEND_FIRST:
        if (alpha == 1) {
          slot->deformCount = 0;
          break;
        }
        // A partial first blend moves towards setup: a weighted value of 0.4 with alpha 0.25
        // becomes 0.3, and an unweighted value moves a quarter of the way to its setup vertex.
        slot->deformCount = n;
        for (int i = 0; i < n; ++i) {
          if (weighted)
            deform[i] *= 1 - alpha;
          else
            deform[i] += (setupVertices[i] - deform[i]) * alpha;
        }
        break;
      default:
        break;
    }
    return;
  }

  slot->deformCount = n;
  const int last = self->framesCount - 1;
  const float* prev;
  const float* next = nullptr;
  float percent = 0;
  // At or past the last frame its vertices hold; otherwise they are interpolated between the
  // surrounding frames by the curve percent.
  if (time >= frames[last]) {
    prev = self->frameVertices[last];
  } else {
    int frame = _spCurveTimeline_binarySearch(frames, self->framesCount, time, 1);
    prev = self->frameVertices[frame - 1];
    next = self->frameVertices[frame];
    float frameTime = frames[frame];
    percent = spCurveTimeline_getCurvePercent(&self->super, frame - 1,
                                              1 - (time - frameTime) / (frames[frame - 1] - frameTime));
  }
  for (int i = 0; i < n; ++i) {
    float k = next ? prev[i] + (next[i] - prev[i]) * percent : prev[i];
    // At full alpha the add blend adds the keyed offset, taken relative to setup for unweighted
    // vertices; every other blend writes k.
    if (alpha == 1) {
      if (blend == SP_MIX_BLEND_ADD)
        deform[i] += weighted ? k : k - setupVertices[i];
      else
        deform[i] = k;
      continue;
    }
    switch (blend) {
      case SP_MIX_BLEND_SETUP:
        // The setup blend mixes from zero for weighted vertices and from the setup vertex for
        // unweighted ones.
        deform[i] = weighted ? k * alpha : setupVertices[i] + (k - setupVertices[i]) * alpha;
        break;
      case SP_MIX_BLEND_FIRST:
      case SP_MIX_BLEND_REPLACE:
        deform[i] += (k - deform[i]) * alpha;
        break;
      case SP_MIX_BLEND_ADD:
        // An unweighted vertex with setup 2 and key 5 at alpha 0.5 gains 1.5 on top of its current
        // value.
        deform[i] += weighted ? k * alpha : (k - setupVertices[i]) * alpha;
        break;
    }
  }
}

int DeformId(const spTimeline* t) {
  const spDeformTimeline* self = reinterpret_cast<const spDeformTimeline*>(t);
  // The type is shifted by 27 rather than 24, and the attachment id and the slot index are both
  // added below it.
  return (SP_TIMELINE_DEFORM << 27) + reinterpret_cast<const spVertexAttachment*>(self->attachment)->id +
         self->slotIndex;
}

void DisposeDeform(spTimeline* timeline) {
  spDeformTimeline* self = reinterpret_cast<spDeformTimeline*>(timeline);
  _spCurveTimeline_deinit(&self->super);
  // Frame vertex arrays are owned copies made by setFrame.
  for (int i = 0; i < self->framesCount; ++i) SP_FREE(self->frameVertices[i]);
  SP_FREE(self->frameVertices);
  SP_FREE(self->frames);
  SP_FREE(self);
}

const spTimelineVtable kDeform = {ApplyDeform, DeformId, DisposeDeform};

}  // namespace

spColorTimeline* spColorTimeline_create(int framesCount) {
  return _spBaseTimeline_create(framesCount, SP_TIMELINE_COLOR, SP_COLOR_ENTRIES, &kColor);
}

void spColorTimeline_setFrame(spColorTimeline* self, int frameIndex, float time, float r, float g, float b, float a) {
  // Writes the time and the four channels at frameIndex * SP_COLOR_ENTRIES.
  float* frame = self->frames + frameIndex * SP_COLOR_ENTRIES;
  frame[0] = time;
  frame[1] = r;
  frame[2] = g;
  frame[3] = b;
  frame[4] = a;
}

spTwoColorTimeline* spTwoColorTimeline_create(int framesCount) {
  return _spBaseTimeline_create(framesCount, SP_TIMELINE_TWOCOLOR, SP_TWOCOLOR_ENTRIES, &kTwoColor);
}

void spTwoColorTimeline_setFrame(spTwoColorTimeline* self, int frameIndex, float time, float r, float g, float b,
                                 float a, float r2, float g2, float b2) {
  float* frame = self->frames + frameIndex * SP_TWOCOLOR_ENTRIES;
  const float values[SP_TWOCOLOR_ENTRIES] = {time, r, g, b, a, r2, g2, b2};
  // Copies all SP_TWOCOLOR_ENTRIES floats; the dark colour's alpha is not stored.
  memcpy(frame, values, sizeof values);
}

spAttachmentTimeline* spAttachmentTimeline_create(int framesCount) {
  spAttachmentTimeline* self = SP_NEW(spAttachmentTimeline);
  _spTimeline_init(&self->super, SP_TIMELINE_ATTACHMENT, &kAttachment);
  self->framesCount = framesCount;
  self->frames = SP_CALLOC(float, framesCount);
  self->attachmentNames = SP_CALLOC(char*, framesCount);
  return self;
}

void spAttachmentTimeline_setFrame(spAttachmentTimeline* self, int frameIndex, float time, const char* attachmentName) {
  self->frames[frameIndex] = time;
  SP_FREE(self->attachmentNames[frameIndex]);
  // Frees the old name and stores an owned copy.
  self->attachmentNames[frameIndex] = _spStrDup(attachmentName);
}

spDeformTimeline* spDeformTimeline_create(int framesCount, int frameVerticesCount) {
  spDeformTimeline* self = SP_NEW(spDeformTimeline);
  // Deform frames store only times, one float each; the vertices live in separate per-frame arrays
  // of frameVerticesCount floats.
  _spCurveTimeline_init(&self->super, SP_TIMELINE_DEFORM, framesCount, &kDeform);
  self->framesCount = framesCount;
  self->frames = SP_CALLOC(float, framesCount);
  self->frameVertices = SP_CALLOC(float*, framesCount);
  self->frameVerticesCount = frameVerticesCount;
  return self;
}

void spDeformTimeline_setFrame(spDeformTimeline* self, int frameIndex, float time, const float* vertices) {
  self->frames[frameIndex] = time;
  SP_FREE(self->frameVertices[frameIndex]);
  // A null vertex array leaves the frame without vertices.
  if (!vertices) {
    self->frameVertices[frameIndex] = nullptr;
    return;
  }
  // Copies frameVerticesCount floats, so the caller keeps its array.
  self->frameVertices[frameIndex] = SP_MALLOC(float, self->frameVerticesCount);
  memcpy(self->frameVertices[frameIndex], vertices, sizeof(float) * self->frameVerticesCount);
}
