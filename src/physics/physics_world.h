#pragma once
// CPhysicsWorld: the physics world of a room, with the collision being reported to scripts.
#include <cstdint>

class CInstance;
class b2Contact;

class CPhysicsWorld {
 public:
  CPhysicsWorld() = default;
  // A room's world: `pixelsToMetres` metres per pixel, stepped `updateRate` times per second.
  CPhysicsWorld(float pixelsToMetres, int updateRate) : m_pixelToMetreScale(pixelsToMetres), m_updateRate(updateRate) {}
  // A copy of another world's settings (a room copied for play).
  explicit CPhysicsWorld(const CPhysicsWorld* other) { *this = *other; m_pCurrentContact = nullptr; }
  void SetGravity(float x, float y) {
    m_gravityX = x;
    m_gravityY = y;
  }

  // Contact points of the collision being reported, when the instance is one of its two bodies' instances
  // (a body's user data pointer is its instance); else 0.
  int GetCurrentContactPointCount(CInstance* inst) const;
  // Contact point i / the contact normal of that collision, in pixels; false when there is no such
  // collision or point.
  bool GetCurrentContactPosition(CInstance* inst, int i, float& x, float& y) const;
  bool GetCurrentContactNormal(CInstance* inst, int i, float& x, float& y) const;

  // Debug drawing of the physics worlds ("-debug", the options file's Debug key).
  static void SetDebugMode(bool on) { ms_debugDraw = on; }
  static inline bool ms_debugDraw = false;

  float m_pixelToMetreScale = 0.1f;  // metres per pixel
  int32_t m_updateRate = 30;         // steps per second
  float m_gravityX = 0.0f;
  float m_gravityY = 0.0f;
  b2Contact* m_pCurrentContact = nullptr;  // the collision being reported, or null
};
