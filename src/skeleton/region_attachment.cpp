/*
 * Builds textured quad attachments. setUVs stores the texture corners, and updateOffset turns
 * size, scale, rotation, position and the atlas region's trim into four local corners.
 * computeWorldVertices moves those corners by a bone's world matrix. updateOffset must have run
 * before computeWorldVertices, whose output order matches the uv order.
 */
#include "skeleton/region_attachment.h"

#include <cmath>

#include "skeleton/bone.h"
#include "skeleton/extension.h"

namespace {

void Dispose(spAttachment* attachment) {
  spRegionAttachment* self = reinterpret_cast<spRegionAttachment*>(attachment);
  _spAttachment_deinit(attachment);
  SP_FREE(self->path);
  SP_FREE(self);
}

}  // namespace

spRegionAttachment* spRegionAttachment_create(const char* name) {
  spRegionAttachment* self = SP_NEW(spRegionAttachment);
  self->scaleX = 1;
  self->scaleY = 1;
  spColor_setFromFloats(&self->color, 1, 1, 1, 1);
  _spAttachment_init(&self->super, name, SP_ATTACHMENT_REGION, Dispose);
  return self;
}

// When rotate is set, each corner takes the uv of the next corner round, which turns the texture a
// quarter turn on the quad.
void spRegionAttachment_setUVs(spRegionAttachment* self, float u, float v, float u2, float v2, int rotate) {
  float* uv = self->uvs;
  if (rotate) {
    uv[0] = u2; uv[1] = v;    // bottom-right
    uv[2] = u2; uv[3] = v2;   // bottom-left
    uv[4] = u;  uv[5] = v2;   // top-left
    uv[6] = u;  uv[7] = v;    // top-right
  } else {
    uv[0] = u2; uv[1] = v2;
    uv[2] = u;  uv[3] = v2;
    uv[4] = u;  uv[5] = v;
    uv[6] = u2; uv[7] = v;
  }
}

void spRegionAttachment_updateOffset(spRegionAttachment* self) {
  // The atlas region may be trimmed, so regionScale maps original pixels to attachment units.
  // Example: width 100 over original 50 gives 2, so a 10-pixel offset moves the corner 20 units.
  float regionScaleX = self->width / self->regionOriginalWidth * self->scaleX;
  float regionScaleY = self->height / self->regionOriginalHeight * self->scaleY;
  float localX = -self->width / 2 * self->scaleX + self->regionOffsetX * regionScaleX;
  float localY = -self->height / 2 * self->scaleY + self->regionOffsetY * regionScaleY;
  float localX2 = localX + self->regionWidth * regionScaleX;
  float localY2 = localY + self->regionHeight * regionScaleY;
  float radians = self->rotation * SP_DEG_RAD;
  float cosine = cosf(radians), sine = sinf(radians);
  // The order bottom-left, top-left, top-right, bottom-right matches the SP_VERTEX indices. Each
  // corner is then rotated and moved by x and y.
  const float corners[8] = {localX, localY, localX, localY2, localX2, localY2, localX2, localY};
  for (int i = 0; i < 8; i += 2) {
    float px = corners[i], py = corners[i + 1];
    self->offset[i] = px * cosine - py * sine + self->x;
    self->offset[i + 1] = px * sine + py * cosine + self->y;
  }
}

// Writes four (x, y) pairs starting at offset, stride floats apart, so vertices needs offset + 3 *
// stride + 2 floats.
void spRegionAttachment_computeWorldVertices(spRegionAttachment* self, spBone* bone, float* vertices, int offset,
                                             int stride) {
  // Emitted bottom-right, bottom-left, top-left, top-right; stored bottom-left, top-left, top-right,
  // bottom-right.
  static const int kOrder[4] = {SP_VERTEX_X4, SP_VERTEX_X1, SP_VERTEX_X2, SP_VERTEX_X3};
  for (int corner : kOrder) {
    float ox = self->offset[corner], oy = self->offset[corner + 1];
    vertices[offset] = ox * bone->a + oy * bone->b + bone->worldX;
    vertices[offset + 1] = ox * bone->c + oy * bone->d + bone->worldY;
    offset += stride;
  }
}
