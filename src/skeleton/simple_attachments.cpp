/*
 * Creates the untextured vertex attachments and computes a point attachment's world placement. A
 * single template allocates each kind, initialises the base attachment with its type and dispose
 * function, then the vertex part. Path attachments also free their lengths array when disposed.
 */
#include "skeleton/simple_attachments.h"

#include <cmath>

#include "skeleton/bone.h"
#include "skeleton/extension.h"

namespace {

// Shared disposer for kinds that own nothing beyond their vertex data.
void DisposeVertexOnly(spAttachment* attachment) {
  _spVertexAttachment_deinit(reinterpret_cast<spVertexAttachment*>(attachment));
  SP_FREE(attachment);
}

void DisposePath(spAttachment* attachment) {
  SP_FREE(reinterpret_cast<spPathAttachment*>(attachment)->lengths);
  DisposeVertexOnly(attachment);
}

// Kind must begin with an spVertexAttachment named super whose own super is the base attachment.
template <typename Kind>
Kind* CreateVertexKind(const char* name, spAttachmentType type, spAttachmentDisposeFunc dispose) {
  Kind* self = SP_NEW(Kind);
  _spAttachment_init(&self->super.super, name, type, dispose);
  _spVertexAttachment_init(&self->super);
  return self;
}

}  // namespace

spBoundingBoxAttachment* spBoundingBoxAttachment_create(const char* name) {
  return CreateVertexKind<spBoundingBoxAttachment>(name, SP_ATTACHMENT_BOUNDING_BOX, DisposeVertexOnly);
}

spClippingAttachment* spClippingAttachment_create(const char* name) {
  return CreateVertexKind<spClippingAttachment>(name, SP_ATTACHMENT_CLIPPING, DisposeVertexOnly);
}

spPathAttachment* spPathAttachment_create(const char* name) {
  return CreateVertexKind<spPathAttachment>(name, SP_ATTACHMENT_PATH, DisposePath);
}

spPointAttachment* spPointAttachment_create(const char* name) {
  spPointAttachment* self = CreateVertexKind<spPointAttachment>(name, SP_ATTACHMENT_POINT, DisposeVertexOnly);
  spColor_setFromFloats(&self->color, 1, 1, 1, 1);
  return self;
}

// Maps the local point through the bone's world matrix (a b / c d) and adds the bone's world
// position.
void spPointAttachment_computeWorldPosition(spPointAttachment* self, spBone* bone, float* x, float* y) {
  *x = self->x * bone->a + self->y * bone->b + bone->worldX;
  *y = self->x * bone->c + self->y * bone->d + bone->worldY;
}

// Transforms the unit direction of the local rotation by the bone's matrix and returns its angle
// in degrees, so bone rotation, scale and shear all affect the result.
float spPointAttachment_computeWorldRotation(spPointAttachment* self, spBone* bone) {
  float radians = self->rotation * SP_DEG_RAD;
  float cosine = cosf(radians), sine = sinf(radians);
  float ix = cosine * bone->a + sine * bone->b;
  float iy = cosine * bone->c + sine * bone->d;
  return atan2f(iy, ix) * SP_RAD_DEG;
}
