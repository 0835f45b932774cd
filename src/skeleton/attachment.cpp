/*
 * Provides common setup and teardown for attachments, the vertex attachment id counter, and the
 * transform of vertex attachments into world space. Unweighted vertices are moved by the slot's
 * bone matrix. Weighted ones are summed per vertex: each influencing skeleton bone transforms its
 * own local point, scaled by its weight.
 */
#include "skeleton/attachment.h"

#include "skeleton/attachment_loader.h"
#include "skeleton/extension.h"
#include "skeleton/skeleton.h"

namespace {
int g_nextVertexAttachmentId = 0;
}

void _spAttachment_init(spAttachment* self, const char* name, spAttachmentType type, spAttachmentDisposeFunc dispose) {
  self->name = _spStrDup(name);
  self->type = type;
  self->dispose = dispose;
}

void _spAttachment_deinit(spAttachment* self) {
  // The loader hook runs before the name is freed, so it still sees a whole attachment.
  if (self->attachmentLoader) spAttachmentLoader_disposeAttachment(self->attachmentLoader, self);
  SP_FREE(self->name);
}

void spAttachment_dispose(spAttachment* self) { self->dispose(self); }

void _spVertexAttachment_init(spVertexAttachment* self) {
  // Example: counter 3 gives id 3 << 11 = 6144. Counter 65535 gives 134215680, and the counter
  // then wraps to 0.
  self->id = (g_nextVertexAttachmentId++ & 0xFFFF) << 11;
  g_nextVertexAttachmentId &= 0xFFFF;
}

void _spVertexAttachment_resetIds() { g_nextVertexAttachmentId = 0; }

void _spVertexAttachment_deinit(spVertexAttachment* self) {
  _spAttachment_deinit(&self->super);
  SP_FREE(self->bones);
  SP_FREE(self->vertices);
}

void spVertexAttachment_computeWorldVertices(spVertexAttachment* self, spSlot* slot, int start, int count,
                                             float* worldVertices, int offset, int stride) {
  // Example: offset 0, count 8 and stride 2 give end 8, which is four points.
  int end = offset + (count >> 1) * stride;
  int deformCount = slot->deformCount;
  float* deform = slot->deform;
  if (!self->bones) {
    spBone* bone = slot->bone;
    const float* vertices = deformCount > 0 ? deform : self->vertices;
    float x = bone->worldX, y = bone->worldY;
    float a = bone->a, b = bone->b, c = bone->c, d = bone->d;
    for (int v = start, w = offset; w < end; v += 2, w += stride) {
      float vx = vertices[v], vy = vertices[v + 1];
      worldVertices[w] = vx * a + vy * b + x;
      worldVertices[w + 1] = vx * c + vy * d + y;
    }
    return;
  }
  // Start counts floats, two per vertex, so this walks start / 2 vertex records in bones, summing
  // their influence counts into skip. Example: bones {2, 0, 1, 1, 3} with start 2 give v 3 and
  // skip 2. So b starts at 6 (three floats per influence) and f at 4 (two deform floats per
  // influence).
  int v = 0, skip = 0;
  for (int i = 0; i < start; i += 2) {
    int n = self->bones[v];
    v += n + 1;
    skip += n;
  }
  spBone** skeletonBones = slot->bone->skeleton->bones;
  const float* vertices = self->vertices;
  for (int w = offset, b = skip * 3, f = skip << 1; w < end; w += stride) {
    float wx = 0, wy = 0;
    int n = self->bones[v++];
    n += v;
    for (; v < n; ++v, b += 3, f += 2) {
      spBone* bone = skeletonBones[self->bones[v]];
      float vx = vertices[b], vy = vertices[b + 1], weight = vertices[b + 2];
      // Weighted deform adds offsets per influence, whereas the unweighted path uses deform in
      // place of the vertices.
      if (deformCount != 0) {
        vx += deform[f];
        vy += deform[f + 1];
      }
      wx += (vx * bone->a + vy * bone->b + bone->worldX) * weight;
      wy += (vx * bone->c + vy * bone->d + bone->worldY) * weight;
    }
    worldVertices[w] = wx;
    worldVertices[w + 1] = wy;
  }
}
