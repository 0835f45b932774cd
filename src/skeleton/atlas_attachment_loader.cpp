/*
 * Builds attachments for a skeleton reader, taking region and mesh textures from an atlas. Region,
 * mesh and linked mesh types look up the atlas region named by path and copy its rectangle and
 * texture coordinates. Bounding box, path, point and clipping attachments are made from their name
 * alone. A failed lookup or an unknown type records an error in the loader and returns null.
 */
#include "skeleton/atlas_attachment_loader.h"

#include "skeleton/extension.h"
#include "skeleton/mesh_attachment.h"
#include "skeleton/region_attachment.h"
#include "skeleton/simple_attachments.h"

namespace {

// Exact-name lookup. On a miss, the loader's error becomes this prefix followed by the path.
spAtlasRegion* FindRegion(spAtlasAttachmentLoader* self, const char* path) {
  spAtlasRegion* region = spAtlas_findRegion(self->atlas, path);
  if (!region) _spAttachmentLoader_setError(&self->super, "Region not found: ", path);
  return region;
}

// Region and mesh attachments carry the same six integers of the atlas region.
template <typename Attachment>
void CopyRegionRect(Attachment* attachment, const spAtlasRegion* region) {
  // The region itself becomes the renderer object, so it stays valid only as long as the atlas
  // does, since spAtlas_dispose frees regions.
  attachment->rendererObject = const_cast<spAtlasRegion*>(region);
  attachment->regionOffsetX = region->offsetX;
  attachment->regionOffsetY = region->offsetY;
  attachment->regionWidth = region->width;
  attachment->regionHeight = region->height;
  attachment->regionOriginalWidth = region->originalWidth;
  attachment->regionOriginalHeight = region->originalHeight;
}

// The skin is not used; name names the attachment and path names the atlas region.
spAttachment* CreateAttachment(spAttachmentLoader* loader, spSkin*, spAttachmentType type, const char* name,
                               const char* path) {
  spAtlasAttachmentLoader* self = reinterpret_cast<spAtlasAttachmentLoader*>(loader);
  switch (type) {
    case SP_ATTACHMENT_REGION: {
      spAtlasRegion* region = FindRegion(self, path);
      if (!region) return nullptr;
      spRegionAttachment* attachment = spRegionAttachment_create(name);
      CopyRegionRect(attachment, region);
      // Region attachments take their texture coordinates through setUVs with the rotate flag.
      // Meshes below keep the raw corners and the flag as fields.
      spRegionAttachment_setUVs(attachment, region->u, region->v, region->u2, region->v2, region->rotate);
      return &attachment->super;
    }
    case SP_ATTACHMENT_MESH:
    case SP_ATTACHMENT_LINKED_MESH: {
      spAtlasRegion* region = FindRegion(self, path);
      if (!region) return nullptr;
      spMeshAttachment* attachment = spMeshAttachment_create(name);
      CopyRegionRect(attachment, region);
      attachment->regionU = region->u;
      attachment->regionV = region->v;
      attachment->regionU2 = region->u2;
      attachment->regionV2 = region->v2;
      attachment->regionRotate = region->rotate;
      return &attachment->super.super;
    }
    case SP_ATTACHMENT_BOUNDING_BOX:
      return &spBoundingBoxAttachment_create(name)->super.super;
    case SP_ATTACHMENT_PATH:
      return &spPathAttachment_create(name)->super.super;
    case SP_ATTACHMENT_POINT:
      return &spPointAttachment_create(name)->super.super;
    case SP_ATTACHMENT_CLIPPING:
      return &spClippingAttachment_create(name)->super.super;
    default:
      _spAttachmentLoader_setUnknownTypeError(loader, type);
      return nullptr;
  }
}

// No configure or per-attachment dispose hook, so those calls do nothing. Disposing the loader
// only clears its errors and leaves the atlas alone.
const spAttachmentLoaderVtable kVtable = {CreateAttachment, nullptr, nullptr, _spAttachmentLoader_deinit};

}  // namespace

spAtlasAttachmentLoader* spAtlasAttachmentLoader_create(spAtlas* atlas) {
  spAtlasAttachmentLoader* self = SP_NEW(spAtlasAttachmentLoader);
  _spAttachmentLoader_init(&self->super, &kVtable);
  self->atlas = atlas;
  return self;
}
