#pragma once
// The legacy 3D world transform: set operations replace the world matrix, add operations multiply it on the
// right (the new transform applies after the existing one); each change goes through Graphics::SetMatrix and
// marks the room extents stale. Rotations are in degrees; the axis rotation turns the same way as the axis
// ones. A stack of 51 world matrices saves and restores it; its operations report a full or empty stack only
// by their result.
constexpr int kWorldStackSize = 51;

void GR_3D_Transform_Set_Identity();
void GR_3D_Transform_Set_Translation(float x, float y, float z);
void GR_3D_Transform_Set_Scaling(float x, float y, float z);
void GR_3D_Transform_Set_Rotation_X(float angle);
void GR_3D_Transform_Set_Rotation_Y(float angle);
void GR_3D_Transform_Set_Rotation_Z(float angle);
void GR_3D_Transform_Set_Rotation_Axis(float x, float y, float z, float angle);
void GR_3D_Transform_Add_Translation(float x, float y, float z);
void GR_3D_Transform_Add_Scaling(float x, float y, float z);
void GR_3D_Transform_Add_Rotation_X(float angle);
void GR_3D_Transform_Add_Rotation_Y(float angle);
void GR_3D_Transform_Add_Rotation_Z(float angle);
void GR_3D_Transform_Add_Rotation_Axis(float x, float y, float z, float angle);

// Empties the stack.
void GR_3D_Transform_Stack_Clear();
bool GR_3D_Transform_Stack_Empty();
// Saves the world matrix; false when all 51 entries are in use.
bool GR_3D_Transform_Stack_Push();
// Restores the saved world matrix and drops it (room extents marked stale); false when empty.
bool GR_3D_Transform_Stack_Pop();
// Restores the saved world matrix and keeps it (room extents left as they are); false when empty.
bool GR_3D_Transform_Stack_Top();
// Drops the saved world matrix; false when empty.
bool GR_3D_Transform_Stack_Discard();

// The point through the world matrix (no division by w).
void GR_3D_TransformVertex(float& x, float& y, float& z);
