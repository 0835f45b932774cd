#pragma once
// Cameras of room drawing: the default camera (used when views are off and for surface targets) and a
// cache of 16 cameras keyed by view rectangle and angle, so that a 2D camera for a rectangle already seen
// reuses its matrices.

class CCamera;

constexpr int CAMERA_CACHE_SIZE = 16;

// The default camera's id, -1 before CreateDefaultCamera.
extern int g_DefaultCameraID;
// Makes the default camera in the camera manager (at load).
void CreateDefaultCamera();

// The cached camera showing that rectangle and angle (each within the math epsilon), stamped with the current
// frame; null when none is.
CCamera* FindCachedCamera(float x, float y, float w, float h, float angle);
// Copies the camera into the first free slot, else the slot used the longest ago (the lowest index among
// equals), stamped with the current frame.
void CacheCamera(const CCamera* camera);
// Points the camera at the rectangle and angle: a 2D camera takes a cached camera's matrices or builds its
// view and is cached; a 3D camera builds a perspective view of the rectangle. Nothing for a null camera.
void UpdateCamera(float x, float y, float w, float h, float angle, CCamera* camera);
// The same on the default camera, which becomes the active camera.
void UpdateDefaultCamera(float x, float y, float w, float h, float angle);

// The slots: a cached camera (null when free) and its last-used frame (-1 when free); and emptying them.
const CCamera* CameraCache_Slot(int i);
int CameraCache_Stamp(int i);
void CameraCache_Clear();
