#pragma once
// The common part of every attachment and the vertex part shared by bounding box, mesh, path, point and
// clipping attachments.
struct spAttachmentLoader;
struct spSlot;

enum spAttachmentType {
  SP_ATTACHMENT_REGION = 0,
  SP_ATTACHMENT_BOUNDING_BOX = 1,
  SP_ATTACHMENT_MESH = 2,
  SP_ATTACHMENT_LINKED_MESH = 3,
  SP_ATTACHMENT_PATH = 4,
  SP_ATTACHMENT_POINT = 5,
  SP_ATTACHMENT_CLIPPING = 6,
};

struct spAttachment;
using spAttachmentDisposeFunc = void (*)(spAttachment* self);

struct spAttachment {
  char* name;
  spAttachmentType type;
  spAttachmentDisposeFunc dispose;
  // When set, told before the attachment's memory goes.
  spAttachmentLoader* attachmentLoader;
};

void _spAttachment_init(spAttachment* self, const char* name, spAttachmentType type, spAttachmentDisposeFunc dispose);
void _spAttachment_deinit(spAttachment* self);
void spAttachment_dispose(spAttachment* self);

struct spVertexAttachment {
  spAttachment super;
  // None when unweighted; otherwise per vertex: n, then n skeleton bone indices.
  int bonesCount;
  int* bones;
  // Unweighted: x, y per vertex; weighted: x, y, weight per influence.
  int verticesCount;
  float* vertices;
  int worldVerticesLength;
  int id;
};

// Assigns the next vertex attachment id (a process-wide counter modulo 65536, shifted left by 11).
void _spVertexAttachment_init(spVertexAttachment* self);
void _spVertexAttachment_deinit(spVertexAttachment* self);
// Restarts the vertex attachment id counter.
void _spVertexAttachment_resetIds();
// Writes count / 2 world points for the vertex floats from start on, to out[offset + k * stride].
void spVertexAttachment_computeWorldVertices(spVertexAttachment* self, spSlot* slot, int start, int count,
                                             float* worldVertices, int offset, int stride);
