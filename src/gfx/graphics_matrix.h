#pragma once
// The five current matrices: view, projection and world as set, world-view and world-view-projection as
// computed from them (row vectors: world-view = world x view). Every change flushes the batch first and
// bumps g_MatrixSetID, which the shaders compare with the id they last uploaded.
#include <cstdint>

#include "gfx/matrix.h"

enum eMatrix : int32_t {
  eMatrix_View = 0,
  eMatrix_Projection = 1,
  eMatrix_World = 2,
  eMatrix_WorldView = 3,
  eMatrix_WorldViewProjection = 4,
  eMatrix_MAX = 5
};

extern qjMatrix m_CurrentMatrix[eMatrix_MAX];
extern int32_t g_MatrixSetID;

namespace Graphics {
// Sets the view, projection or world matrix (other values are ignored); nothing before the window's GL
// state is set up.
void SetMatrix(eMatrix which, const float m[16]);
// Sets any of world, view and projection (null: keep); with neither world nor view only the
// world-view-projection product is recomputed; a projection re-sends the cull mode.
void SetMatrices(const float* world, const float* view, const float* projection);
void GetMatrix(eMatrix which, float out[16]);
// Whether the world-view-projection matrix keeps w at one (no perspective): then a vertex's place in the
// target is an affine function of its coordinates, and what every vertex carries alike reaches every fragment
// exactly.
bool TransformKeepsWAtOne();
}  // namespace Graphics

// Uploads the five matrices to a program's tw_Matrices when g_MatrixSetID moved since it last saw them.
struct GLSLShader;
void UploadMatricesIfStale(GLSLShader* shader);
