/*
 * Keeps the legacy 3D world matrix. Set and add functions build a translation, scaling or rotation
 * matrix and then either store it or multiply the current world by it, always through SetWorld. A
 * fixed array with a top index saves and restores world matrices, and GR_3D_TransformVertex maps a
 * point through the current world.
 */
#include "gfx/world_transform.h"

#include "gfx/graphics_matrix.h"
#include "gfx/graphics_state.h"

namespace {
// Saved matrices; mstacktop indexes the newest, -1 when empty, so entries 0..mstacktop are in use.
qjMatrix mstack[kWorldStackSize];
int mstacktop = -1;

qjMatrix Translation(float x, float y, float z) {
  qjMatrix m = QJ_IDENTITY_MATRIX;
  // Translation sits in elements 12..14, the ones GR_3D_TransformVertex adds after the 3x3 part.
  m.m[12] = x, m.m[13] = y, m.m[14] = z;
  return m;
}

qjMatrix Scaling(float x, float y, float z) {
  qjMatrix m = QJ_IDENTITY_MATRIX;
  m.m[0] = x, m.m[5] = y, m.m[10] = z;
  return m;
}

template <void (*Build)(qjMatrix&, float)>
qjMatrix Rotation(float angle) {
  qjMatrix m;
  Build(m, angle);
  return m;
}

// About the axis by the negated angle, which turns like the axis rotations.
qjMatrix AxisRotation(float x, float y, float z, float angle) {
  qjMatrix m;
  qjVector3 axis{x, y, z};
  qjMatrix::CreateRotationAxis(m, axis, -angle);
  return m;
}

void SetWorld(const qjMatrix& world) {
  Graphics::SetMatrix(eMatrix_World, world.m);
  DirtyRoomExtents();
}

void AddWorld(const qjMatrix& transform) {
  qjMatrix world, combined;
  // The world matrix is read back from Graphics each time, so a matrix set elsewhere is the one
  // that gets extended.
  Graphics::GetMatrix(eMatrix_World, world.m);
  qjMatrix::Multiply(combined, world, transform);
  SetWorld(combined);
}
}  // namespace

void GR_3D_Transform_Set_Identity() { SetWorld(QJ_IDENTITY_MATRIX); }
void GR_3D_Transform_Set_Translation(float x, float y, float z) { SetWorld(Translation(x, y, z)); }
void GR_3D_Transform_Set_Scaling(float x, float y, float z) { SetWorld(Scaling(x, y, z)); }
void GR_3D_Transform_Set_Rotation_X(float angle) { SetWorld(Rotation<qjMatrix::SetXRotation>(angle)); }
void GR_3D_Transform_Set_Rotation_Y(float angle) { SetWorld(Rotation<qjMatrix::SetYRotation>(angle)); }
void GR_3D_Transform_Set_Rotation_Z(float angle) { SetWorld(Rotation<qjMatrix::SetZRotation>(angle)); }
void GR_3D_Transform_Set_Rotation_Axis(float x, float y, float z, float angle) {
  SetWorld(AxisRotation(x, y, z, angle));
}
void GR_3D_Transform_Add_Translation(float x, float y, float z) { AddWorld(Translation(x, y, z)); }
void GR_3D_Transform_Add_Scaling(float x, float y, float z) { AddWorld(Scaling(x, y, z)); }
void GR_3D_Transform_Add_Rotation_X(float angle) { AddWorld(Rotation<qjMatrix::SetXRotation>(angle)); }
void GR_3D_Transform_Add_Rotation_Y(float angle) { AddWorld(Rotation<qjMatrix::SetYRotation>(angle)); }
void GR_3D_Transform_Add_Rotation_Z(float angle) { AddWorld(Rotation<qjMatrix::SetZRotation>(angle)); }
void GR_3D_Transform_Add_Rotation_Axis(float x, float y, float z, float angle) {
  AddWorld(AxisRotation(x, y, z, angle));
}

void GR_3D_Transform_Stack_Clear() { mstacktop = -1; }
bool GR_3D_Transform_Stack_Empty() { return mstacktop < 0; }

bool GR_3D_Transform_Stack_Push() {
  // kWorldStackSize - 2 is 49: a push is refused once mstacktop is 50, the last of the 51 slots.
  if (mstacktop > kWorldStackSize - 2) return false;
  ++mstacktop;
  Graphics::GetMatrix(eMatrix_World, mstack[mstacktop].m);
  return true;
}

bool GR_3D_Transform_Stack_Pop() {
  if (mstacktop < 0) return false;
  Graphics::SetMatrix(eMatrix_World, mstack[mstacktop].m);
  DirtyRoomExtents();
  --mstacktop;
  return true;
}

bool GR_3D_Transform_Stack_Top() {
  if (mstacktop < 0) return false;
  Graphics::SetMatrix(eMatrix_World, mstack[mstacktop].m);
  return true;
}

bool GR_3D_Transform_Stack_Discard() {
  if (mstacktop < 0) return false;
  // Only the index moves; the world matrix keeps its value.
  --mstacktop;
  return true;
}

void GR_3D_TransformVertex(float& x, float& y, float& z) {
  const float* w = m_CurrentMatrix[eMatrix_World].m;
  // The inputs are copied because x and y are overwritten before z is computed, which would
  // otherwise mix new and old coordinates. With Translation(5, 0, 0) as the world, (1, 2, 3)
  // becomes (6, 2, 3).
  const float px = x, py = y, pz = z;
  x = w[0] * px + w[4] * py + w[8] * pz + w[12];
  y = w[1] * px + w[5] * py + w[9] * pz + w[13];
  z = w[2] * px + w[6] * py + w[10] * pz + w[14];
}
