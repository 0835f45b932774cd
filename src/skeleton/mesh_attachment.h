#pragma once
// A textured, possibly weighted and deformed mesh. A linked mesh (parent mesh set) shares its parent's
// bones, vertices, region uvs, triangles and edges and owns only its path and uvs.
#include <cstdint>

#include "skeleton/attachment.h"
#include "skeleton/color.h"

struct spMeshAttachment {
  spVertexAttachment super;
  void* rendererObject;
  int regionOffsetX, regionOffsetY;
  int regionWidth, regionHeight;
  int regionOriginalWidth, regionOriginalHeight;
  float regionU, regionV, regionU2, regionV2;
  int regionRotate;
  char* path;
  float* regionUVs;
  float* uvs;
  int trianglesCount;
  uint16_t* triangles;
  spColor color;
  int hullLength;
  spMeshAttachment* parentMesh;
  int inheritDeform;
  int edgesCount;
  int* edges;
  float width, height;
};

spMeshAttachment* spMeshAttachment_create(const char* name);
// Maps the region uvs into the atlas page (one pair per vertex).
void spMeshAttachment_updateUVs(spMeshAttachment* self);
void spMeshAttachment_setParentMesh(spMeshAttachment* self, spMeshAttachment* parentMesh);
