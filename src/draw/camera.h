#pragma once
// CCamera: one camera of the layer model, identified by its slot in the camera manager. It holds a view
// rectangle in room units with an angle, the view and projection matrices built from it (or set by a script),
// their product and the three inverses, and how it moves by itself each frame: following an instance or an
// object within a border at a limited speed, or running an update script instead.
#include <cstdint>

#include "gfx/matrix.h"

class IBuffer;

class CCamera {
 public:
  // Replace one matrix and recompute the view-projection, the inverses and the 2D flag at once.
  void SetViewMat(const qjMatrix& m);
  void SetProjMat(const qjMatrix& m);
  qjMatrix GetViewMat() const { return m_matrices[kView]; }
  qjMatrix GetProjMat() const { return m_matrices[kProj]; }
  qjMatrix GetViewProjMat() const { return m_matrices[kViewProj]; }
  qjMatrix GetInvViewMat() const { return m_matrices[kInvView]; }
  qjMatrix GetInvProjMat() const { return m_matrices[kInvProj]; }
  qjMatrix GetInvViewProjMat() const { return m_matrices[kInvViewProj]; }

  // Build both matrices for a view centred on (cx, cy): orthographic, seen from 16000 in front, or
  // perspective, seen from one view width in front so that the rectangle fills the projection at z = 0. Both
  // turn the up vector by the view angle and clear view-dirty.
  void Build2DView(float cx, float cy);
  void Build3DView(float cx, float cy);
  // The perspective build for a rectangle of the given size and angle (room drawing's 3D cameras, whose own
  // rectangle is not the one shown).
  void Build3DView(float cx, float cy, float w, float h, float angle);
  // Rebuilds on the rectangle's centre, in 3D when the projection is a perspective one.
  void BuildView();
  // The projection has no perspective term (element 11 is 0).
  bool IsOrthoProj() const { return m_matrices[kProj].m[11] == 0.0f; }
  bool Is2D() const { return m_is2D; }
  bool IsViewDirty() const { return m_viewDirty; }
  void SetViewDirty() { m_viewDirty = true; }

  // Makes the renderer draw through this camera: rebuilds when dirty, sets the view area and the room extents
  // it shows, and sends the view and projection (y turned over while drawing to the window).
  void ApplyMatrices();
  // Once per frame for an enabled view: the update script, else the follow; then a rebuild when dirty.
  void CameraUpdate();
  void Begin() { ExecuteScript(m_beginScript); }
  void End() { ExecuteScript(m_endScript); }
  // Runs a script with the camera's id as the current object; -1 runs nothing.
  void ExecuteScript(int script);

  // The eye position (translation of the inverse view) and the view's direction, up and right axes
  // (normalised columns 2, 1 and 0 of the view matrix).
  qjVector3 GetCamPos() const;
  qjVector3 GetCamDir() const;
  qjVector3 GetCamUp() const;
  qjVector3 GetCamRight() const;

  int GetID() const { return m_id; }
  void SetID(int id) { m_id = id; }
  float GetViewX() const { return m_viewX; }
  float GetViewY() const { return m_viewY; }
  float GetViewWidth() const { return m_viewWidth; }
  float GetViewHeight() const { return m_viewHeight; }
  float GetViewAngle() const { return m_viewAngle; }
  float GetViewSpeedX() const { return m_speedX; }
  float GetViewSpeedY() const { return m_speedY; }
  float GetViewBorderX() const { return m_borderX; }
  float GetViewBorderY() const { return m_borderY; }
  int GetTargetInstance() const { return m_target; }
  int GetBeginScript() const { return m_beginScript; }
  int GetEndScript() const { return m_endScript; }
  int GetUpdateScript() const { return m_updateScript; }
  // The plain setters never mark the view dirty; whoever changes the rectangle decides.
  void SetViewX(float v) { m_viewX = v; }
  void SetViewY(float v) { m_viewY = v; }
  void SetViewWidth(float v) { m_viewWidth = v; }
  void SetViewHeight(float v) { m_viewHeight = v; }
  void SetViewAngle(float v) { m_viewAngle = v; }
  void SetViewSpeedX(float v) { m_speedX = v; }
  void SetViewSpeedY(float v) { m_speedY = v; }
  void SetViewBorderX(float v) { m_borderX = v; }
  void SetViewBorderY(float v) { m_borderY = v; }
  void SetTargetInstance(int v) { m_target = v; }
  void SetBeginScript(int v) { m_beginScript = v; }
  void SetEndScript(int v) { m_endScript = v; }
  void SetUpdateScript(int v) { m_updateScript = v; }

  // Takes the other camera's six matrices, view rectangle and angle (nothing else).
  void CopyFrom(const CCamera* other);

  // The camera's record in a saved game: id, the six matrices, rectangle, speeds, borders, angle, target,
  // the three scripts and the 2D and view-dirty flags (112 values; camera_save.cpp).
  void Serialise(IBuffer* buffer) const;
  void DeSerialise(IBuffer* buffer);

  // Projection, view, view-projection (view x projection) and the inverses of the three: identity, identity,
  // zero, identity, identity, zero on creation.
  enum { kProj, kView, kViewProj, kInvProj, kInvView, kInvViewProj, kMatrixCount };
  qjMatrix m_matrices[kMatrixCount] = {QJ_IDENTITY_MATRIX, QJ_IDENTITY_MATRIX, {},
                                       QJ_IDENTITY_MATRIX, QJ_IDENTITY_MATRIX, {}};
  float m_viewX = 0.0f;  // top-left corner of the view rectangle
  float m_viewY = 0.0f;
  float m_viewWidth = 0.0f;
  float m_viewHeight = 0.0f;
  float m_speedX = 0.0f;  // follow speed limit per update; negative: none
  float m_speedY = 0.0f;
  float m_borderX = 0.0f;  // margin kept between the followed instance and the view edge
  float m_borderY = 0.0f;
  float m_viewAngle = 0.0f;  // degrees
  int32_t m_target = -1;     // instance id (above 99999) or object index followed; negative: none
  int32_t m_id = -1;
  int32_t m_beginScript = -1;
  int32_t m_endScript = -1;
  int32_t m_updateScript = -1;
  bool m_is2D = true;
  bool m_viewDirty = false;
  bool m_roomOwned = false;       // a copy made for the running room, destroyed when the room ends
  bool m_persistentRoom = false;  // belongs to a persistent room's view: spared when the room ends

 private:
  void Recompute();
};

// Sets the view area (the room rectangle and angle the renderer shows) and the room extents it implies.
void SetCameraViewArea(float x, float y, float w, float h, float angle);
