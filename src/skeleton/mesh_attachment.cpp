/*
 * Creates mesh attachments, frees them and builds their texture coordinates. A new mesh starts
 * white and gets the shared vertex-attachment setup. setParentMesh makes it use the parent's
 * geometry arrays, and Dispose frees those arrays only when no parent is set, so a linked mesh
 * releases just its path and uvs. updateUVs rebuilds uvs from regionUVs and the region bounds, so
 * regionUVs must be set first, either directly or through a parent.
 */
#include "skeleton/mesh_attachment.h"

#include "skeleton/extension.h"

namespace {

void Dispose(spAttachment* attachment) {
  spMeshAttachment* self = reinterpret_cast<spMeshAttachment*>(attachment);
  SP_FREE(self->path);
  SP_FREE(self->uvs);
  // A linked mesh's geometry pointers are the parent's own arrays, so freeing them here as well
  // would free them twice.
  if (!self->parentMesh) {
    _spVertexAttachment_deinit(&self->super);
    SP_FREE(self->regionUVs);
    SP_FREE(self->triangles);
    SP_FREE(self->edges);
  } else {
    _spAttachment_deinit(attachment);
  }
  SP_FREE(self);
}

}  // namespace

spMeshAttachment* spMeshAttachment_create(const char* name) {
  spMeshAttachment* self = SP_NEW(spMeshAttachment);
  spColor_setFromFloats(&self->color, 1, 1, 1, 1);
  _spAttachment_init(&self->super.super, name, SP_ATTACHMENT_MESH, Dispose);
  _spVertexAttachment_init(&self->super);
  return self;
}

void spMeshAttachment_updateUVs(spMeshAttachment* self) {
  // Example: regionU 0.5 and regionU2 0.75 give width 0.25, so an unrotated region u of 0.4 maps
  // to 0.5 + 0.4 * 0.25 = 0.6.
  float width = self->regionU2 - self->regionU, height = self->regionV2 - self->regionV;
  int n = self->super.worldVerticesLength;
  SP_FREE(self->uvs);
  self->uvs = SP_MALLOC(float, n);
  // Pairs are read as (u, v). When regionRotate is set, the source v drives u and the source u is
  // flipped into v, which turns the region a quarter turn within its bounds.
  for (int i = 0; i + 1 < n; i += 2) {
    float ru = self->regionUVs[i], rv = self->regionUVs[i + 1];
    if (self->regionRotate) {
      self->uvs[i] = self->regionU + rv * width;
      self->uvs[i + 1] = self->regionV + height - ru * height;
    } else {
      self->uvs[i] = self->regionU + ru * width;
      self->uvs[i + 1] = self->regionV + rv * height;
    }
  }
}

// Only pointers are copied, so the child sees later changes to the parent's arrays. A null parent
// just clears the link and leaves the current arrays in place.
void spMeshAttachment_setParentMesh(spMeshAttachment* self, spMeshAttachment* parentMesh) {
  self->parentMesh = parentMesh;
  if (!parentMesh) return;
  self->super.bones = parentMesh->super.bones;
  self->super.bonesCount = parentMesh->super.bonesCount;
  self->super.vertices = parentMesh->super.vertices;
  self->super.verticesCount = parentMesh->super.verticesCount;
  self->regionUVs = parentMesh->regionUVs;
  self->triangles = parentMesh->triangles;
  self->trianglesCount = parentMesh->trianglesCount;
  self->hullLength = parentMesh->hullLength;
  self->super.worldVerticesLength = parentMesh->super.worldVerticesLength;
  self->edges = parentMesh->edges;
  self->edgesCount = parentMesh->edgesCount;
  self->width = parentMesh->width;
  self->height = parentMesh->height;
}
