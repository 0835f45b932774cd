#pragma once
// Reads skeleton setup data from skeleton JSON text, asking an attachment loader for every attachment.
// Every failure returns none, disposes what was built and leaves one message (at most 255 characters) in
// the reader.
#include "skeleton/atlas.h"
#include "skeleton/attachment_loader.h"
#include "skeleton/mesh_attachment.h"
#include "skeleton/skeleton_data.h"

struct Json;

struct _spLinkedMesh {
  const char* parent;  // points into the parsed text's tree, alive until the read ends
  const char* skin;    // none: the default skin
  int slotIndex;
  spMeshAttachment* mesh;
};

struct spSkeletonJson {
  float scale;
  spAttachmentLoader* attachmentLoader;
  char* error;
  int ownsLoader;
  int linkedMeshCount;
  int linkedMeshCapacity;
  _spLinkedMesh* linkedMeshes;
};

spSkeletonJson* spSkeletonJson_create(spAtlas* atlas);
spSkeletonJson* spSkeletonJson_createWithLoader(spAttachmentLoader* attachmentLoader);
void spSkeletonJson_dispose(spSkeletonJson* self);
spSkeletonData* spSkeletonJson_readSkeletonData(spSkeletonJson* self, const char* json);
spSkeletonData* spSkeletonJson_readSkeletonDataFile(spSkeletonJson* self, const char* path);
// error = message followed by value (when given), cut to 255 characters; disposes root when given.
void _spSkeletonJson_setError(spSkeletonJson* self, Json* root, const char* message, const char* value);
